// The pass base: construction of the shared records and the parse context.
#include "passes/framePassBase.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "mif/frameMifCond.h"
#include "mif/frameMifDIPath.h"
#include "passes/frameBookRun.h"
#include "passes/frameEdition.h"
#include "passes/frameHostCommand.h"
#include "passes/frameInferRecord.h"
#include "passes/frameInferStyles.h"
#include "passes/frameLinkCommand.h"
#include "support/vAssociation.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"

// Everything below relies on entry_ being set, so the index is checked first: entries run from 1
// to count() - 1, and 0 never names one.
framePassBase::framePassBase(kdtFileSet& fileSet, int fileIndex)
    : fileSet_(fileSet), entry_(nullptr), fileIndex_(fileIndex) {
  kdtSelection_Files* files = fileSet_.files();
  if (fileIndex_ <= 0 || !files || static_cast<std::size_t>(fileIndex_) >= files->count())
    vAssertFailed("SomeSelected!=0", "framePass", __LINE__);
  entry_ = files->file(static_cast<std::size_t>(fileIndex_));
  if (!entry_) vAssertFailed("SomeSelected!=0", "framePass", __LINE__);

  switch (frameCurrentEdition()) {
    case frameEdition::kFoundry: {
      // One record per template, kept while the output directory stays the same.
      const kdtFileSet_Options* options = fileSet_.options();
      vFile destDir = options && options->destDir() ? *options->destDir() : vFile();
      vHash& runtime = fileSet_.runtime();
      // The cast gives null both for an absent record and for one of another class, and either
      // leads to a new record below.
      command_ =
          std::dynamic_pointer_cast<frameHostCommand>(runtime.findShared(vString(frameCommandKey)));
      // A record is tied to its working directory, so one made for another output directory is
      // dropped rather than reused.
      if (!command_ || !command_->WorkingDirectory().isEqual(destDir)) {
        runtime.remove(vString(frameCommandKey));
        // When Make gives null nothing is recorded: command_ stays null, the intermediate file
        // methods report the failure, and the next pass built on this template tries again.
        command_ = frameHostCommand::Make(destDir);
        if (command_) runtime.insertOrAssign(std::make_shared<vString>(frameCommandKey), command_);
      }
      break;
    }
    // This edition leaves command_ null, so IntermediateFromDocument() and
    // IntermediateThroughConditions() return 0 with a message.
    case frameEdition::kVintner:
      break;
    default:
      vAssertFailed("FALSE", "framePass", __LINE__);
  }

  // Lets DocumentIndex() find a link's target without walking the entries. Entries without a
  // document are left out, and their absence reads as index 0.
  for (std::size_t i = 1; i < files->count(); ++i) {
    kdtFile* file = files->file(i);
    if (file && file->fileInfo())
      documentIndex_.insert(std::make_shared<vFile>(*file->fileInfo()),
                            std::make_shared<vInt>(static_cast<std::int32_t>(i)));
  }
  // The error record lives in the template's dictionary, so passes over different entries share
  // it; the two Unique maps belong to this entry alone.
  lastError_ = Record<vString>(fileSet_.runtime(), frameLastErrorKey);
  uniqueByFrame_ = Record<vHash>(entry_->runtime(), frameUniqueByFrameKey);
  uniqueByTbl_ = Record<vHash>(entry_->runtime(), frameUniqueByTblKey);
}

framePassBase::~framePassBase() = default;

void framePassBase::Hold(vString& field, const vString& value) {
  if (field != value) field.assign(value.view());
}

void framePassBase::SetPgfTag(const vString& tag) {
  Hold(pgfTag_, tag);
  // From here until EndPara() the tag describes the current paragraph, which lets NewFileNumber()
  // count that paragraph before it has ended.
  tagKnown_ = 1;
}

void framePassBase::SetFontTag(const vString& tag) {
  Hold(fontTag_, tag);
  // A family belongs to the tag it came with. The parser must therefore report the tag before the
  // family, or the family is lost.
  fontFamily_.assign({});
}

