// frameConvertPass: the second pass over a document's MIF file, which writes the HTML. Every
// character run is wrapped by the macro of its character format, every paragraph by the macro
// of its paragraph format (after the opening and closing texts of list levels), markers,
// cross-references and anchored graphics by the macros of their marker styles and of the
// anchored-frame kind, and every split-off output file by the macro of the "NewFiles" kind.
// Text is translated by the character map set of the font in effect; links are resolved with
// the split table the scan pass built. Only body text produces output.
#ifndef DOCWEAVE_PASSES_FRAMECONVERTPASS_H_
#define DOCWEAVE_PASSES_FRAMECONVERTPASS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "passes/frameContents.h"
#include "passes/frameFileSplit.h"
#include "passes/frameHtmlText.h"
#include "passes/frameImages.h"
#include "passes/frameLevels.h"
#include "passes/frameMacroErrors.h"
#include "passes/frameMarginText.h"
#include "passes/framePageFile.h"
#include "passes/framePageText.h"
#include "passes/framePassBase.h"
#include "passes/frameTable.h"
#include "support/vIntCounts.h"
#include "template/kdtLookups.h"
#include "template/kdtMacro.h"

class kdtExternFile_Data;
class kdtExternFiles_Entry;
class kdtTextHash;
class vSlist;

// Every line feed of `text` replaced by `lineEndings`.
vString frameReplaceLineFeeds(const vString& text, const vString& lineEndings);

class frameConvertPass : public framePassBase {
 public:
  // Sets up the built-ins ("DATE", "TIME", the split-off file variables, ...) and takes the
  // split table the scan left.
  frameConvertPass(kdtFileSet& fileSet, int fileIndex);
  // Finish(), unless it already ran.
  ~frameConvertPass() override;

  // The end of the conversion: closes the open levels and writes the last split-off file.
  // Runs once.
  void Finish();
  // Ends the pass without writing the piece in progress: for a parse that failed, whose last
  // page would be incomplete. Finish() then does nothing.
  void Abandon() { finished_ = true; }
  // Zero when an output file could not be written completely; LastError() then names it.
  int written() const { return written_; }
  // The macro errors met by this conversion's expansions.
  const frameMacroErrors& macroErrors() const { return macroErrors_; }
  // The characters of the pages that HTML does not allow, decoded or replaced.
  const frameHtmlTextReport& htmlText() const { return htmlText_; }
  // The pages put in place so far (renamed over the older ones).
  int pagesWritten() const { return pagesWritten_; }

  const vFile& MifFile() override;
  void Pgf_End() override;
  void Para_PgfNumString(const vString& text) override;
  void Para_End() override;
  void ParaLine_String(const vString& text) override;
  void ParaLine_Char(int code, const vString& keyword) override;
  void ParaLine_AFrame(const vInt* id) override;
  void ParaLine_ATbl(const vInt* id) override;
  void ParaLine_End() override;
  void Font_FTag(const vString& tag) override;
  void Font_End() override;
  void Frame_Unique(const vInt* id, const vInt* unique) override;
  void Tbl_Unique(const vInt* id, const vInt* unique) override;
  void ImportObject_FileDI(const vString& path, const vInt* id, const vInt* unique) override;
  void Marker_End() override;
  void XRef_SrcText(const vString& text) override;
  void XRef_SrcFile(const vString& file) override;
  void XRefEnd() override;
  void Frame_TextLine(const vInt* frameId, const vString& text) override;
  void TextFlow_Tag(const vString& tag) override;
  void TextFlow_AutoConnect(bool autoConnect) override;
  void TextFlow_End() override;
  void XRef_Name(const vString& name) override;
  void XRefFormat_Def(const vString& name, const vString& definition) override;

