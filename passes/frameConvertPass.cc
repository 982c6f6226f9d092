// The convert pass: character runs, line ends, list levels, paragraphs, markers, links,
// cross-references, anchored graphics and the macro callback.
#include "passes/frameConvertPass.h"

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "mif/frameMifDIPath.h"
#include "passes/frameBookRun.h"
#include "passes/frameClock.h"
#include "passes/frameContents.h"
#include "passes/frameEdition.h"
#include "passes/frameLinkCommand.h"
#include "passes/frameStatus.h"
#include "passes/frameWebXRef.h"
#include "support/vApp.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vRunProgram.h"
#include "support/vSlist.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"
#include "template/kdtMacro.h"
#include "template/kdtMacroFiles.h"

vString frameReplaceLineFeeds(const vString& text, const vString& lineEndings) {
  if (lineEndings == "\n" || !text.contains("\n")) return text;
  const std::string_view in = text.view();
  std::string out;
  out.reserve(in.size() + in.size() / 8 * lineEndings.size());
  std::size_t from = 0;
  for (std::size_t lf; (lf = in.find('\n', from)) != std::string_view::npos; from = lf + 1) {
    out.append(in.substr(from, lf - from));
    out.append(lineEndings.view());
  }
  out.append(in.substr(from));
  return vString(std::move(out));
}

namespace {

// Empties a buffer that every paragraph fills again, keeping its room unless another string
// shares its text.
void EmptyBuffer(vString& buffer) {
  if (buffer.useCount() == 1)
    buffer.resize(0);
  else
    buffer.clear();
}

void AssignKeepingRoom(vString& to, std::string_view text) {
  EmptyBuffer(to);
  to.append(text);
}

// The graphic a page shows for an imported file: its name with the extension "gif".
vString GifName(const vString& path) {
  if (path.endsWith(".")) return path + "gif";
  std::size_t dot = path.rfind('.');
  std::size_t separator = path.view().find_last_of("/\\>:");
  if (dot == vString::npos || (separator != vString::npos && dot < separator)) return path + ".gif";
  return path.substr(0, dot + 1) + "gif";
}

}  // namespace

frameConvertPass::frameConvertPass(kdtFileSet& fileSet, int fileIndex)
    : framePassBase(fileSet, fileIndex) {
  const kdtFileSet_Options* options = fileSet_.options();
  lineEndings_ = options ? options->stringField(kdtTok::LineEndings) : vString("\n");
  frameStatus("Translating \"" + Document().name() + "\" ...");

  for (const char* name : {"AUTOTAG", "LINKTAG", "PGFNUMBER"}) textBuiltins_[name] = vString();
  autoTag_ = &textBuiltins_["AUTOTAG"];
  pgfNumber_ = &textBuiltins_["PGFNUMBER"];
  vString date, time;
  frameNow(&date, &time);
  textBuiltins_["DATE"] = date;
  textBuiltins_["TIME"] = time;
  const vApp* app = vApp::current();
  textBuiltins_["USERNAME"] = app ? app->userName() : vString();
  split_ = Record<frameFileSplit>(fileSet_.runtime(), frameSplitInfoKey);
  footnoteStyle_ = FootnoteStyle(&footnoteStyleName_);
  variablesOn_ = options && options->intField(kdtTok::Variables, 0) != 0;
  webXRefsOn_ = options && options->intField(kdtTok::WebXRefs, 0) != 0;
  if (webXRefsOn_)
    xrefMarkerTargets_ = std::dynamic_pointer_cast<const vHash>(
        entry_->runtime().findShared(vString(frameXRefMarkerTargetsKey)));
  marginTextOn_ = options && options->intField(kdtTok::MarginText, 0) != 0;
  if (marginTextOn_)
    margin_ = std::dynamic_pointer_cast<const frameMarginText>(
        entry_->runtime().findShared(vString(frameMarginTextKey)));
  graphicTextOn_ = options && options->intField(kdtTok::GraphicText, 0) != 0;
  inferCharactersOn_ = options && options->intField(kdtTok::InferCharacters, 0) != 0;
  // The template stays as it is during the conversion.
  if (const kdtMacros* macros = entry_->macros())
    if (const kdtMacros_Entry* user = macros->entry(kdtTok::User))
      if (const kdtTextHash* table = user->table(); table && !table->empty()) userMacros_ = table;
  StartOutputFiles();
  StartImages();
  contents_ = std::dynamic_pointer_cast<frameContents>(
      fileSet_.runtime().findShared(vString(frameContentsKey)));
  if (contents_)
    frameContentsLinks(fileSet_, PageFolder(), &textBuiltins_["CONTENTSLINK"],
                       &textBuiltins_["INDEXLINK"]);

  switch (frameCurrentEdition()) {
    case frameEdition::kFoundry:
      GenerateExternFiles();
      break;
    case frameEdition::kVintner:
      break;
    default:
      vAssertFailed("FALSE", "frameConvertPass", __LINE__);
  }
  frameStatus("Processing External Files ...");
}

frameConvertPass::~frameConvertPass() {
  Finish();
}

const vFile& frameConvertPass::MifFile() {
  return entry_->mifFileInfo();
}