void framePassBase::SetMarkerType(const vInt* n) {
  markerType_ = frameMarkerTypeName(Value(n));
}

void framePassBase::SetMarkerText(const vString& text) {
  // The classification starts from the type SetMarkerType() stored, so the type has to arrive
  // before the text.
  frameMarkerClass kind = frameClassifyMarker(markerType_, text.view());
  // The earlier jump has to end before the new text and type are stored, because EndPendingJump()
  // overwrites both fields and clears the flag that is set again below.
  if (kind.pending) EndPendingJump();
  markerText_ = text;
  markerType_ = kind.type;
  if (kind.pending) hypertextPending_ = 1;
}

void framePassBase::EndPendingJump() {
  if (!hypertextPending_) return;
  // The context is turned into an end marker before Marker_End() runs, so that an override reading
  // markerType() and markerText() sees the end and not the marker that opened the jump.
  markerText_ = vString();
  markerType_ = vString(frameHyperEnd);
  Marker_End();
  hypertextPending_ = 0;
}

void framePassBase::SetLineTextRect(const vInt* n) {
  int id = Value(n);
  lineTextRect_ = id;
  // Both flags are cleared first, so a rectangle that Locate places nowhere leaves the line
  // neither body nor frame text.
  inBody_ = 0;
  inFrame_ = 0;
  // Locate works on a copy of the frame ID; frameId_ changes only when the rectangle turns out to
  // lie in a frame.
  int frame = frameId_;
  switch (rects_.Locate(id, &frame)) {
    case frameTextRects::Place::kBody:
      inBody_ = 1;
      break;
    case frameTextRects::Place::kFrame:
      inFrame_ = 1;
      frameId_ = frame;
      break;
    case frameTextRects::Place::kNone:
      break;
  }
}

void framePassBase::FontCatalog_Format(const frameMifFormat& format) {
  // emplace keeps the first format reported for a tag and ignores later ones; a format without a
  // tag cannot be looked up and is dropped.
  if (!format.tag.empty()) fontCatalog_.emplace(format.tag, format);
}

bool framePassBase::OptionOn(int token) const {
  const kdtFileSet_Options* options = fileSet_.options();
  return options && options->intField(token, 0) != 0;
}

std::map<std::string, int, std::less<>> framePassBase::InferenceCounts() const {
  std::map<std::string, int, std::less<>> counts;
  if (const kdtHash_vString_vInt* table = entry_->scan().paraCounts())
    for (const vAssociation* entry : table->orderedEntries()) {
      auto* tag = dynamic_cast<const vString*>(entry->key());
      auto* count = dynamic_cast<const vInt*>(entry->value());
      if (tag && count) counts[tag->str()] = count->value();
    }
  return counts;
}

frameInferences framePassBase::InferParagraphs(
    const std::map<std::string, int, std::less<>>& counts,
    const std::map<std::string, int, std::less<>>* words) const {
  return frameInferParagraphStyles(
      pgfCatalog_, counts,
      [this](std::string_view tag) {
        vString name;
        // A tag the template does not know yields an empty name, which tells the inference that
        // the template makes no choice of its own for it.
        if (IsStyleKnown(*entry_, kdtTok::Paragraphs, tag))
          ResolveStyle(*entry_, kdtTok::Paragraphs, tag, name);
        return name.str();
      },
      words);
}

frameInferences framePassBase::InferCharacters() const {
  frameInferences out;
  for (const auto& [tag, format] : fontCatalog_) {
    // The template's own mapping wins over a guess, so known tags are skipped; formats that
    // suggest no style are left out as well.
    if (IsStyleKnown(*entry_, kdtTok::Characters, tag)) continue;
    frameInference inferred = frameInferCharacterStyle(format);
    if (!inferred.style.empty()) out.emplace(tag, std::move(inferred));
  }
  return out;
}

