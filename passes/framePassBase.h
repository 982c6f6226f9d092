// framePassBase: the pass base of the scan and the convert pass, on the parser's callback
// interface framePass. It binds a pass to one file entry of the template, finds or creates the
// run-time records the passes share through the template, and keeps the parse context the MIF
// parser reports: which statement, page, text rectangle, paragraph, font, marker, condition,
// cross-reference, frame and table the parser is in. On it it decides whether a line is body text
// or frame text, which output file the current paragraph goes to, and what a marker is (type names,
// hypertext commands, link targets).
#ifndef DOCWEAVE_PASSES_FRAMEPASSBASE_H_
#define DOCWEAVE_PASSES_FRAMEPASSBASE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mif/framePass.h"
#include "passes/frameInferStyles.h"
#include "passes/frameTextRects.h"
#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vString.h"

class kdtFileSet;
class kdtFile;
class kdtStyle_Data;
class frameHostCommand;

// The keys of the run-time records (template and file entry dictionaries, never stored).
inline constexpr const char* frameLastErrorKey = "FileSet LastErrorMessage";
inline constexpr const char* frameCommandKey = "FileSet Command";
inline constexpr const char* frameSplitInfoKey = "FileSet SplitInfo";
inline constexpr const char* frameLinkDependKey = "File LinkDependInfo";
inline constexpr const char* frameUniqueByFrameKey = "File UniqueByFrame";
inline constexpr const char* frameUniqueByTblKey = "File UniqueByTbl";
// The one folder (a vFile) that every page of the run goes to, when the user named one; absent,
// each document's pages lie beside it.
inline constexpr const char* frameOutputFolderKey = "FileSet OutputFolder";

// The "Options" bits of a paragraph style the passes test.
enum : int {
  frameOptionJoinHyphen = 1,  // a soft hyphen at a line end joins the word halves
  frameOptionNoLineEnd = 2,   // the end of a source line writes nothing
  frameOptionNewFile = 8,     // the paragraph starts a new output file
};

class framePassBase : public framePass {
 public:
  // Binds the pass to file entry `fileIndex` (1 and up) of `fileSet`, which must outlive it.
  framePassBase(kdtFileSet& fileSet, int fileIndex);
  ~framePassBase() override;
  framePassBase(const framePassBase&) = delete;
  framePassBase& operator=(const framePassBase&) = delete;

  // Non-zero when the pass may be run (the driver parses only then).
  int ok() const { return ok_; }

  // ---- parse context the parser records (a missing number counts as 0)
  void SetStatement(int code) override;
  void SetPageType(int value) override { pageType_ = value; }
  void SetPgfTag(const vString& tag) override;
  void SetCatalogPgfTag(const vString& tag) override { SetPgfTag(tag); }
  // The catalogs' formats, for inference (InferMappings, InferCharacters).
  void PgfCatalog_Format(const frameMifFormat& format) override { pgfCatalog_.push_back(format); }
  void FontCatalog_Format(const frameMifFormat& format) override;
  void SetPgfFontFamily(const vString& name) override { Hold(pgfFontFamily_, name); }
  void SetParaUnique(const vInt* n) override { paraUnique_ = Value(n); }
  // After a Para: a body paragraph of a new-file style advances the new-file count; the
  // paragraph-level font values are cleared.
  void EndPara() override;
  // The line's rectangle decides whether it is body text, frame text or neither.
  void SetLineTextRect(const vInt* id) override;
  // After a String or a Char of a ParaLine: ends a pending jump, whose link text it was.
  void AfterString() override { EndPendingJump(); }
  void AfterChar() override { EndPendingJump(); }
  void SetFontTag(const vString& tag) override;
  void SetFontFamily(const vString& name) override { Hold(fontFamily_, name); }
  void SetMarkerType(const vInt* n) override;
  // Records the text and classifies hypertext and X-Ref markers by it. A jump still waiting
  // for its link text ends before another jump starts: links do not nest.
  void SetMarkerText(const vString& text) override;
  void SetMarkerUnique(const vInt* n) override { markerUnique_ = Value(n); }
  void SetConditionTag(const vString& tag) override { Hold(conditionTag_, tag); }
  void ClearConditionTag() override { conditionTag_ = vString(); }
  void SetXRefUnique(const vInt* n) override { xrefUnique_ = Value(n); }
  void SetFrameId(const vInt* n) override { frameId_ = Value(n); }
  void SetTblId(const vInt* n) override { tblId_ = Value(n); }
  void NoteTextRect(const vInt* id) override {
    rects_.Note(statement_, pageType_, Value(id), frameId_);
  }