const vString* frameConvertPass::TextBuiltin(std::string_view name) const {
  auto it = textBuiltins_.find(name);
  return it == textBuiltins_.end() ? nullptr : &it->second;
}

void frameConvertPass::SetTextBuiltin(const vString& name, std::string_view value) {
  // Paragraph after paragraph sets the same few names: the last one is kept at hand, and its
  // value is rewritten in the room it has.
  if (!lastSetBuiltin_ || lastSetBuiltinName_ != name) {
    lastSetBuiltin_ = &textBuiltins_[name.str()];
    lastSetBuiltinName_ = name;
  }
  AssignKeepingRoom(*lastSetBuiltin_, value);
}

const vFile* frameConvertPass::FileBuiltin(std::string_view name) const {
  auto it = fileBuiltins_.find(std::string(name));
  return it == fileBuiltins_.end() ? nullptr : &it->second;
}

// ---- macros

vString frameConvertPass::ExpandMacro(const vString& name, const vString& content,
                                      const vString& macro, int generate) {
  generate_ = generate;
  elementName_ = &name;
  elementContent_ = &content;
  vString text;
  if (const kdtMacroPlan* plan = MacroPlan(macro)) {
    plan->Expand(&frameConvertPass::MacroCallback, this, text);
  } else {
    text = frameReplaceLineFeeds(macro, lineEndings_);
    kdtMacro expander(text);
    expander.Expand(&frameConvertPass::MacroCallback, this);
    if (expander.HasError()) {
      macroErrors_.Note(entry_->linkedStyleSet(), name, macro, expander.ErrorText());
    }
  }
  elementName_ = elementContent_ = nullptr;
  generate_ = 0;
  return text;
}

const kdtMacroPlan* frameConvertPass::MacroPlan(const vString& macro) {
  // A paragraph's macro and its runs' macros take turns: the last few are compared before the
  // whole text is hashed (the map's entries never move).
  for (const MacroPlans::value_type* recent : recentPlans_)
    if (recent && recent->first == macro.view()) return recent->second ? &*recent->second : nullptr;
  auto it = macroPlans_.find(macro.view());
  if (it == macroPlans_.end()) {
    // A template has a few dozen macro texts; a bound keeps odd ones from piling up.
    if (macroPlans_.size() >= 1024) return nullptr;
    std::optional<kdtMacroPlan> plan =
        kdtMacroPlan::Compile(frameReplaceLineFeeds(macro, lineEndings_));
    it = macroPlans_.emplace(macro.str(), std::move(plan)).first;
  }
  recentPlans_[nextRecentPlan_++ % std::size(recentPlans_)] = &*it;
  return it->second ? &*it->second : nullptr;
}

void frameConvertPass::MacroCallback(int kind, const vString& name, const vSlist& arguments,
                                     vString& output, void* self) {
  static_cast<frameConvertPass*>(self)->Callback(kind, name, arguments, output);
}

void frameConvertPass::Callback(int kind, const vString& name, const vSlist& arguments,
                                vString& output) {
  output.clear();
  switch (kind) {
    case kdtMacroReference: {
      if (elementName_ && name == *elementName_) {
        output = elementBody_ ? elementBody_->str() : *elementContent_;
        return;
      }
      if (userMacros_)
        if (const vString* text = vCast<const vString>(userMacros_->lookup(name.view()))) {
          output = frameReplaceLineFeeds(*text, lineEndings_);
          return;
        }
      if (const vString* value = TextBuiltin(name.view())) output = *value;
      return;
    }
    case kdtMacroCall: {
      if (const vFile* file = FileBuiltin(name.view())) {
        output = FormatFile(*file, arguments);
        return;
      }
      if (name == "IMPORT" && !arguments.empty()) output = kdtMacroImport(arguments);
      return;
    }
    case kdtMacroSilentCall: {
      if (name != "EXECUTE" || arguments.empty() || !generate_ ||
          frameCurrentEdition() != frameEdition::kFoundry)
        return;
      const auto* command = dynamic_cast<const vString*>(arguments.first());
      if (!command) return;
      frameStatus("Executing script: \"" + *command + "\"");
      vLogCategory("frameConvertPass") << "@EXECUTE(" << command->view() << ")" << std::endl;
      vRunProgram(*command, true);
      vLogCategory("frameConvertPass") << "done" << std::endl;
      return;
    }
    default:
      return;
  }
}

const vString& frameConvertPass::FormatFile(const vFile& file, const vSlist& arguments) {
  // Every link to a page formats the same few files the same way, and working out a relative
  // name is costly: each way of formatting each file is worked out once.
  const vFile& folder = PageFolder();
  std::string& key = formatKey_;
  key.clear();
  // Each part with its length in front, so that no two different sets of parts read the same.
  auto add = [&key](std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  };
  add(file.name().view());
  add(file.fullPath().view());
  add(folder.fullPath().view());
  add(folder.isDirectory() ? "d" : "f");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A member that is no text is formatted as an empty one; it is kept apart all the same.
    const vCollectable* member = arguments.at(i);
    add(member && member->classID() == vStringID ? "s" : "x");
    add(kdtMacroArgument(arguments, i));
  }
  auto it = formattedFiles_.find(key);
  if (it != formattedFiles_.end()) return it->second;
  if (formattedFiles_.size() >= 4096) formattedFiles_.clear();
  return formattedFiles_.emplace(key, kdtMacroFormatFile(file, folder, arguments)).first->second;
}