const frameInferences& framePassBase::InferredParagraphs() const {
  // The table is settled at the first call. Catalog formats or counts that arrive later do not
  // change it.
  if (inferredParagraphs_) return *inferredParagraphs_;
  if (const kdtHash_vString* recorded = entry_->scan().inferred(kdtTok::Paragraphs)) {
    inferredParagraphs_ = frameReadInferences(*recorded);
  } else {
    // InferenceCounts() is virtual, so a pass that overrides it supplies its own counts here.
    inferredParagraphs_ = InferParagraphs(InferenceCounts());
  }
  return *inferredParagraphs_;
}

// Looks at the last answer, then the cache, and only then works the style out: first the
// template's resolution, then, for an unknown format with the option on, the inferred style in its
// place. References it returns stay valid while the cache grows, since unordered_map does not move
// its elements.
const framePassBase::ResolvedStyle& framePassBase::Resolve(int kind, std::string_view name) const {
  // The slot is the token's distance from Paragraphs, which needs the tokens of Paragraphs,
  // Characters and Markers to follow one another in that order.
  int slot = kind - kdtTok::Paragraphs;
  if (slot < 0 || slot > 2) vAssertFailed("kind", "framePassBase", __LINE__);
  if (const StyleCache::value_type* last = lastStyle_[slot]; last && last->first == name)
    return last->second;
  StyleCache& cache = styles_[slot];
  auto it = cache.find(name);
  if (it != cache.end()) {
    lastStyle_[slot] = &*it;
    return it->second;
  }
  ResolvedStyle resolved;
  resolved.style = ResolveStyle(*entry_, kind, name, resolved.name);
  // A format that neither the mapping nor a style names: the style it suggests.
  std::string inferred;
  if (kind == kdtTok::Paragraphs && OptionOn(kdtTok::InferMappings) &&
      !IsStyleKnown(*entry_, kind, name)) {
    // The paragraph table is built only when the option is on and an unknown format turns up,
    // since it weighs the whole catalog; a character format is judged by itself below.
    const frameInferences& table = InferredParagraphs();
    if (auto it = table.find(name); it != table.end()) inferred = it->second.style;
  } else if (kind == kdtTok::Characters && OptionOn(kdtTok::InferCharacters) &&
             !IsStyleKnown(*entry_, kind, name)) {
    if (auto it = fontCatalog_.find(name); it != fontCatalog_.end())
      inferred = frameInferCharacterStyle(it->second).style;
  }
  if (!inferred.empty()) {
    vString found;
    kdtStyle_Data* style = ResolveStyleNamed(*entry_, kind, inferred, found);
    // The inferred style is taken only if the template has one of exactly that name. Otherwise the
    // style and name resolved above stand.
    if (style && found.view() == inferred) {
      resolved.style = style;
      resolved.name = found;
      resolved.inferred = true;
    }
  }
  // Read after the choice, so that the bits are those of the style in use. Options of 9 on an
  // inferred style become 1 once the new-file bit, 8, is taken out.
  resolved.options = resolved.style ? resolved.style->options() : 0;
  // An inferred style never starts an output file: the scan must split the document as the
  // convert pass does before its inferences are final.
  if (resolved.inferred) resolved.options &= ~frameOptionNewFile;
  return cache.emplace(std::string(name), std::move(resolved)).first->second;
}

bool framePassBase::IsInferredStyle(std::string_view tag) const {
  return Resolve(kdtTok::Paragraphs, tag).inferred;
}

const kdtStyle_Data* framePassBase::Style(int kind, std::string_view name,
                                          vString* resolved) const {
  const ResolvedStyle& r = Resolve(kind, name);
  *resolved = r.name;
  return r.style;
}

void framePassBase::SetApart() {
  // A stack is needed because a footnote can sit in a table cell. From body text the table pushes
  // (1, 0) and the footnote (0, 0); the two ends restore them in reverse order.
  outside_.push_back({inBody_, inFrame_});
  inBody_ = 0;
  inFrame_ = 0;
}