  // ---- tables and footnote texts. Their lines lie in no text rectangle: they are neither body
  // nor frame text while the parser is inside them, and a pass that writes them asks inTable()
  // and inNote(). A footnote may sit in a table cell; both then hold.
  void Tbl_Begin() override;
  void Tbl_End() override;
  void FNote_Begin() override;
  void FNote_End() override;
  int inTable() const { return inTable_; }
  // Where the parser is among the document's top-level TextFlows and Pages (1 for the first,
  // 0 before it), and the number of the paragraph of a flow (not of its footnotes) being read
  // among all such paragraphs (0 for the first): what the passes name flows and paragraphs by.
  int flowNumber() const { return flowNumber_; }
  int pageNumber() const { return pageNumber_; }
  int flowParagraph() const { return flowParagraph_; }
  int inNote() const { return inNote_; }

  // ---- shared by the passes
  // The number of the output file the current paragraph goes to: text before the first
  // new-file paragraph goes to 0, and a new-file paragraph belongs to the file it opens.
  int NewFileNumber() const;
  // Splits a hypertext command into its target document and tag.
  static void ParseLinkTarget(const vString& text, vString* file, vString* tag);
  // A record of the template's (or the entry's) run-time dictionary, created empty when absent
  // or of another class.
  template <class T>
  static std::shared_ptr<T> Record(vHash& dictionary, const char* key);

  // ---- context, for the passes and for tests
  int statement() const { return statement_; }
  int inBody() const { return inBody_; }
  int inFrame() const { return inFrame_; }
  int newFileCount() const { return newFileCount_; }
  int frameId() const { return frameId_; }
  const vString& markerType() const { return markerType_; }
  const vString& markerText() const { return markerText_; }
  int hypertextPending() const { return hypertextPending_; }

  // The value of a number the parser hands over, 0 for a missing one.
  static std::int32_t Value(const vInt* n) { return n ? n->value() : 0; }

 protected:
  // The Options of the style the paragraph tag `tag` resolves to (0 when there is none).
  int ParagraphOptions(const vString& tag) const;
  // Whether the paragraph format's style was chosen by inference (InferMappings).
  bool IsInferredStyle(std::string_view tag) const;
  // Whether a template option (a token of the Options record) is on.
  bool OptionOn(int token) const;
  // What inference makes of the document's paragraph formats, with `counts` the body paragraphs
  // of each format; the formats the template names itself are left out.
  frameInferences InferParagraphs(
      const std::map<std::string, int, std::less<>>& counts,
      const std::map<std::string, int, std::less<>>* words = nullptr) const;
  // The same for the character formats of the FontCatalog.
  frameInferences InferCharacters() const;
  // The paragraph counts inference measures the body text by: the scan record's (the scan
  // pass, which fills them as it goes, has none until its end).
  virtual std::map<std::string, int, std::less<>> InferenceCounts() const;
  // The style a paragraph tag, character tag or marker type (`kind` Paragraphs, Characters or
  // Markers) resolves to, and its resolved name in `*resolved`; null when the kind has no
  // style. Each name is resolved once per pass: the template does not change during a pass.
  const kdtStyle_Data* Style(int kind, std::string_view name, vString* resolved) const;
  // The "Tables" style the table with Unique `unique` resolves to, its resolved name in
  // `*resolved`; null when the kind has no style.
  const kdtStyle_Data* TableStyle(std::int32_t unique, vString* resolved) const;
  // Whether a table of `style` is written as an HTML table: its Title, Row, Cell or Notes macro
  // is not empty. A template without them converts tables as before (not at all).
  static bool WritesTable(const kdtStyle_Data* style);
  // The "Footnote" marker style, when it writes footnotes (its Notes macro is not empty).
  const kdtStyle_Data* FootnoteStyle(vString* resolved) const;
  // The entry's original document.
  const vFile& Document() const;
  // The file index of `document` among entries 1 and up, or 0 when none holds it.
  int DocumentIndex(const vFile& document) const;
  // The document a link names, by the file of a hypertext command (a name relative to the
  // entry's document) or by a cross-reference's source file (a device-independent path): the
  // entry's document when the file is empty. Both passes resolve targets here, so that the keys
  // the scan registers are the ones the convert pass looks up.
  vFile HypertextTarget(const vString& file) const;
  vFile XRefTarget(const vString& file) const;
  // In a book run, a target that names a component by another path (the author's) is that
  // component's document; any other target stands as it is.
  vFile InRun(const vFile& target) const;
  // "Foundry": the host application writes the entry's intermediate MIF file from its
  // document; through the condition filter, from the MIF file with hidden conditions removed.
  // Each returns the new ok value and leaves the reason of a failure in LastError().
  int IntermediateFromDocument();
  int IntermediateThroughConditions();
  // The file the host writes the entry's intermediate MIF file to: a temporary file of ours in
  // place of the user's document; null (the reason in LastError()) when none can be made.
  vFile* IntermediateDestination();

