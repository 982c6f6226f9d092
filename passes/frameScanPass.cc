// The scan pass: what the convert pass and the mapping window need to know of a document.
#include "passes/frameScanPass.h"

#include <ostream>
#include <string>

#include "passes/frameBookRun.h"
#include "passes/frameContents.h"
#include "passes/frameIndexMarker.h"
#include "passes/frameDump.h"
#include "passes/frameEdition.h"
#include "passes/frameInferRecord.h"
#include "passes/frameLinkCommand.h"
#include "passes/frameStatus.h"
#include "passes/frameWebXRef.h"
#include "support/vDump.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vSlist.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"

namespace {

// Whether the list of vInt holds `value`.
bool HoldsIndex(const vSlist& list, int value) {
  return list.contains(vInt(value));
}

// Adds `n` to the count the entry's runtime keeps under `key`.
void AddCount(kdtFile& entry, const char* key, int n) {
  // The constructor sets both counts to 0 at the start of a scan, so what adds up here belongs to
  // this document alone.
  auto count = framePassBase::Record<vInt>(entry.runtime(), key);
  count->setValue(count->value() + n);
}

}  // namespace

int frameCountWords(std::string_view text, bool& inWord) {
  // Empty text leaves `inWord` as it was, so an empty piece between two halves of a word does not
  // split it; it also keeps `text[0]` and `text.back()` within bounds.
  if (text.empty()) return 0;
  // A word starts at each byte of a word that follows one of no word (at the first byte: when
  // the text before ended outside a word). Written pairwise, without a running state, the
  // loop vectorises.
  auto word = [](char c) -> int { return c != ' ' && c != '\t'; };
  // The comparison is 1 only for a word byte with no word before it. With `inWord` false, "ab cd"
  // counts 2 and leaves `inWord` true; "ef g" after it adds 0 for the "e" and 1 for the "g", so
  // "cdef" is one word.
  int words = word(text[0]) > static_cast<int>(inWord);
  for (std::size_t i = 1; i < text.size(); ++i) words += word(text[i]) > word(text[i - 1]);
  inWord = word(text.back());
  return words;
}

// `last` points at a string inside `names`. Set nodes do not move on insertion and no name is
// erased here, so it stays valid; code that erases or copies a set must reset it.
void frameScanPass::NameSet::Add(std::string_view name) {
  if (last && *last == name) return;
  auto it = names.find(name);  // no string is made for a name held
  if (it == names.end()) it = names.emplace(name).first;
  last = &*it;
}

// The order matters: the entry's old results go first, then the split table is prepared, and only
// then is this document's own table taken from it. Taken earlier, `documentKeys_` would point into
// a table that `remove` or `clear` drops.
frameScanPass::frameScanPass(kdtFileSet& fileSet, int fileIndex, int secondRun)
    : framePassBase(fileSet, fileIndex) {
  entry_->scan().reset();
  // This record lives in the runtime of the file set, so the documents share it; the records taken
  // from the runtime of `entry_` below belong to one document.
  split_ = Record<frameFileSplit>(fileSet_.runtime(), frameSplitInfoKey);
  switch (frameCurrentEdition()) {
    case frameEdition::kVintner:
      // A book run keeps the keys of the other components: links across chapters need them.
      if (fileSet_.runtime().find(vString(frameBookRunKey)))
        split_->remove(Document());
      else
        split_->clear();
      break;
    case frameEdition::kFoundry:
      // A first run makes the intermediate file from the document and reports its progress; a
      // second run only passes it through the conditions. Either result becomes the pass's ok
      // state.
      if (!secondRun) {
        frameStatus("Scanning \"" + Document().name() + "\" ...");
        SetOk(IntermediateFromDocument());
      } else {
        SetOk(IntermediateThroughConditions());
      }
      break;
    default:
      vAssertFailed("FALSE", "frameScanPass", __LINE__);
  }
  // `margin_` stays null without this option, so the later tests of the pointer also serve as
  // tests of the option. `xrefMarkerTargets_` works the same way.
  if (OptionOn(kdtTok::MarginText)) {
    margin_ = Record<frameMarginText>(entry_->runtime(), frameMarginTextKey);
    margin_->Clear();
  }
  inferMappings_ = OptionOn(kdtTok::InferMappings);
  if (OptionOn(kdtTok::WebXRefs)) {
    xrefMarkerTargets_ = Record<vHash>(entry_->runtime(), frameXRefMarkerTargetsKey);
    xrefMarkerTargets_->clear();
  }
  // The record outlives the pass, so targets left by an earlier scan are cleared before new ones
  // are appended.
  linkDepend_ = Record<vSlist>(entry_->runtime(), frameLinkDependKey);
  linkDepend_->clear();
  for (const char* key : {frameHeadingCountKey, frameIndexCountKey})
    Record<vInt>(entry_->runtime(), key)->setValue(0);
  documentKeys_ = &split_->DocumentCreate(Document());
  Register(vString(), NewFileNumber(), -1);
}