void framePassBase::EndApart() {
  // An end without a beginning leaves the flags as they are.
  if (outside_.empty()) return;
  inBody_ = outside_.back().inBody;
  inFrame_ = outside_.back().inFrame;
  outside_.pop_back();
}

void framePassBase::Tbl_Begin() {
  SetApart();
  inTable_ = 1;
}

void framePassBase::Tbl_End() {
  EndApart();
  inTable_ = 0;
}

void framePassBase::FNote_Begin() {
  SetApart();
  inNote_ = 1;
}

void framePassBase::FNote_End() {
  EndApart();
  inNote_ = 0;
}

const kdtStyle_Data* framePassBase::TableStyle(std::int32_t unique, vString* resolved) const {
  return ResolveExternStyle(*entry_, kdtTok::Tables, vInt(unique).text().view(), *resolved);
}

bool framePassBase::WritesTable(const kdtStyle_Data* style) {
  if (!style) return false;
  for (int field : {kdtTok::Title, kdtTok::Row, kdtTok::Cell, kdtTok::Notes})
    if (!style->stringField(field).empty()) return true;
  return false;
}

// The resolved name is filled in even when null is returned, so callers must test the result and
// not the name.
const kdtStyle_Data* framePassBase::FootnoteStyle(vString* resolved) const {
  const kdtStyle_Data* style = Style(kdtTok::Markers, frameFootnote, resolved);
  return style && !style->stringField(kdtTok::Notes).empty() ? style : nullptr;
}

int framePassBase::ParagraphOptions(const vString& tag) const {
  return Resolve(kdtTok::Paragraphs, tag.view()).options;
}

int framePassBase::NewFileNumber() const {
  // With a count of 2, a new-file paragraph already answers 3 while it is read. EndPara() then
  // raises the count to 3 and clears tagKnown_, so the answer stays the same.
  if (tagKnown_ && inBody_ && (ParagraphOptions(pgfTag_) & frameOptionNewFile))
    return newFileCount_ + 1;
  return newFileCount_;
}

void framePassBase::SetStatement(int code) {
  statement_ = code;
  if (code == frameStatementTextFlow) ++flowNumber_;
  if (code == frameStatementPage) ++pageNumber_;
}

void framePassBase::EndPara() {
  // The tag is tested here as it was when the paragraph was read; pgfTag_ keeps its text
  // afterwards, and only tagKnown_ marks it as past.
  if (inBody_ && (ParagraphOptions(pgfTag_) & frameOptionNewFile)) ++newFileCount_;
  // Paragraphs in tables and footnotes are not counted, so the numbering of a flow's own
  // paragraphs does not depend on them.
  if (statement_ == frameStatementTextFlow && !inTable_ && !inNote_) ++flowParagraph_;
  tagKnown_ = 0;
  fontTag_.assign({});
  pgfFontFamily_.assign({});
  fontFamily_.assign({});
}

void framePassBase::ParseLinkTarget(const vString& text, vString* file, vString* tag) {
  frameParseLinkTarget(text.view(), file, tag);
}

const vFile& framePassBase::Document() const {
  // A static empty file gives the returned reference something that outlives the call when the
  // entry has no document.
  static const vFile kNone;
  const vFile* document = entry_->fileInfo();
  return document ? *document : kNone;
}

int framePassBase::DocumentIndex(const vFile& document) const {
  return kdtIntValue(documentIndex_.find(document), 0);
}

vFile framePassBase::HypertextTarget(const vString& file) const {
  return file.empty() ? Document() : InRun(vFile(file, Document(), vString()));
}

vFile framePassBase::XRefTarget(const vString& file) const {
  vFile target = Document();
  if (!file.empty()) TranslateDIPathRelative(file, target, Document());
  return file.empty() ? target : InRun(target);
}