  // ---- tables, footnotes and variables (frameConvertPassTables.cc)
  void Tbl_Begin() override;
  void Tbl_Tag(const vString& tag) override { tableFormat_ = tag; }
  void Tbl_NumColumns(const vInt* columns) override { tableColumns_ = Value(columns); }
  void TblTitle_Begin() override;
  void TblTitle_End() override;
  void TblRows_Begin(int group) override;
  void Row_Begin() override;
  void Row_End() override;
  void Cell_Begin() override;
  void Cell_Columns(const vInt* columns) override { cellColumns_ = Value(columns); }
  void Cell_Rows(const vInt* rows) override { cellRows_ = Value(rows); }
  void Cell_End() override;
  void Tbl_End() override;
  void FNote_Begin() override;
  void FNote_Id(const vInt* id) override { noteId_ = Value(id); }
  void FNote_End() override;
  void ParaLine_FNote(const vInt* id) override;
  void ParaLine_Variable(const vString& name) override;
  void VariableFormat_Def(const vString& name, const vString& definition) override;

  // Embedded graphics (frameConvertPassImages.cc), with a template that asks for web images.
  void ImportObject_Facet(const vString& name, const vInt* id, const vInt* unique) override;
  void ImportObject_FacetData(std::string_view bytes) override;
  void ImportObject_FacetEnd() override;
  void ImportObject_End(const vInt* id, const vInt* unique) override;

  // ---- operations shared with the output-file side
  // Expands `macro` (line feeds first replaced by the template's LineEndings) for the element
  // `name` with `content`; `generate` allows "@EXECUTE" ("Foundry" only).
  vString ExpandMacro(const vString& name, const vString& content, const vString& macro,
                      int generate);
  // Whether files of external kind `kind` are written.
  int IsGenerated(int kind) const;
  // Updates the split-off file built-ins for piece `n`.
  void SetNewFileVars(int n);
  // "Tables", "AnchoredFrames": replaces `text` by the expansion for the named table or frame.
  void WriteExternFile(const vString& name, int kind, vString& text);
  // Expands (and, when generated, writes) split-off file `name` with body `body`.
  void WritePage(const vString& name, const framePageBody& body);
  // ExpandMacro for a page: `page` becomes its expansion, pointing into `body`, which must
  // outlive it.
  void ExpandPage(const vString& name, const framePageBody& body, const vString& macro,
                  int generate, framePageText& page);
  // For WriteExternFile and WritePage: the data of external file `name` of `kind` (null when
  // there is none), the resolved name and macro of its style; sets the FILE built-in.
  const kdtExternFile_Data* StartExternFile(int kind, const vString& name, vString* resolved,
                                            vString* macro);
  // The tag a body paragraph is written with: its own, Margin, or none (a line number, or a
  // margin note written beside another paragraph).
  vString MarginTag();
  bool InMarginFlow();
  // Writes the margin notes that stand beside the body paragraph being ended, before it.
  void WriteMarginNotes();
  // Writes the letter of a drop cap frame into the text; false for any other frame.
  bool PlaceDropCap(int frame);
  // The text lines of anchored frame `frame`, mapped and joined by ", " (empty without any).
  vString FrameLabels(int frame);
  void NestInferredHeading(const vString& tag, const kdtStyle_Data** style, vString* name);
  int pageHeading_ = 0;  // the level of the last heading written on the page (Title 1)
  bool inferCharactersOn_ = false;                               // InferCharacters
  std::unordered_map<std::string, std::string> raisedHeadings_;  // format -> its raised style
  // The predicted first output file of a document the split table does not know, relative
  // to the folder of the pages being written.
  vFile DocumentOutputFile(const vFile& document) const;
  // What relative names in a page start from: the folder the pages are written to (the options'
  // DestDir), else the document.
  const vFile& PageFolder() const { return pageFolder_; }
  // "Foundry": the PostScript and MIF files of tables and frames.
  void GenerateExternFiles();

  // ---- built-ins, for the macro callback and for tests
  const vString* TextBuiltin(std::string_view name) const;
  const vFile* FileBuiltin(std::string_view name) const;
  // kdtMacroFormatFile of `file` against the page folder, worked out once for each file and way.
  const vString& FormatFile(const vFile& file, const vSlist& arguments);

 protected:
  // Called with each body paragraph's format tag and the text its style's macro wrote for it,
  // before the text joins the page; for a mapping preview. Does nothing here.
  virtual void ParagraphWritten(const vString& tag, const vString& text) {}