frameScanPass::~frameScanPass() {
  Finish();
}

const vFile& frameScanPass::MifFile() {
  return entry_->mifFileInfo();
}

// A negative number means that the key has no paragraph to land on: -1 gives an empty tag, 12
// gives "12".
void frameScanPass::Register(const vString& key, int fileNumber, int tag) {
  Register(key, fileNumber, tag < 0 ? vString() : vInt(tag).text());
}

void frameScanPass::Register(const vString& key, int fileNumber, const vString& tag) {
  // The test for empty text makes the first call fill the cache; without it, a first file number
  // of 0 would match the initial `fileNumber_` and register empty text.
  if (fileNumberText_.empty() || fileNumber != fileNumber_) {
    fileNumber_ = fileNumber;
    fileNumberText_ = vInt(fileNumber).text();
  }
  documentKeys_->Register(key, fileIndex_, fileNumberText_, tag);
}

void frameScanPass::RegisterHere(const vString& key) {
  Register(key, NewFileNumber(), paraUnique_);
}

// Body text wins over table text. A key read in neither, or in a footnote of a table, is dropped.
// `ofParagraph` has an effect only for keys that wait for their table.
void frameScanPass::Keep(const vString& key, bool ofParagraph) {
  if (inBody_)
    RegisterHere(key);
  else if (inTable_ && !inNote_)
    tableKeys_[tblId_].push_back({key, paraUnique_, ofParagraph});
}

bool frameScanPass::CountsStyles() const {
  // Body and footnote text counts only inside a text flow, while table text counts in whatever
  // statement it is read.
  return (statement_ == frameStatementTextFlow && (inBody_ || inNote_)) || inTable_;
}

void frameScanPass::AddMarkerStyle(const vString& name) {
  if (kdtScan_Styles* styles = entry_->scan().styles())
    if (kdtScan_Styles_Set* markers = styles->names(kdtTok::Markers))
      if (!markers->contains(name)) markers->insert(std::make_shared<vString>(name));
}

void frameScanPass::AddLinkDependency(const vFile& target) {
  // An index of 0 or below is not recorded, and a target linked to many times is listed once.
  int index = DocumentIndex(target);
  if (index > 0 && !HoldsIndex(*linkDepend_, index))
    linkDepend_->append(std::make_shared<vInt>(index));
}

// The first call for an ID fixes the item's number and starts its forms with PostScript; later
// calls only add forms not yet listed. So the order of calls is free: an imported file reported
// before the frame's Unique still yields an item that has PostScript.
void frameScanPass::AddForm(std::map<int, std::shared_ptr<kdtNameTypeList>>& forms, int id,
                            int unique, const char* form) {
  auto& item = forms[id];
  if (!item)
    item = std::make_shared<kdtNameTypeList>(vInt(unique).text().view(),
                                             std::vector<std::string>{kPostScript});
  kdtList_vString* types = item->types();
  if (types && !types->contains(vString(form))) types->append(std::make_shared<vString>(form));
}