// ---- characters

const vString& frameConvertPass::CurrentFont() {
  if (!fontFamily_.empty()) return fontFamily_;
  if (!pgfFontFamily_.empty()) return pgfFontFamily_;
  // Every text run asks for it: the answer for the last format is kept.
  if (!catalogFont_ || catalogFontTag_.view() != pgfTag_.view()) {
    auto it = catalogFonts_.find(pgfTag_.view());
    catalogFont_ = it != catalogFonts_.end() ? &it->second : &emptyFont_;
    catalogFontTag_ = pgfTag_;
  }
  return *catalogFont_;
}

const kdtCharMapping* frameConvertPass::CharMapping(const vString& font) {
  if (lastCharMapFont_ && *lastCharMapFont_ == font.view()) return lastCharMapping_;
  auto it = charMappings_.find(font.view());
  if (it == charMappings_.end()) {
    const kdtSelection_CharMapSets* sets = fileSet_.charMapSets();
    const kdtCharMapSet* set = sets ? ResolveCharMapSet(*entry_, *sets, font.view()) : nullptr;
    FontMapping entry;
    if (set) entry.mapping = PrepareCharMapping(*set);
    it = charMappings_.emplace(font.str(), std::move(entry)).first;
  }
  lastCharMapFont_ = &it->first;
  lastFontMapping_ = &it->second;
  lastCharMapping_ = it->second.mapping ? &*it->second.mapping : nullptr;
  return lastCharMapping_;
}

vString frameConvertPass::MapText(const vString& text, bool passThrough) {
  vString mapped = text;
  const vString& font = CurrentFont();
  if (const kdtCharMapping* mapping = CharMapping(font))
    MapCharacters(mapped, *mapping, passThrough);
  FitForHtml(mapped, font);
  return mapped;
}

void frameConvertPass::FitForHtml(vString& text, const vString& font) {
  frameHtmlText(text, true, font.view(), TokenLine(), htmlText_);
}

vString frameConvertPass::MapChar(const vString& keyword, bool passThrough) {
  vString mapped;
  const vString& font = CurrentFont();
  if (const kdtCharMapping* mapping = CharMapping(font)) {
    // A document uses a few special characters many times: each is looked up once.
    auto& symbols = lastFontMapping_->symbols[passThrough ? 1 : 0];
    if (auto it = symbols.find(keyword.view()); it != symbols.end()) {
      mapped = it->second;
    } else {
      mapped = keyword;
      MapSymbol(mapped, *mapping, passThrough);
      if (symbols.size() < 256) symbols.emplace(keyword.str(), mapped);
    }
  }
  FitForHtml(mapped, font);
  return mapped;
}

bool frameConvertPass::ConditionPassThrough() const {
  if (conditionTag_.empty()) return false;
  const kdtConditions* conditions = entry_->conditions();
  const kdtConditions_Entry* show = conditions ? conditions->entry(kdtTok::Show) : nullptr;
  const vInt* state = show ? show->valueAs(conditionTag_.view()) : nullptr;
  return state && (state->value() & 1);
}

void frameConvertPass::Para_PgfNumString(const vString& text) {
  *pgfNumber_ = MapText(text, false);
}

void frameConvertPass::ParaLine_String(const vString& text) {
  if (!Writing()) return;
  AppendText(text, MapText(text, ConditionPassThrough()));
}

const vString& frameConvertPass::MappedLineEnd() {
  // Every line of a paragraph ends alike: the mapped line end is kept for the font's mapping
  // it was made with, unless making it fit for HTML replaced a character (and so reported it).
  const bool passThrough = ConditionPassThrough();
  const vString& font = CurrentFont();
  const kdtCharMapping* mapping = CharMapping(font);
  if (lineEnd_.known && lineEnd_.mapping == mapping && lineEnd_.passThrough == passThrough)
    return lineEnd_.text;
  const auto replaced = htmlText_.replaced;
  lineEnd_.text = lineEndings_;
  if (mapping) MapCharacters(lineEnd_.text, *mapping, passThrough);
  FitForHtml(lineEnd_.text, font);
  lineEnd_.known = htmlText_.replaced == replaced;
  lineEnd_.mapping = mapping;
  lineEnd_.passThrough = passThrough;
  return lineEnd_.text;
}

void frameConvertPass::AppendText(const vString& text, const vString& mapped) {
  // Text after a soft hyphen on the same line: the hyphen did not end the line.
  if (!text.empty()) softHyphenPending_ = 0;
  if (!text.empty()) cellHasText_ = true;
  if (blankAfterLabels_ && !mapped.empty()) {
    const unsigned char first = static_cast<unsigned char>(mapped.view().front());
    if (std::isalnum(first) || first >= 0x80) {
      paragraphText_ += ' ';
      runText_ += ' ';
    }
    blankAfterLabels_ = false;
  }
  if (xrefWeb_) {
    xrefPrinted_ += text;
    xrefMapped_ += mapped;
    return;
  }
  paragraphText_ += mapped;
  runText_ += mapped;
}

