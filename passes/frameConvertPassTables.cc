// The convert pass's tables, footnotes and variables. MIF writes a document's tables (Tbls)
// before its text flows, and each text flow's footnotes (Notes) before its paragraphs: both are
// turned into HTML where they are read and kept until the body text refers to them. A table is
// written after the paragraph that anchors it, a footnote's reference where it stands and its
// note at the end of its page. Nothing here runs for a template that asks for none of it.
#include <algorithm>
#include <string>

#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "passes/frameVariables.h"
#include "support/vInt.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"

namespace {

// Table footnotes are labelled a, b, ..., z, aa, ab, ...
vString Letters(int n) {
  std::string text;
  for (; n > 0; n = (n - 1) / 26) text.insert(text.begin(), static_cast<char>('a' + (n - 1) % 26));
  return vString(text);
}

// The field `token` of a table style: the macro for that part of the table. An empty field
// passes its content on unchanged.
vString Field(const kdtStyle_Data* style, int token, const vString& name) {
  vString macro = style ? style->stringField(token) : vString();
  return macro.empty() ? "$" + name + ";" : macro;
}

std::tm LocalTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

}  // namespace

// ---- anchors

vString frameConvertPass::ApartAnchor(std::int32_t unique) {
  vString base = vInt(unique).text();
  vString anchor = base;
  for (int n = 2; apartIds_.count(anchor.view()); ++n) anchor = base + "-" + vInt(n).text();
  apartIds_.insert(anchor.str());
  ++apartUniques_[unique];
  return anchor;
}

void frameConvertPass::ParagraphApart() {
  textBuiltins_["AUTOTAG"] = ApartAnchor(paraUnique_);
  FlushRun(vString());
  vString name;
  const kdtStyle_Data* style = Style(kdtTok::Paragraphs, pgfTag_.view(), &name);
  if (!style) return;
  frameLevels& levels = inNote_ ? noteLevels_ : apartLevels_;
  vString& into = inNote_ ? noteHtml_ : inCell_ ? cellHtml_ : titleHtml_;
  auto lookup = [this](const vString& tag) { return LevelStyle(tag); };
  vString macro = levels.Enter(pgfTag_, LevelStyle(pgfTag_), lookup) + style->macro();
  into += ExpandMacro(name, paragraphContent_, macro, 0);
}

// ---- tables

void frameConvertPass::Tbl_Begin() {
  framePassBase::Tbl_Begin();
  tableStyleKnown_ = tableOn_ = hadTitle_ = inTitle_ = inCell_ = writingApart_ = false;
  tableStyle_ = nullptr;
  tableStyleName_.clear();
  tableFormat_.clear();
  tableColumns_ = 0;
  table_.reset();
  titleHtml_.clear();
  tableNotes_.clear();
  tableNoteCount_ = 0;
}

void frameConvertPass::TableStyleOnce() {
  if (tableStyleKnown_) return;
  tableStyleKnown_ = true;
  // MIF gives a table's Unique before its title and rows; a table without one takes the style
  // of the kind's first name.
  auto unique = tableUniques_.find(tblId_);
  tableStyle_ = TableStyle(unique == tableUniques_.end() ? 0 : unique->second, &tableStyleName_);
  tableOn_ = WritesTable(tableStyle_);
  if (tableOn_) table_ = std::make_unique<frameTable>(tableColumns_);
}

void frameConvertPass::TblTitle_Begin() {
  TableStyleOnce();
  hadTitle_ = inTitle_ = true;
  writingApart_ = tableOn_;
}

void frameConvertPass::TblTitle_End() {
  if (tableOn_) CloseLevels(apartLevels_, titleHtml_);
  inTitle_ = false;
  writingApart_ = false;
}

void frameConvertPass::TblRows_Begin(int group) {
  TableStyleOnce();
  if (table_) table_->BeginGroup(group);
}

void frameConvertPass::Row_Begin() {
  if (table_) table_->BeginRow();
}

void frameConvertPass::Row_End() {
  if (table_) table_->EndRow();
}

void frameConvertPass::Cell_Begin() {
  TableStyleOnce();
  inCell_ = true;
  writingApart_ = tableOn_;
  cellHtml_.clear();
  cellHasText_ = false;
  cellColumns_ = cellRows_ = 1;
}

void frameConvertPass::Cell_End() {
  if (table_) {
    CloseLevels(apartLevels_, cellHtml_);
    table_->AddCell(cellHtml_, cellHasText_, cellColumns_, cellRows_);
  }
  cellHtml_.clear();
  inCell_ = false;
  writingApart_ = false;
}

void frameConvertPass::Tbl_End() {
  int id = tblId_;
  if (table_) {
    const vString& name = tableStyleName_;
    vString groups[3];
    for (const frameTable::Row& row : table_->Finish()) {
      int g = std::clamp(row.group, 1, 3);
      textBuiltins_["TBLROWGROUP"] = g == 1 ? "head" : g == 3 ? "foot" : "body";
      textBuiltins_["TBLCELLTAG"] = g == 1 ? "th" : "td";
      vString cells;
      for (const frameTable::Cell& cell : row.cells) {
        textBuiltins_["TBLCOLSPAN"] = vInt(cell.columns).text();
        textBuiltins_["TBLROWSPAN"] = vInt(cell.rows).text();
        cells += ExpandMacro(name, cell.html, Field(tableStyle_, kdtTok::Cell, name), 0);
      }
      groups[g - 1] += ExpandMacro(name, cells, Field(tableStyle_, kdtTok::Row, name), 0);
    }
    textBuiltins_["TBLTITLE"] =
        hadTitle_ ? ExpandMacro(name, titleHtml_, Field(tableStyle_, kdtTok::Title, name), 0)
                  : vString();
    textBuiltins_["TBLNOTES"] =
        tableNotes_.empty()
            ? vString()
            : ExpandMacro(name, tableNotes_, Field(tableStyle_, kdtTok::Notes, name), 0);
    textBuiltins_["TBLHEAD"] = groups[0];
    textBuiltins_["TBLBODY"] = groups[1];
    textBuiltins_["TBLFOOT"] = groups[2];
    textBuiltins_["TBLFORMAT"] = MapText(tableFormat_, false);
    textBuiltins_["TBLCOLUMNS"] = vInt(tableColumns_).text();
    tables_[id] = ExpandMacro(name, groups[0] + groups[1] + groups[2],
                              Field(tableStyle_, kdtTok::Macro, name), 0);
    for (const char* builtin : {"TBLTITLE", "TBLNOTES", "TBLHEAD", "TBLBODY", "TBLFOOT"})
      textBuiltins_[builtin].clear();
  }
  table_.reset();
  writingApart_ = false;
  framePassBase::Tbl_End();
}