void frameScanPass::Pgf_End() {
  // Formats of the paragraph catalog count their fonts as used even if no text has that format.
  // The family is cleared after that because ParaLine_End would otherwise count it again for later
  // lines.
  if (statement_ != frameStatementPgfCatalog) return;
  if (!pgfFontFamily_.empty()) fonts_.Add(pgfFontFamily_.view());
  pgfFontFamily_.assign({});  // as in the convert pass: it is no body paragraph's font
}

// Closes the paragraph in stages: resets that every paragraph needs, then margin and table
// records, and after the test for body text the counts, the inference data and the link key. A
// reset added below that test would be skipped for tables and footnotes.
void frameScanPass::Para_End() {
  EndPendingJump();  // as the convert pass does: the link ends with its paragraph
  // Taken and cleared before the early return, so the words of a paragraph outside the body are
  // not added to the next body paragraph.
  const int words = paraWords_;
  paraWords_ = 0;
  inWord_ = false;
  // The first paragraph to hold a marker text keeps it. Paragraph 1045 of format Heading1 with the
  // text "Setup" is stored under its marker as "1045: Heading1: Setup".
  if (xrefMarkerTargets_) {
    // Only a text known whole stands in for a page number; else the printed text stays.
    if (paraTextWhole_)
      for (const vString& marker : paraXRefMarkers_)
        if (!xrefMarkerTargets_->contains(marker))
          xrefMarkerTargets_->insertOrAssign(
              std::make_shared<vString>(marker),
              std::make_shared<vString>(vInt(paraUnique_).text() + ": " + pgfTag_ + ": " +
                                        paraText_));
    paraText_.assign({});  // keeps its buffer for the next paragraph
    paraTextWhole_ = true;
    paraXRefMarkers_.clear();
  }
  if (margin_ && statement_ == frameStatementTextFlow && !inTable_ && !inNote_)
    margin_->EndParagraph(flowParagraph(), flowNumber(), flowMain_, paraUnique_, pgfTag_.view());
  // The flag marks the paragraph's own number, which ParaLine_ATbl leaves out when that number is
  // already registered.
  if (inTable_) Keep(vInt(paraUnique_).text(), true);
  if (!inBody_) return;
  kdtHash_vString_vInt* counts = entry_->scan().paraCounts();
  // The cached formats hold raw pointers to the counts of one hash. If the scan record hands out
  // another hash, they must be dropped before the next use.
  if (countedIn_ != counts) {
    formats_.clear();
    lastFormat_ = nullptr;
    countedIn_ = counts;
  }
  // `lastFormat_` points at a node of `formats_`, which later insertions leave in place; only the
  // `clear` above invalidates it, and it resets the pointer too.
  if (!lastFormat_ || lastFormat_->first != pgfTag_.view()) {
    auto format = formats_.find(pgfTag_.view());
    if (format == formats_.end()) {
      BodyFormat seen;
      vString name;
      // A format that resolves to no style, or to one with heading level 0, does not add to the
      // heading count.
      if (const kdtStyle_Data* style = Style(kdtTok::Paragraphs, pgfTag_.view(), &name))
        seen.heading = style->intField(kdtTok::HeadingLevel, 0) > 0;
      if (counts) {
        // An entry that is not a vInt counts as absent and is replaced by a new count starting at
        // 0.
        seen.count = dynamic_cast<vInt*>(counts->lookup(pgfTag_.view()));
        if (!seen.count) {
          auto made = std::make_shared<vInt>(0);
          // The raw pointer is taken before `made` is moved into the hash, which then owns the
          // count.
          seen.count = made.get();
          counts->insertOrAssign(std::make_shared<vString>(pgfTag_), std::move(made));
        }
      }
      if (inferMappings_) {
        // `emplace` keeps a total that is already there, and the address of a map's value does not
        // change as formats are added, so it can be cached.
        seen.words = &bodyWords_.emplace(pgfTag_.str(), 0).first->second;
        // The index is read before the tag is appended, so the first format gets 0, the second 1.
        seen.sequenceTag = static_cast<int>(bodySequence_.tags.size());
        bodySequence_.tags.push_back(pgfTag_.str());
      }
      format = formats_.emplace(pgfTag_.str(), seen).first;
    }
    lastFormat_ = &*format;
  }
  const BodyFormat& seen = lastFormat_->second;
  if (seen.heading) AddCount(*entry_, frameHeadingCountKey, 1);
  if (seen.count) seen.count->setValue(seen.count->value() + 1);
  const int file = NewFileNumber();
  if (inferMappings_) {
    *seen.words += words;
    // Only a change of file or format starts a new run. Four paragraphs in file 2 with the format
    // indexes 0, 0, 1, 0 leave (2,0), (2,1), (2,0).
    std::vector<std::pair<int, int>>& runs = bodySequence_.runs;
    if (runs.empty() || runs.back() != std::pair(file, seen.sequenceTag))
      runs.emplace_back(file, seen.sequenceTag);
  }
  // A Unique that MIF repeats keeps the first paragraph's place: that paragraph carries the
  // anchor of the number on its page (the convert pass numbers the later ones apart).
  if (registeredParagraphs_.insert(paraUnique_).second) {
    const vString unique = vInt(paraUnique_).text();  // the key and the tag
    Register(unique, file, unique);
  }
}