void frameConvertPass::ParaLine_Char(int code, const vString& keyword) {
  if (!Writing()) return;
  if (code == frameValueSoftHyphen) {
    softHyphenPending_ = 1;
    return;
  }
  softHyphenPending_ = 0;
  vString mapped = MapChar(keyword, ConditionPassThrough());
  if (!mapped.empty()) cellHasText_ = true;
  if (xrefWeb_) {
    xrefPrinted_ += ' ';  // a special character of a printed page number, for the match
    xrefMapped_ += mapped;
    return;
  }
  paragraphText_ += mapped;
  runText_ += mapped;
}

void frameConvertPass::ParaLine_End() {
  if (!Writing()) return;
  int options = ParagraphOptions(pgfTag_);
  // A line of a table cell ends where the column is narrow, often inside a word: the line
  // break is the layout's, not the text's.
  if (inTable_ && !inNote_) options |= frameOptionNoLineEnd;
  if (!softHyphenPending_) {
    if (!(options & frameOptionNoLineEnd)) AppendText(lineEndings_, MappedLineEnd());
  } else if (!(options & frameOptionJoinHyphen)) {
    ParaLine_String("-");
  }
  softHyphenPending_ = 0;
}

// ---- runs and paragraphs

void frameConvertPass::Font_FTag(const vString& tag) {
  // Fonts of the catalogs end no run of the body text; those of a table the template writes end
  // the runs of its cells.
  if (statement_ != frameStatementTextFlow && !writingApart_) return;
  // A cross-reference whose text is written at its XRefEnd keeps its run until then, so that its
  // link does not straddle two character formats.
  if (xrefOpen_ && xrefWeb_) {
    if (!xrefRunTag_) xrefRunTag_ = fontTag_;
    return;
  }
  FlushRun(tag);
}

void frameConvertPass::Font_End() {
  // A catalog font must not become the character format of the first body paragraph.
  if (statement_ != frameStatementTextFlow && !writingApart_) {
    fontTag_.clear();
    fontFamily_.clear();
  }
}

void frameConvertPass::FlushRun(const vString& newTag) {
  // MIF repeats a Font naming the format in effect whenever another of its properties changes:
  // the run goes on, so that no part of it loses its format.
  if (!fontTag_.empty() && fontTag_ == newTag) return;
  // With InferCharacters, so does a format of the same style (xref, then XREF, both Bold): a
  // link in the run stays inside one element.
  if (inferCharactersOn_ && !fontTag_.empty() && !newTag.empty() &&
      ParagraphOptions(pgfTag_) != 0) {
    vString current, next;
    if (Style(kdtTok::Characters, fontTag_.view(), &current) &&
        Style(kdtTok::Characters, newTag.view(), &next) && current == next)
      return;
  }
  // A jump waiting for its link text moves on with it into the next run, so that the link
  // lies inside that run's format instead of straddling two.
  vString jump;
  if (hypertextPending_ && jumpStart_ <= runText_.size()) {
    jump = runText_.substr(jumpStart_);
    runText_.resize(jumpStart_);
  }
  const kdtStyle_Data* style = nullptr;
  vString name;
  if (!fontTag_.empty() && ParagraphOptions(pgfTag_) != 0)
    style = Style(kdtTok::Characters, fontTag_.view(), &name);
  // Without a character style at all the text stays, unformatted.
  if (style)
    paragraphContent_ += ExpandMacro(name, runText_, style->macro(), 0);
  else
    paragraphContent_ += runText_;
  if (jump.empty())
    EmptyBuffer(runText_);
  else
    runText_ = jump;
  jumpStart_ = 0;
}

const frameLevelStyle& frameConvertPass::LevelStyle(const vString& tag) const {
  // Styles resolve the same way all through the pass, so a tag without one is kept too.
  auto cached = levelStyles_.find(tag.view());
  if (cached != levelStyles_.end()) return cached->second;
  frameLevelStyle level;
  if (const kdtStyle_Data* style = Style(kdtTok::Paragraphs, tag.view(), &level.name)) {
    level.level = style->intField(kdtTok::Level, -1);
    level.open = style->stringField(kdtTok::Open);
    level.close = style->stringField(kdtTok::Close);
    level.openPad = style->stringField(kdtTok::OpenPad);
    level.closePad = style->stringField(kdtTok::ClosePad);
  }
  return levelStyles_.emplace(tag.str(), std::move(level)).first->second;
}

const std::string& frameConvertPass::PageAnchor(std::int32_t unique) {
  // The anchors of table and footnote paragraphs are taken too, on whatever page they land.
  int& seen = pageAnchors_[unique];
  for (;;) {
    anchor_ = std::to_string(unique);
    if (++seen > 1) {
      anchor_ += '-';
      anchor_ += std::to_string(seen);
    }
    if (!apartUniques_.contains(unique) || !apartIds_.count(anchor_)) return anchor_;
  }
}