 private:
  static void MacroCallback(int kind, const vString& name, const vSlist& arguments, vString& output,
                            void* self);
  void Callback(int kind, const vString& name, const vSlist& arguments, vString& output);

  // Ends the character run before a Font naming `newTag` (empty at the end of a paragraph): the
  // run text goes to the paragraph content, wrapped in its format's macro unless the paragraph's
  // Options are 0. A Font naming the format in effect continues the run instead.
  void FlushRun(const vString& newTag);
  vString MapText(const vString& text, bool passThrough);
  // Adds document text `text`, mapped to `mapped`, to the run and the paragraph.
  void AppendText(const vString& text, const vString& mapped);
  // The template's line end mapped as text of the current font.
  const vString& MappedLineEnd();
  vString MapChar(const vString& keyword, bool passThrough);
  // Makes mapped document text fit for a page, decoding through `font`, the current font.
  void FitForHtml(vString& text, const vString& font);
  const vString& CurrentFont();
  // The character mapping of `font`; null when no set applies.
  const kdtCharMapping* CharMapping(const vString& font);
  bool ConditionPassThrough() const;
  const frameLevelStyle& LevelStyle(const vString& tag) const;
  // The anchor ("AUTOTAG") of a body paragraph with Unique `unique`: the number itself the
  // first time the page meets it, then the number, "-" and the count, so that every anchor of a
  // page is unique (MIF files repeat Uniques, and a paragraph without one counts as 0). Links
  // name the number alone and so land on the first paragraph of the page that carries it.
  // The text stays valid until the next call.
  const std::string& PageAnchor(std::int32_t unique);
  std::string anchor_;
  // Appends the "X-Ref End" macro when a cross-reference is open: each XRefEnd closes the one
  // cross-reference its XRef opened, and no other.
  void EndOpenXRef();
  // Web images: set up from the template's options; the file a page shows for the graphic
  // imported from `path`, whose name by the older rule is `fallback`.
  void StartImages();
  vFile PageImage(const vString& path, const vFile& fallback);
  // Resolves a link target through the split table into "LINKFILE" and "LINKTAG".
  void ResolveLink(const vFile& target, const vString& tag, bool keepTagWhenUnknown);

  // Split-off files: the NewFiles entry of the file's external files, its item names, and the
  // output file of a named item (null when the table has none).
  const kdtExternFiles_Entry* ExternEntry(int kind) const;
  const vFile* OutputFileOf(const kdtFile& file, int kind, std::string_view name) const;
  vString ListName(int n) const;
  int ListCount() const;
  void StartOutputFiles();
  // Closes every open level of `levels`, appending the closing texts to `into`.
  void CloseLevels(frameLevels& levels, vString& into);
  // The same for the body's levels, into the body.
  void CloseBodyLevels();
  void CutBeforeNewFile();
  bool WriteOutput(const vFile& file, const framePageText& text);
  // Renames every pending page over the older one, or, after a page failed, none.
  void CommitPages();

  // Whether the current line produces output: body text, and the text of tables and footnotes
  // that the template writes.
  bool Writing() const { return inBody_ || writingApart_; }
  // A paragraph of a table or a footnote: through its own paragraph style, into the cell, title
  // or note it belongs to, with an anchor unique among all such paragraphs of the document.
  void ParagraphApart();
  // Resolves the current table's style (by its Unique when known) once per table.
  void TableStyleOnce();
  // Appends the tables anchored in the paragraph just written, with their anchors.
  void PlaceAnchoredTables();
  // At the end of the document: the tables the body never anchored after reading them.
  void PlaceUnanchoredTables();
  // Hands the page's footnotes to the page macro ("FOOTNOTES") and starts the next page's.
  void TakePageNotes();
  // The text a variable's definition gives, or empty for a page-dependent one.
  vString VariableText(const vString& name);
  vString ApartAnchor(std::int32_t unique);