// Needs the complete paragraph counts and word totals, so it may run only once the whole document
// has been read.
void frameScanPass::RecordInferences() {
  kdtScan& scan = entry_->scan();
  if (inferMappings_) {
    // The qualified call goes past this class's override, which returns an empty map, to the
    // counts the base class supplies.
    frameInferences paragraphs = InferParagraphs(framePassBase::InferenceCounts(), &bodyWords_);
    frameNestInferredHeadings(paragraphs, bodySequence_, [&](std::string_view tag) {
      vString name;
      ResolveStyle(*entry_, kdtTok::Paragraphs, tag, name);
      return name.str();
    });
    scan.setInferred(kdtTok::Paragraphs, frameInferenceRecord(paragraphs));
  }
  if (OptionOn(kdtTok::InferCharacters))
    scan.setInferred(kdtTok::Characters, frameInferenceRecord(InferCharacters()));
}

void frameScanPass::ConditionCatalog_Condition(const vString& tag, int state) {
  if (statement_ != frameStatementConditionCatalog || tag.empty()) return;
  // The first definition of a tag wins, since `emplace` leaves an existing entry alone. Any state
  // other than shown is stored as 0.
  conditionCatalog_.emplace(tag.str(), state == frameValueCShown ? 1 : 0);
}

void frameScanPass::ParaLine_AFrame(const vInt* frame) {
  MarginHoldsMore();
  int id = Value(frame);
  if (!inBody_) return;
  referencedFrames_.Add(id);
  vLogCategory("frameScanPass::ParaLine_AFrame()") << "AFrameID = " << id << std::endl;
  // Both maps keep the first anchor of a frame, so the paragraph and the file number that Finish
  // pairs up come from the same place.
  frameParagraph_.emplace(id, paraUnique_);
  frameFile_.emplace(id, NewFileNumber());
}

// Hands over the keys that Keep stored while the table's text was read, so that text and the
// table's Unique must have come before this anchor. If either is not there, nothing is registered.
void frameScanPass::ParaLine_ATbl(const vInt* table) {
  MarginHoldsMore();
  int id = Value(table);
  if (!inBody_) return;
  referencedTables_.Add(id);
  // A table written into the page takes its links along: they land on its own paragraphs, in
  // the output file of the paragraph that anchors it (the first anchor; later ones write nothing).
  auto keys = tableKeys_.find(id);
  auto unique = tableUniques_.find(id);
  if (keys == tableKeys_.end() || unique == tableUniques_.end()) return;
  vString name;
  if (WritesTable(TableStyle(unique->second, &name)))
    for (const TableKey& k : keys->second)
      if (!k.ofParagraph || registeredParagraphs_.insert(k.paragraph).second)
        Register(k.key, NewFileNumber(), k.paragraph);
  // Erased even when the table's style keeps it out of the page, so a later anchor of the same
  // table finds no keys.
  tableKeys_.erase(keys);
}