void frameConvertPass::Para_End() {
  // A link whose text never came ends with its paragraph, not inside the next one; so does a
  // cross-reference whose XRefEnd is missing.
  EndPendingJump();
  EndOpenXRef();
  if (inBody_) {
    bool newFile = ParagraphOptions(pgfTag_) & frameOptionNewFile;
    if (newFile) pageAnchors_.clear();  // the paragraph is the first of the next page
    // A margin note written beside another paragraph takes its anchor there.
    if (!margin_ || !margin_->IsPlaced(flowParagraph()))
      AssignKeepingRoom(*autoTag_, PageAnchor(paraUnique_));
    FlushRun(vString());
    if (newFile) CutBeforeNewFile();
    // The notes this paragraph refers to belong to the page it is on.
    pageNotes_ += paragraphNotes_;
    WriteMarginNotes();
    vString name;
    const vString tag = MarginTag();
    const kdtStyle_Data* style =
        tag.empty() ? nullptr : Style(kdtTok::Paragraphs, tag.view(), &name);
    if (style) NestInferredHeading(tag, &style, &name);
    if (style) {
      auto lookup = [this](const vString& tag) { return LevelStyle(tag); };
      vString macro = levels_.Enter(tag, LevelStyle(tag), lookup);
      macro = macro.empty() ? style->macro() : macro + style->macro();
      // A copy: the buffer stays its own, for the next paragraph.
      SetTextBuiltin(name, paragraphText_.view());
      const vString text = ExpandMacro(name, paragraphContent_, macro, 0);
      ParagraphWritten(pgfTag_, text);
      fileBody_ += text;
    }
    if (contents_) NoteContents(style);
    PlaceAnchoredTables();
  } else if (writingApart_) {
    ParagraphApart();
  }
  paragraphNotes_.clear();
  anchoredHere_.clear();
  blankAfterLabels_ = false;
  pgfNumber_->clear();
  EmptyBuffer(paragraphText_);
  EmptyBuffer(paragraphContent_);
  EmptyBuffer(runText_);
}

void frameConvertPass::NestInferredHeading(const vString& tag, const kdtStyle_Data** style,
                                           vString* name) {
  // An inferred heading goes at most one level below the page's last heading (never to
  // Heading1, which starts a page), so that no level is skipped; a format raised once stays
  // raised, so that its headings look alike.
  int level = frameHeadingLevel(name->view());
  auto raised = raisedHeadings_.find(tag.str());
  if (level > 1 && IsInferredStyle(tag.view()) &&
      (raised != raisedHeadings_.end() || level > pageHeading_ + 1)) {
    std::string nested = raised != raisedHeadings_.end()
                             ? raised->second
                             : "Heading" + std::to_string(std::max(2, pageHeading_ + 1));
    raisedHeadings_[tag.str()] = nested;
    vString found;
    const kdtStyle_Data* higher = ResolveStyleNamed(*entry_, kdtTok::Paragraphs, nested, found);
    if (higher && found.view() == nested) {
      *style = higher;
      *name = found;
      level = frameHeadingLevel(nested);
    }
  }
  if (level > 0) pageHeading_ = level;
}

void frameConvertPass::TextFlow_Tag(const vString& tag) {
  flowTagged_ = !tag.empty();
}

void frameConvertPass::TextFlow_AutoConnect(bool autoConnect) {
  flowAutoConnects_ = autoConnect;
}

void frameConvertPass::TextFlow_End() {
  flowTagged_ = flowAutoConnects_ = false;
}

bool frameConvertPass::InMarginFlow() {
  // A flow is the main one when it is tagged or autoconnects; margin flows lie beside the main
  // flow on its pages, as the scan found them. Without the scan's record, beside the main flow
  // read before them (a document whose only flow is untagged keeps all of it as text).
  if (!marginTextOn_) return false;
  if (margin_) return margin_->IsMarginFlow(flowNumber());
  if (flowTagged_ || flowAutoConnects_) {
    mainFlowSeen_ = true;
    return false;
  }
  return mainFlowSeen_;
}

vString frameConvertPass::MarginTag() {
  // Beside the main flow, an untagged flow that does not autoconnect holds line numbers and
  // margin notes: a line number is no paragraph of the text, a note takes the Margin style.
  if (!InMarginFlow()) return pgfTag_;
  if (margin_ && margin_->IsPlaced(flowParagraph())) return vString();
  bool number = true;
  for (char c : paragraphText_.view())
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '\t' && c != '\r' && c != '\n') number = false;
  if (number) return vString();
  return vString("Margin");
}