  // Ends a jump that still waits for its link text (a "Hyper End" through Marker_End), so that
  // no link stays open past the end of its paragraph or into the next jump.
  void EndPendingJump();

  void SetOk(int ok) { ok_ = ok; }
  // The template's "FileSet LastErrorMessage" record.
  vString& LastError() { return *lastError_; }

  kdtFileSet& fileSet_;
  kdtFile* entry_;
  int fileIndex_;
  int statement_ = 0;
  int pageType_ = 0;
  int ok_ = 1;
  int inBody_ = 0;
  int inFrame_ = 0;
  int newFileCount_ = 0;
  std::int32_t markerUnique_ = 0, paraUnique_ = 0, xrefUnique_ = 0, frameId_ = 0, tblId_ = 0,
               lineTextRect_ = 0;
  vString pgfTag_, fontTag_, markerType_, markerText_, conditionTag_, fontFamily_, pgfFontFamily_;
  std::shared_ptr<vString> lastError_;
  vHash documentIndex_;                        // original document (vFile) -> vInt file index
  std::shared_ptr<frameHostCommand> command_;  // "Foundry" host automation record
  std::shared_ptr<vHash> uniqueByFrame_;       // frame Unique (vInt) -> frame ID (vInt)
  std::shared_ptr<vHash> uniqueByTbl_;         // table Unique (vInt) -> TblID (vInt)
  frameTextRects rects_;
  int hypertextPending_ = 0;
  int tagKnown_ = 0;
  int inTable_ = 0;
  int inNote_ = 0;
  int flowNumber_ = 0, pageNumber_ = 0, flowParagraph_ = 0;

 private:
  // Sets a context field to the parser's value by copying the text into the field's own
  // buffer: the parser refills its value buffer at the next token and keeps it unshared.
  static void Hold(vString& field, const vString& value);
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  struct ResolvedStyle {
    vString name;
    const kdtStyle_Data* style = nullptr;
    int options = 0;
    bool inferred = false;  // chosen by inference (InferMappings, InferCharacters)
  };
  using StyleCache = std::unordered_map<std::string, ResolvedStyle, TextHash, std::equal_to<>>;
  const ResolvedStyle& Resolve(int kind, std::string_view name) const;

  mutable StyleCache styles_[3];  // Paragraphs, Characters, Markers
  // The entry each cache answered last: the same format is asked for many times in a row.
  mutable const StyleCache::value_type* lastStyle_[3] = {};
  std::vector<frameMifFormat> pgfCatalog_;                          // the PgfCatalog, in order
  std::map<std::string, frameMifFormat, std::less<>> fontCatalog_;  // the FontCatalog by FTag
  // The paragraph formats' inferred styles: the scan record's when the scan made one, else
  // worked out once from the catalog.
  const frameInferences& InferredParagraphs() const;
  mutable std::optional<frameInferences> inferredParagraphs_;
  // The body and frame flags outside the table or footnote the parser is in.
  struct Outside {
    int inBody, inFrame;
  };
  std::vector<Outside> outside_;
  void SetApart();
  void EndApart();
};

template <class T>
std::shared_ptr<T> framePassBase::Record(vHash& dictionary, const char* key) {
  vString name(key);
  if (auto found = std::dynamic_pointer_cast<T>(dictionary.findShared(name))) return found;
  auto made = std::make_shared<T>();
  dictionary.insertOrAssign(std::make_shared<vString>(name), made);
  return made;
}

#endif  // DOCWEAVE_PASSES_FRAMEPASSBASE_H_