// The margin record is told the line's text rectangle before it gets the piece that ends the line.
// Styles and fonts are noted per line, so a paragraph without lines adds none.
void frameScanPass::ParaLine_End() {
  if (margin_ && InFlowBody()) {
    margin_->Line(lineTextRect_);
    MarginText({frameMarginText::Piece::kLineEnd, 0, {}, {}});
  }
  if (!CountsStyles()) return;
  if (!pgfTag_.empty()) paragraphStyles_.Add(pgfTag_.view());
  if (!pgfFontFamily_.empty()) fonts_.Add(pgfFontFamily_.view());
}

bool frameScanPass::InFlowBody() const {
  return inBody_ && statement_ == frameStatementTextFlow && !inTable_ && !inNote_;
}

void frameScanPass::MarginText(frameMarginText::Piece piece) {
  if (!TakesMarginText()) return;
  // A character font overrides the paragraph's font; the paragraph's family is used only while no
  // character family is set.
  piece.font = (fontFamily_.empty() ? pgfFontFamily_ : fontFamily_).str();
  margin_->Text(std::move(piece));
}

void frameScanPass::MarginHoldsMore() {
  if (TakesMarginText()) margin_->HoldsMore();
}

void frameScanPass::ParaLine_String(const vString& text) {
  // MarginText makes the same test again; testing here first avoids building a piece, with its
  // copy of the text, that would be thrown away.
  if (TakesMarginText()) MarginText({frameMarginText::Piece::kString, 0, text.str(), {}});
  // `inWord_` carries over from one String to the next, so a word split between two of them counts
  // once.
  if (inferMappings_) paraWords_ += frameCountWords(text.view(), inWord_);
  if (xrefMarkerTargets_) paraText_ += text;
}

void frameScanPass::ParaLine_Char(int code, const vString& keyword) {
  if (TakesMarginText()) MarginText({frameMarginText::Piece::kChar, code, keyword.str(), {}});
  inWord_ = false;  // a tab, a space or a dash ends a word
  if (!xrefMarkerTargets_) return;
  // Blanks of every kind are one blank in a cross-reference's text; a soft hyphen is not seen.
  const std::string_view name = keyword.view();
  // A keyword not handled here makes the text incomplete, and Para_End then stores no target for
  // the markers of this paragraph.
  if (name == "Tab" || name == "HardSpace" || name == "NumberSpace" || name == "ThinSpace" ||
      name == "EnSpace" || name == "EmSpace")
    paraText_ += " ";
  else if (name != "SoftHyphen" && name != "DiscHyphen" && name != "NoHyphen")
    paraTextWhole_ = false;
}

// The ID is remembered because TextRect_BRect receives only measurements; it relies on this call
// having come first for the same rectangle.
void frameScanPass::NoteTextRect(const vInt* id) {
  framePassBase::NoteTextRect(id);
  lastRect_ = Value(id);
  if (margin_ && statement_ == frameStatementPage && pageType_ == frameValueBodyPage)
    margin_->BodyRect(lastRect_, pageNumber());
}

void frameScanPass::TextRect_BRect(double, double top, double, double height) {
  if (margin_ && statement_ == frameStatementPage && pageType_ == frameValueBodyPage)
    margin_->BodyRect(lastRect_, pageNumber(), top, height);
}

void frameScanPass::Font_End() {
  if (!CountsStyles()) return;
  if (!fontTag_.empty()) characterStyles_.Add(fontTag_.view());
  if (!fontFamily_.empty()) fonts_.Add(fontFamily_.view());
}

// PostScript and MIF File are offered for every frame that has a Unique. The hash gives the way
// back from Unique to ID; a repeated Unique points to the ID seen last.
void frameScanPass::Frame_Unique(const vInt* frame, const vInt* number) {
  int id = Value(frame), unique = Value(number);
  AddForm(frameForms_, id, unique, kPostScript);
  AddForm(frameForms_, id, unique, kMifFile);
  uniqueByFrame_->insertOrAssign(std::make_shared<vInt>(unique), std::make_shared<vInt>(id));
}