void frameConvertPass::WriteMarginNotes() {
  const std::vector<frameMarginText::Note>* notes =
      margin_ ? margin_->NotesBefore(flowParagraph()) : nullptr;
  if (!notes) return;
  const vString margin("Margin");
  vString name;
  const kdtStyle_Data* style = Style(kdtTok::Paragraphs, margin.view(), &name);
  if (!style) return;
  // The note is written in its own format's fonts and anchor, then the paragraph's come back.
  const vString tag = pgfTag_, family = fontFamily_, pgfFamily = pgfFontFamily_;
  const vString anchor = textBuiltins_["AUTOTAG"], number = textBuiltins_["PGFNUMBER"];
  const int options = ParagraphOptions(margin);
  auto lookup = [this](const vString& tag) { return LevelStyle(tag); };
  for (const frameMarginText::Note& note : *notes) {
    pgfTag_ = vString(note.tag);
    pgfFontFamily_.clear();
    vString text;
    bool softHyphen = false;
    for (const frameMarginText::Piece& piece : note.pieces) {
      fontFamily_ = vString(piece.font);
      if (piece.kind == frameMarginText::Piece::kString) {
        text += MapText(vString(piece.text), false);
      } else if (piece.kind == frameMarginText::Piece::kChar) {
        if (piece.code != frameValueSoftHyphen) text += MapChar(vString(piece.text), false);
      } else if (softHyphen) {
        if (!(options & frameOptionJoinHyphen)) text += MapText("-", false);
      } else if (!(options & frameOptionNoLineEnd)) {
        text += MapText(lineEndings_, false);
      }
      softHyphen =
          piece.kind == frameMarginText::Piece::kChar && piece.code == frameValueSoftHyphen;
    }
    *autoTag_ = vString(PageAnchor(note.unique));
    textBuiltins_["PGFNUMBER"] = vString();
    textBuiltins_[name.str()] = text;
    const vString html = ExpandMacro(
        name, text, levels_.Enter(margin, LevelStyle(margin), lookup) + style->macro(), 0);
    ParagraphWritten(pgfTag_, html);
    fileBody_ += html;
  }
  pgfTag_ = tag;
  fontFamily_ = family;
  pgfFontFamily_ = pgfFamily;
  textBuiltins_["AUTOTAG"] = anchor;
  textBuiltins_["PGFNUMBER"] = number;
}

void frameConvertPass::Pgf_End() {
  if (statement_ != frameStatementPgfCatalog) return;
  catalogFonts_[pgfTag_.str()] = pgfFontFamily_;
  catalogFont_ = nullptr;
  // The catalog's last font is no font of the first body paragraph.
  pgfFontFamily_.clear();
}

// ---- frames and tables

void frameConvertPass::Frame_Unique(const vInt* id, const vInt* unique) {
  frameUniques_.emplace(Value(id), Value(unique));
}

void frameConvertPass::Tbl_Unique(const vInt* id, const vInt* unique) {
  tableUniques_.emplace(Value(id), Value(unique));
}

void frameConvertPass::ImportObject_FileDI(const vString& path, const vInt* id, const vInt*) {
  frameImages_.emplace(Value(id), path);
}

void frameConvertPass::Frame_TextLine(const vInt* frameId, const vString& text) {
  if (graphicTextOn_ && frameId) frameTextLines_[Value(frameId)].push_back(text);
}

bool frameConvertPass::PlaceDropCap(int frame) {
  // A frame that holds nothing but one text line of a letter or two, and no graphic, is a drop
  // cap: its letter is the first of the word the paragraph goes on with.
  if (!graphicTextOn_ || frameImages_.count(frame)) return false;
  auto lines = frameTextLines_.find(frame);
  if (lines == frameTextLines_.end() || lines->second.size() != 1) return false;
  const vString& text = lines->second.front();
  if (text.empty() || text.size() > 4) return false;
  for (char c : text.view())
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c & 0x80))) return false;
  ParaLine_String(text);
  return true;
}

void frameConvertPass::ParaLine_AFrame(const vInt* frame) {
  int id = Value(frame);
  if (!Writing()) return;
  if (PlaceDropCap(id)) return;
  bool foundry = frameCurrentEdition() == frameEdition::kFoundry;
  bool image = false;
  if (!foundry) {
    auto it = frameImages_.find(id);
    if (it != frameImages_.end()) {
      image = true;
      vString path = GifName(it->second);
      vLogCategory("frameConvertPass::ParaLine_AFrame") << path.view() << std::endl;
      // The document names its graphics relative to itself; the page, relative to its folder.
      vFile graphic;
      TranslateDIPathRelative(path, graphic, Document());
      if (images_) graphic = PageImage(it->second, graphic);
      vLogCategory("frameConvertPass::ParaLine_AFrame") << graphic.fullPath().view() << std::endl;
      vFile relative = vFile::relativeName(PageFolder(), graphic);
      vLogCategory("frameConvertPass::ParaLine_AFrame")
          << relative.fullPath().view() << ", " << relative.name().view() << std::endl;
      fileBuiltins_["REFFILE"] = relative;
    } else if (const vFile* embedded = images_ ? images_->Embedded(id) : nullptr) {
      image = true;
      fileBuiltins_["REFFILE"] = vFile::relativeName(PageFolder(), *embedded);
    }
  }
  // The text lines of the frame (the labels of a figure, its callouts) are its text: the
  // content of its macro, which the default template writes as the image's text alternative,
  // and without an image the text itself, through the frame style "Labels".
  const vString labels = graphicTextOn_ ? FrameLabels(id) : vString();
  auto unique = frameUniques_.find(id);
  if ((image || foundry) && unique != frameUniques_.end()) {
    const vString name = vInt(unique->second).text();
    const kdtExternFiles_Entry* frames = ExternEntry(kdtTok::AnchoredFrames);
    if (frames && frames->valueAs(name.view())) {
      vString text = labels;
      WriteExternFile(name, kdtTok::AnchoredFrames, text);
      runText_ += text;
    }
  } else if (!image && !labels.empty()) {
    // The labels are words of their own: a blank parts them from a word on either side.
    const std::string_view before = paragraphText_.view();
    if (!before.empty() && before.find_last_of(" \t\n") != before.size() - 1) {
      paragraphText_ += ' ';
      runText_ += ' ';
    }
    vString found;
    const kdtStyle_Data* style =
        ResolveStyleNamed(*entry_, kdtTok::AnchoredFrames, "Labels", found);
    runText_ += style && found == "Labels" ? ExpandMacro(found, labels, style->macro(), 0) : labels;
    paragraphText_ += labels;
    blankAfterLabels_ = true;
  }
}