void frameConvertPass::PlaceAnchoredTables() {
  for (int id : anchoredHere_) {
    auto it = tables_.find(id);
    if (it == tables_.end()) continue;
    fileBody_ += it->second;
    tables_.erase(it);
    placedTables_.insert(id);
  }
  anchoredHere_.clear();
}

void frameConvertPass::ParaLine_ATbl(const vInt* id) {
  int table = Value(id);
  // A table's index entries lead to the paragraph that anchors it, which it follows.
  if (contents_ && inBody_) MoveIndexMarkers(tableIndex_, table);
  if (!inBody_) {
    anchoredApart_.insert(table);
    return;
  }
  // A table the template writes goes after this paragraph, at its first anchor only.
  if (tables_.count(table)) {
    anchoredHere_.push_back(table);
    return;
  }
  if (placedTables_.count(table)) return;
  if (frameCurrentEdition() != frameEdition::kFoundry) return;
  auto unique = tableUniques_.find(table);
  if (unique == tableUniques_.end()) return;
  vString text;
  WriteExternFile(vInt(unique->second).text(), kdtTok::Tables, text);
  runText_ += text;
}

void frameConvertPass::PlaceUnanchoredTables() {
  // Tables the body never anchored after they were read (a file that anchors a table before it
  // defines it, or defines one it never anchors) end the document rather than vanish; tables
  // anchored only outside the body text stay out, like the rest of that text.
  for (auto it = tables_.begin(); it != tables_.end();) {
    if (anchoredApart_.count(it->first)) {
      ++it;
      continue;
    }
    fileBody_ += it->second;
    placedTables_.insert(it->first);
    it = tables_.erase(it);
  }
}

// ---- footnotes

void frameConvertPass::FNote_Begin() {
  framePassBase::FNote_Begin();
  if (inTable_) TableStyleOnce();
  writingApart_ = inTable_ ? tableOn_ : footnoteStyle_ != nullptr;
  noteId_ = 0;
  noteHtml_.clear();
}

void frameConvertPass::FNote_End() {
  if (writingApart_) {
    CloseLevels(noteLevels_, noteHtml_);
    if (inTable_ && !footnoteStyle_) {
      // Without a footnote style a table's notes are still its text: they follow it, in order.
      tableNotes_ += noteHtml_;
    } else {
      notes_[noteId_] = noteHtml_;
    }
  }
  noteHtml_.clear();
  framePassBase::FNote_End();
  writingApart_ = inTable_ && tableOn_ && (inCell_ || inTitle_);
}

void frameConvertPass::ParaLine_FNote(const vInt* id) {
  if (contents_) MoveIndexMarkers(noteIndex_, Value(id));
  if (!Writing() || !footnoteStyle_) return;
  auto it = notes_.find(Value(id));
  if (it == notes_.end()) return;
  bool table = inTable_ != 0;
  vString label = table ? Letters(++tableNoteCount_) : vInt(++bodyNoteCount_).text();
  textBuiltins_["FNOTENUMBER"] = vInt(++noteCount_).text();
  textBuiltins_["FNOTELABEL"] = label;
  const vString& name = footnoteStyleName_;
  runText_ += ExpandMacro(name, label, footnoteStyle_->macro(), 0);
  vString note = ExpandMacro(name, it->second, footnoteStyle_->stringField(kdtTok::Notes), 0);
  (table ? tableNotes_ : paragraphNotes_) += note;
  notes_.erase(it);
}

void frameConvertPass::TakePageNotes() {
  textBuiltins_["FOOTNOTES"] = pageNotes_;
  pageNotes_.clear();
}

// ---- variables

void frameConvertPass::VariableFormat_Def(const vString& name, const vString& definition) {
  if (variablesOn_) variables_[name.str()] = definition;
}

vString frameConvertPass::VariableText(const vString& name) {
  auto it = variables_.find(name.str());
  if (it == variables_.end()) return vString();
  frameVariableContext context;
  std::time_t now = std::time(nullptr);
  localtime_r(&now, &context.now);
  const vFile& mif = entry_->mifFileInfo();
  context.modified = LocalTime(mif.modificationTime());
  context.created = LocalTime(mif.creationTime());
  context.fileName = Document().name();
  context.fullName = Document().fullPath();
  return frameVariableText(name, it->second, context);
}

void frameConvertPass::ParaLine_Variable(const vString& name) {
  if (!variablesOn_ || !Writing()) return;
  vString mapped = MapText(VariableText(name), ConditionPassThrough());
  if (!mapped.empty()) cellHasText_ = true;
  paragraphText_ += mapped;
  runText_ += mapped;
}