void frameScanPass::Tbl_Unique(const vInt* table, const vInt* number) {
  int id = Value(table), unique = Value(number);
  AddForm(tableForms_, id, unique, kPostScript);
  AddForm(tableForms_, id, unique, kMifFile);
  uniqueByTbl_->insertOrAssign(std::make_shared<vInt>(unique), std::make_shared<vInt>(id));
  // The first Unique of a table ID is kept, and ParaLine_ATbl looks up the table's style by it.
  tableUniques_.emplace(id, unique);
}

void frameScanPass::ImportObject_FileDI(const vString&, const vInt* frame, const vInt* number) {
  AddForm(frameForms_, Value(frame), Value(number), kFileReference);
}

void frameScanPass::Marker_End() {
  MarginHoldsMore();
  const vString& type = markerType_;
  // These four types are left out of the marker styles; any other type is listed under its own
  // name.
  if (type != frameConditionalText && type != frameHyperUnknown && type != frameHyperTag &&
      type != frameXRefTag)
    AddMarkerStyle(type);
  // One index marker can hold several entries, so the count grows by the number parsed from its
  // text, not by one per marker.
  if (type == frameIndexMarkerType && (inBody_ || inTable_ || inNote_))
    AddCount(*entry_, frameIndexCountKey,
             static_cast<int>(frameParseIndexMarker(frameIndexTextFromMif(markerText_.view())).size()));

  // Held until Para_End, because the paragraph's text is not complete while the marker is being
  // read.
  if (type == frameXRefTag && xrefMarkerTargets_ && (inBody_ || inTable_))
    paraXRefMarkers_.push_back(markerText_);

  // A link out of the document records the target as a dependency and makes the marker's own
  // number a key; the tag parsed along with the file is not used here.
  if (type == frameHyperGotoFile || type == frameHyperGotoFileTag) {
    vString file, tag;
    ParseLinkTarget(markerText_, &file, &tag);
    AddLinkDependency(HypertextTarget(file));
    Keep(vInt(markerUnique_).text());
  } else if (type == frameHyperTag || type == frameXRefTag) {
    vString tag;
    if (type == frameHyperTag) {
      vString file;
      ParseLinkTarget(markerText_, &file, &tag);
    } else {
      tag = frameTagBeforeColon(markerText_.view());
    }
    if (inBody_ || inTable_) {
      // An empty tag must not become a key: the constructor has registered the document itself
      // under the empty one.
      if (!tag.empty()) Keep(tag);
      Keep(vInt(markerUnique_).text());
    } else if (inFrame_ && !tag.empty()) {
      // Text in a frame has no body paragraph of its own, so the tag waits under the frame's ID
      // until Finish knows the paragraph that anchors it.
      frameLinks_[frameId_].push_back(tag);
    }
  }
}

void frameScanPass::Conditional_End() {
  if (!conditionTag_.empty()) usedConditions_.Add(conditionTag_.view());
}

void frameScanPass::XRef_SrcText(const vString& text) {
  MarginHoldsMore();
  // XRef_SrcFile reads this tag to choose the marker style, so the source text has to arrive
  // before the source file.
  if (inBody_ || inTable_) xrefSourceTag_ = frameTagBeforeColon(text.view());
}

void frameScanPass::XRef_SrcFile(const vString& file) {
  if (!inBody_ && !inTable_) return;
  // A cross-reference within the document names no file and adds no dependency, but its marker
  // style is still recorded below.
  if (!file.empty()) AddLinkDependency(XRefTarget(file));
  AddMarkerStyle(vString(xrefSourceTag_.empty() ? frameXRefGotoFile : frameXRefGotoFileTag));
}

void frameScanPass::XRef_End() {
  Keep(vInt(xrefUnique_).text());
}

void frameScanPass::XRefEnd() {
  if (inBody_) AddMarkerStyle(vString(frameXRefEnd));
}