vString frameConvertPass::FrameLabels(int frame) {
  vString text;
  auto lines = frameTextLines_.find(frame);
  if (lines == frameTextLines_.end()) return text;
  for (const vString& line : lines->second) {
    const vString mapped = MapText(line, false);
    if (mapped.view().find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!text.empty()) text += ", ";
    text += mapped;
  }
  // The text may stand in an attribute.
  vString quoted;
  for (char c : text.view()) {
    if (c == '"')
      quoted += "&quot;";
    else
      quoted += c;
  }
  return quoted;
}

// ---- markers, links and cross-references

void frameConvertPass::ResolveLink(const vFile& target, const vString& tag,
                                   bool keepTagWhenUnknown) {
  // Each copy of a file object asks the file system about it again: the link is copied once.
  const vFile* linkFile = &target;
  vFile elsewhere;
  vString linkTag;
  if (const frameHash_vIntAndvString* keys = split_->Document(target)) {
    const framevIntAndvString* record = keys->Find(tag);
    if (!record) record = keys->Find(vString());
    if (record) {
      linkTag = record->tag();
      kdtSelection_Files* files = fileSet_.files();
      const kdtFile* owner =
          files && record->fileIndex() > 0 ? files->file(record->fileIndex()) : nullptr;
      if (owner)
        if (const vFile* out = OutputFileOf(*owner, kdtTok::NewFiles, record->fileNumber().view()))
          linkFile = out;
    }
  } else {
    elsewhere = DocumentOutputFile(target);
    linkFile = &elsewhere;
    if (keepTagWhenUnknown) linkTag = tag;
    if (fileSet_.runtime().find(vString(frameBookRunKey))) {
      // Told at the end of the run: the documents a book links to and does not hold.
      std::string_view name = elsewhere.name().view();
      const vString page(name.substr(name.find_last_of('/') + 1));
      auto outside = Record<vHash>(fileSet_.runtime(), frameLinksOutsideKey);
      if (auto* count = dynamic_cast<vInt*>(outside->find(page)))
        *count = vInt(count->value() + 1);
      else
        outside->insert(std::make_shared<vString>(page), std::make_shared<vInt>(1));
    }
  }
  // Only the names of the link file are written, never what the file system says of it.
  fileBuiltins_["LINKFILE"].assignWithoutExamining(*linkFile);
  linkCleared_ = false;
  textBuiltins_["LINKTAG"] = linkTag;
}

void frameConvertPass::Marker_End() {
  if (contents_ && markerType_ == frameIndexMarkerType) NoteIndexMarker();
  if (!Writing()) return;
  const vString& type = markerType_;
  if (type == frameConditionalText || type == frameHyperUnknown || type == frameHyperTag ||
      type == frameXRefTag || type == frameXRefEnd)
    return;
  // Clearing the link file asks the file system about the current folder: once is enough.
  if (!linkCleared_) fileBuiltins_["LINKFILE"] = vFile();
  linkCleared_ = true;
  textBuiltins_["LINKTAG"] = vString();
  if (type == frameHyperGotoFile || type == frameHyperGotoFileTag) {
    jumpStart_ = runText_.size();
    vString file, tag;
    ParseLinkTarget(markerText_, &file, &tag);
    ResolveLink(HypertextTarget(file), tag, markerText_.contains("ObjectId"));
  }
  vString name;
  const kdtStyle_Data* style = Style(kdtTok::Markers, type.view(), &name);
  if (!style) return;
  vString text = MapText(markerText_, style->options() & 1);
  runText_ += ExpandMacro(name, text, style->macro(), 0);
}

void frameConvertPass::NoteIndexMarker() {
  if (inNote_)
    noteIndex_[noteId_].push_back(markerText_);
  else if (inTable_)
    tableIndex_[tblId_].push_back(markerText_);
  else if (inBody_)
    indexHere_.push_back(markerText_);
}

void frameConvertPass::MoveIndexMarkers(std::unordered_map<int, std::vector<vString>>& from,
                                        int id) {
  auto it = from.find(id);
  if (it == from.end()) return;
  std::vector<vString>& to = inTable_ ? tableIndex_[tblId_] : indexHere_;
  to.insert(to.end(), it->second.begin(), it->second.end());
  from.erase(it);
}