  int generate_ = 0;
  int softHyphenPending_ = 0;
  vString runText_, paragraphText_, paragraphContent_;
  framePageBody fileBody_;
  // The element being expanded and its content, during ExpandMacro (during ExpandPage, the
  // body instead).
  const vString* elementContent_ = nullptr;
  const framePageBody* elementBody_ = nullptr;
  const vString* elementName_ = nullptr;
  vString xrefSourceTag_;
  // Cross-references for the web (WebXRefs): the document's formats by name, and the format,
  // target and printed text of the open cross-reference whose text is written from its format.
  bool webXRefsOn_ = false, xrefWeb_ = false;
  // Margin text (MarginText): the flow being read has no tag and does not autoconnect.
  // Text in graphics (GraphicText): the text lines of each frame by frame ID.
  bool graphicTextOn_ = false;
  bool blankAfterLabels_ = false;  // a frame's labels were written: a word after them needs a blank
  std::unordered_map<int, std::vector<vString>> frameTextLines_;
  bool marginTextOn_ = false, flowTagged_ = false, flowAutoConnects_ = false, mainFlowSeen_ = false;
  std::shared_ptr<const frameMarginText> margin_;  // the scan's margin flows and their places
  std::unordered_map<std::string, vString> xrefFormats_;
  vString xrefName_, xrefDefinition_, xrefSourceText_, xrefPrinted_, xrefMapped_;
  // The scan's texts of the paragraphs that hold Cross-Ref markers (frameWebXRef.h).
  std::shared_ptr<const vHash> xrefMarkerTargets_;
  std::size_t jumpStart_ = 0;  // where the pending jump's macro output starts in the run text
  bool xrefOpen_ = false;      // an XRef's macro is written and its XRefEnd not yet met
  // A cross-reference rebuilt at its XRefEnd stays in the run it began in: the format of that
  // run while character formats change inside it (empty when none changed).
  std::optional<vString> xrefRunTag_;
  frameLevels levels_;
  std::map<std::string, vFile> fileBuiltins_;
  std::unordered_map<std::string, vString> formattedFiles_;  // FormatFile's answers by key
  std::string formatKey_;
  bool linkCleared_ = false;  // LINKFILE holds the empty link since the last marker
  // Lookups by the text of a vString, without making a std::string of it.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
  };
  std::unordered_map<std::string, vString, IdHash, std::equal_to<>> textBuiltins_;
  // The built-ins every paragraph sets, and setting one by name.
  vString* autoTag_ = nullptr;
  vString* pgfNumber_ = nullptr;
  void SetTextBuiltin(const vString& name, std::string_view value);
  vString* lastSetBuiltin_ = nullptr;
  vString lastSetBuiltinName_;
  // The template's user macros (null when there are none), and the plans of the macro texts
  // met so far by their text, empty for a text that is not plain.
  const kdtTextHash* userMacros_ = nullptr;
  using MacroPlans =
      std::unordered_map<std::string, std::optional<kdtMacroPlan>, IdHash, std::equal_to<>>;
  MacroPlans macroPlans_;
  const MacroPlans::value_type* recentPlans_[4] = {};  // the plans used last
  std::size_t nextRecentPlan_ = 0;
  const kdtMacroPlan* MacroPlan(const vString& macro);
  std::unordered_map<std::string, vString, IdHash, std::equal_to<>> catalogFonts_;
  std::unordered_map<int, vString> frameImages_;
  vIntCounts pageAnchors_;  // Unique -> paragraphs of the page with it
  std::unordered_map<int, int> frameUniques_, tableUniques_;
  std::shared_ptr<frameFileSplit> split_;
  std::unique_ptr<frameImages> images_;  // only when the template asks for web images
  vFile pageFolder_;

  vString lineEndings_;
  struct {
    bool known = false;
    const kdtCharMapping* mapping = nullptr;
    bool passThrough = false;
    vString text;
  } lineEnd_;  // the last answer of MappedLineEnd
  vString emptyFont_;
  // font -> the mapping of its set (none without a set), and the special characters already
  // mapped through it, by name (without and with pass-through).
  struct FontMapping {
    std::optional<kdtCharMapping> mapping;
    std::unordered_map<std::string, vString, IdHash, std::equal_to<>> symbols[2];
  };
  std::unordered_map<std::string, FontMapping, IdHash, std::equal_to<>> charMappings_;
  FontMapping* lastFontMapping_ = nullptr;
  // The last answers of CurrentFont (for the format catalogFontTag_) and CharMapping.
  const vString* catalogFont_ = nullptr;
  vString catalogFontTag_;
  const std::string* lastCharMapFont_ = nullptr;
  const kdtCharMapping* lastCharMapping_ = nullptr;
  std::unordered_map<std::string, vFile, IdHash, std::equal_to<>>
      xrefTargets_;                                                       // XRefSrcFile -> document
  // tag -> level texts
  mutable std::unordered_map<std::string, frameLevelStyle, IdHash, std::equal_to<>> levelStyles_;
  int written_ = 1;
  frameMacroErrors macroErrors_;
  frameHtmlTextReport htmlText_;
  // Pages written to the disk under their temporary names, put in place by Finish().
  std::vector<std::unique_ptr<framePageFile>> pendingPages_;
  int pagesWritten_ = 0;
  bool finished_ = false;

  // Tables: the one being read, and the finished ones until the body anchors them.
  bool writingApart_ = false;
  bool tableStyleKnown_ = false, tableOn_ = false, inCell_ = false, inTitle_ = false,
       hadTitle_ = false;
  const kdtStyle_Data* tableStyle_ = nullptr;
  vString tableStyleName_, tableFormat_;
  int tableColumns_ = 0, cellColumns_ = 1, cellRows_ = 1;
  std::unique_ptr<frameTable> table_;
  vString cellHtml_, titleHtml_, tableNotes_;
  bool cellHasText_ = false;
  frameLevels apartLevels_, noteLevels_;
  std::map<int, vString> tables_;            // table ID -> its HTML, until it is placed
  std::unordered_set<int> placedTables_;     // tables written into a page
  std::unordered_set<int> anchoredApart_;    // tables anchored outside the body text
  std::vector<int> anchoredHere_;            // tables anchored in the current paragraph
  // The anchors of table and footnote paragraphs, which body paragraphs keep clear of.
  std::unordered_set<std::string, IdHash, std::equal_to<>> apartIds_;
  vIntCounts apartUniques_;  // the Uniques of those anchors: most paragraphs have none
  // Footnotes: their texts by ID until referenced, and the notes of the page being written.
  const kdtStyle_Data* footnoteStyle_ = nullptr;
  vString footnoteStyleName_;
  int noteId_ = 0, noteCount_ = 0, bodyNoteCount_ = 0, tableNoteCount_ = 0;
  vString noteHtml_;
  std::unordered_map<int, vString> notes_;  // footnote ID -> its paragraphs, until referenced
  vString paragraphNotes_, pageNotes_;
  // The run's contents and index, when it makes them: the index markers of the body paragraph
  // being read, and those of tables and footnotes until the body refers to them (the marker
  // texts, as MIF writes them).
  std::shared_ptr<frameContents> contents_;
  std::vector<vString> indexHere_;
  std::unordered_map<int, std::vector<vString>> tableIndex_, noteIndex_;
  // What this document gives the contents and the index, handed over once its pages are in
  // place (a document that fails leaves no entries that lead to pages it never wrote).
  std::vector<frameContentsHeading> headings_;
  std::vector<std::pair<std::vector<frameIndexEntry>, frameIndexPlace>> indexEntries_;
  void NoteIndexMarker();
  // Moves the index markers of a table or footnote to the text that refers to it.
  void MoveIndexMarkers(std::unordered_map<int, std::vector<vString>>& from, int id);
  // Hands the body paragraph just written (with `style`, null when it wrote nothing) to the
  // contents and the index.
  void NoteContents(const kdtStyle_Data* style);
  // Variables: name -> definition, when the template writes them.
  bool variablesOn_ = false;
  std::unordered_map<std::string, vString> variables_;
};

#endif  // DOCWEAVE_PASSES_FRAMECONVERTPASS_H_