void frameScanPass::Finish() {
  if (finished_) return;
  // Set before the work starts, so the destructor's call returns at once after an explicit Finish.
  finished_ = true;
  if (margin_) margin_->Place();
  kdtScan& scan = entry_->scan();

  // 1-2: styles, fonts and conditions.
  if (kdtScan_Styles* styles = scan.styles()) {
    auto copyInto = [&](int kind, const NameSet& used) {
      if (kdtScan_Styles_Set* set = styles->names(kind))
        for (const std::string& name : used.names) set->insert(std::make_shared<vString>(name));
    };
    copyInto(kdtTok::Paragraphs, paragraphStyles_);
    copyInto(kdtTok::Characters, characterStyles_);
    copyInto(kdtTok::Fonts, fonts_);
  }
  if (kdtHash_vString_vInt* conditions = scan.conditions()) {
    // Only conditions that the text uses are recorded, and one absent from the catalog counts as
    // not shown. With Draft shown and Print hidden in the catalog, and text using Draft and
    // Review, the result is Draft 1 and Review 0, without Print.
    for (const std::string& tag : usedConditions_.names) {
      auto it = conditionCatalog_.find(tag);
      conditions->insertOrAssign(
          std::make_shared<vString>(tag),
          std::make_shared<vInt>(it == conditionCatalog_.end() ? 0 : it->second));
    }
  }

  // 3: the frames and tables the body refers to, in order of first reference.
  if (kdtScan_Files* files = scan.files()) {
    auto hand = [&](int kind, const OrderedIds& referenced,
                    std::map<int, std::shared_ptr<kdtNameTypeList>>& forms) {
      kdtList_NameTypeList* list = files->items(kind);
      for (int id : referenced.order) {
        auto it = forms.find(id);
        // An anchor whose frame or table never reported a Unique or an imported file has no item
        // to hand over and is passed by.
        if (it == forms.end()) continue;
        if (list) list->append(it->second);
        forms.erase(it);
      }
    };
    hand(kdtTok::AnchoredFrames, referencedFrames_, frameForms_);
    hand(kdtTok::Tables, referencedTables_, tableForms_);
  }

  // 4: a link into a frame lands on the paragraph that anchors the frame.
  for (const auto& [id, paragraph] : frameParagraph_) {
    auto links = frameLinks_.find(id);
    auto file = frameFile_.find(id);
    if (links == frameLinks_.end() || file == frameFile_.end()) continue;
    vLogCategory("frameScanPass::~frameScanPass()") << "AFrameID = " << id << std::endl;
    for (const vString& tag : links->second) {
      vLogCategory("frameScanPass::~frameScanPass()::AFrameLinks")
          << "(File, FileIndex, Original Link Tag, Tag) = " << Document().name().view() << ", "
          << file->second << ", " << tag.view() << ", " << paragraph << std::endl;
      // Uses the file number saved at the anchor; by now the current number is that of the end of
      // the document. A tag "fig" in a frame anchored in paragraph 88 of file 3 is registered for
      // file 3 with the tag "88".
      Register(tag, file->second, paragraph);
    }
  }

  RecordInferences();

  // 5-6: the template's upkeep after a scan.
  if (kdtFileSet_Options* options = fileSet_.options())
    AfterScan(*entry_, *options, fileSet_.regNames(), fileSet_.dosNames(), frameKdtEdition());
  // Cleared only after the results and the upkeep are in place, since this marks the entry as
  // scanned.
  entry_->scanNeeded = 0;

  // 7-8.
  frameAddDumpDescriber();
  vDump::dump("frameScanPass::~frameScanPass()::Scan", &scan, 10000);
  vDump::dump("frameScanPass::~frameScanPass()::Split", split_.get(), 10000);
  vDump::dump("frameScanPass::~frameScanPass()::LinkDepend", linkDepend_.get(), 10000);
  // Empty text replaces the "Scanning" message that a first Foundry run puts up.
  frameStatus(vString());
}