vFile framePassBase::InRun(const vFile& target) const {
  // A target that is an entry's document by its full path needs no search, and outside a book run
  // a matching base name means nothing.
  if (DocumentIndex(target) != 0 || !fileSet_.runtime().find(vString(frameBookRunKey)))
    return target;
  // The author's machine named the chapter; this run knows it by its base name.
  const std::string key = frameComponentKey(target.fullPath().view());
  const kdtSelection_Files* files = fileSet_.files();
  // The first entry with the same key wins, so of two components that share a base name the
  // earlier one is chosen.
  for (std::size_t i = 1; files && i < files->count(); ++i) {
    const kdtFile* file = files->file(i);
    if (file && file->fileInfo() && frameComponentKey(file->fileInfo()->fullPath().view()) == key)
      return *file->fileInfo();
  }
  return target;
}

// The entry's MIF file as the host may write it: on the command line the document is itself the
// MIF file, and the user's own file is never written over, so the host then writes a temporary
// file of ours (which the driver deletes when it releases the entry's MIF file).
vFile* framePassBase::IntermediateDestination() {
  // A reference into the entry: the assignment below gives the entry itself the temporary file. A
  // later call then finds it different from the document and reuses it.
  vFile& mif = entry_->mifFileInfo();
  const vFile* document = entry_->fileInfo();
  if (document && mif.isEqual(*document)) {
    int status = 0;
    vFile temporary = vFile::temporaryIn(command_->WorkingDirectory(), "mif", &status);
    if (status != 0) {
      LastError() = "Unable to create intermediate file in " +
                    command_->WorkingDirectory().fullPath() + " for " + document->fullPath();
      return nullptr;
    }
    mif = temporary;
  }
  return &mif;
}

int framePassBase::IntermediateFromDocument() {
  vFile* document = entry_->fileInfo();
  // This test comes first because IntermediateDestination() uses command_ without checking it.
  if (!command_ || !document) {
    LastError() =
        "Unable to connect to FrameMaker: no host automation for " + Document().fullPath();
    return 0;
  }
  document->check();
  vFile* mif = IntermediateDestination();
  if (!mif) return 0;
  mif->check();
  return frameGenerateIntermediateMIF(*document, mif, *command_, &LastError()) ? 1 : 0;
}

// The second scan reads the intermediate MIF file with the conditions set as the template's
// condition table says (frameMifCond), saved again by the host, which drops the text of the
// hidden ones.
int framePassBase::IntermediateThroughConditions() {
  // A copy, because IntermediateDestination() may give the entry another MIF file while this must
  // go on naming the one that was read.
  const vFile source = entry_->mifFileInfo();
  if (!command_) {
    LastError() = "Unable to connect to FrameMaker: no host automation for " + source.fullPath();
    return 0;
  }
  int status = 0;
  // The filtered text needs a file of its own: the host reads it while writing the entry's MIF
  // file, which is also the filter's input.
  vFile filtered = vFile::temporaryIn(command_->WorkingDirectory(), "mif", &status);
  if (status != 0) {
    LastError() = "Unable to create a temporary file in " +
                  command_->WorkingDirectory().fullPath() + " to filter " + source.fullPath();
    return 0;
  }
  const kdtConditions* conditions = entry_->conditions();
  const kdtConditions_Entry* shown = conditions ? conditions->entry(kdtTok::Show) : nullptr;
  // Without conditions or a Show entry the filter still runs, with an empty table.
  const vHash* table = shown ? shown->table() : nullptr;
  frameMifCond cond(source);
  int ok = cond.fCondPassThruMIF(filtered, table ? *table : vHash()) ? 1 : 0;
  if (!ok) {
    LastError() = "Unable to filter the conditional text of " + source.fullPath();
  } else {
    vFile* mif = IntermediateDestination();
    ok = mif && frameGenerateIntermediateMIF(filtered, mif, *command_, &LastError()) ? 1 : 0;
  }
  // Removed whether or not the steps above worked, since the host has finished with it and nothing
  // else refers to it.
  filtered.remove();
  return ok;
}