namespace {

// The text of a heading for the contents: its tags (a line break) become blanks, runs of white
// space one blank.
std::string HeadingText(std::string_view html) {
  std::string text;
  bool inTag = false, blank = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    const bool space = inTag || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (c == '>') inTag = false;
    if (space) {
      blank = !text.empty();
      continue;
    }
    if (blank) text += ' ';
    blank = false;
    text += c;
  }
  return text;
}

}  // namespace

void frameConvertPass::NoteContents(const kdtStyle_Data* style) {
  // A paragraph that wrote nothing has no anchor: its markers lead to its page.
  const std::string page = fileBuiltins_["NEWFILE"].fullPath().str();
  const frameIndexPlace place{page, style ? textBuiltins_["AUTOTAG"].str() : std::string()};
  if (const int level = style ? style->intField(kdtTok::HeadingLevel, 0) : 0; level > 0) {
    std::string text = HeadingText(paragraphText_.view());
    if (!text.empty())
    {
      // An autonumber that ends in a tab or a blank keeps one blank before the text.
      const vString& number = textBuiltins_["PGFNUMBER"];
      std::string numberText = HeadingText(number.view());
      if (!numberText.empty() && HeadingText(number.view().substr(number.size() - 1)).empty())
        numberText += ' ';
      headings_.push_back({level, std::move(text), std::move(numberText), place});
    }
  }
  for (const vString& marker : indexHere_) {
    std::vector<frameIndexEntry> entries =
        frameParseIndexMarker(frameIndexTextFromMif(marker.view()));
    // The words go through the character maps of the paragraph's font, as its text does.
    for (frameIndexEntry& entry : entries)
      for (auto& level : entry.levels)
        for (frameIndexRun& run : level)
          run.text = MapText(vString(frameMifFromIndexText(run.text)), false).str();
    indexEntries_.emplace_back(std::move(entries), place);
  }
  indexHere_.clear();
}

void frameConvertPass::XRefFormat_Def(const vString& name, const vString& definition) {
  if (webXRefsOn_) xrefFormats_[name.str()] = definition;
}

void frameConvertPass::XRef_Name(const vString& name) {
  xrefName_ = name;
}

void frameConvertPass::XRef_SrcText(const vString& text) {
  if (!Writing()) return;
  xrefSourceTag_ = frameTagBeforeColon(text.view());
  xrefSourceText_ = text;
}

void frameConvertPass::XRef_SrcFile(const vString& file) {
  if (!Writing()) return;
  vString name;
  const kdtStyle_Data* style = Style(
      kdtTok::Markers, xrefSourceTag_.empty() ? frameXRefGotoFile : frameXRefGotoFileTag, &name);
  EndOpenXRef();  // cross-references do not nest
  // Documents do not move during a conversion: each target is found once.
  auto target = xrefTargets_.find(file.view());
  if (target == xrefTargets_.end())
    target = xrefTargets_.emplace(file.str(), XRefTarget(file)).first;
  ResolveLink(target->second, xrefSourceTag_, false);
  if (style) runText_ += ExpandMacro(name, vString(), style->macro(), 0);
  xrefOpen_ = true;
  // The target is the Cross-Ref marker of this document that holds the same text: the text of
  // the marker's paragraph as it stands now goes in (the target text a reference keeps may be
  // cut short or out of date, and a bare marker key names no paragraph at all).
  if (file.empty() && xrefMarkerTargets_)
    if (const auto* text = dynamic_cast<const vString*>(xrefMarkerTargets_->find(xrefSourceText_)))
      xrefSourceText_ = *text;
  // The printed text waits for its XRefEnd, which decides whether the format writes it anew.
  auto format = xrefFormats_.find(xrefName_.str());
  xrefWeb_ = format != xrefFormats_.end() && format->second.contains("<$");
  xrefDefinition_ = xrefWeb_ ? format->second : vString();
  xrefPrinted_.clear();
  xrefMapped_.clear();
  xrefName_.clear();
}

void frameConvertPass::XRefEnd() {
  if (Writing()) EndOpenXRef();
}

void frameConvertPass::EndOpenXRef() {
  if (!xrefOpen_) return;
  xrefOpen_ = false;
  if (xrefWeb_) {
    xrefWeb_ = false;
    vString text = xrefMapped_;
    if (std::optional<frameWebXRef> web = frameWebXRefText(
            xrefDefinition_.view(), xrefPrinted_.view(), xrefSourceText_.view())) {
      bool passThrough = ConditionPassThrough();
      text = MapText(vString(web->before), passThrough);
      if (!web->quoted.empty())
        text += "&#8220;" + MapText(vString(web->quoted), passThrough) + "&#8221;";
      text += MapText(vString(web->after), passThrough);
    }
    paragraphText_ += text;
    runText_ += text;
    xrefSourceText_.clear();
  }
  vString name;
  if (const kdtStyle_Data* style = Style(kdtTok::Markers, frameXRefEnd, &name))
    runText_ += ExpandMacro(name, vString(), style->macro(), 0);
  if (xrefRunTag_) {
    // The run the cross-reference began in ends with it, in its own format.
    vString current = fontTag_;
    fontTag_ = *xrefRunTag_;
    xrefRunTag_.reset();
    FlushRun(current);
    fontTag_ = current;
  }
}
