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
#include <string>
#include <unordered_map>

#include "passes/frameFileSplit.h"
#include "passes/frameLevels.h"
#include "passes/framePassBase.h"

class kdtCharMapSet;
class kdtExternFile_Data;
class kdtExternFiles_Entry;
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

  const vFile& MifFile() override;
  void Pgf_End() override;
  void Para_PgfNumString(const vString& text) override;
  void Para_End() override;
  void ConditionCatalog_Condition(const vString&, int) override {}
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
  void Unconditional() override {}
  void BookComponent_FileName(const vString&) override {}
  void Conditional_End() override {}
  void XRef_SrcText(const vString& text) override;
  void XRef_SrcFile(const vString& file) override;
  void XRef_End() override {}
  void XRefEnd() override;
  void TextFlow_End() override {}

  // ---- operations shared with the output-file side
  // Expands `macro` (line feeds first replaced by the template's LineEndings) for the element
  // `name` with `content`; `generate` allows "@EXECUTE" ("Foundry" only).
  vString ExpandMacro(const vString& name, const vString& content, const vString& macro,
                      int generate);
  // Whether files of external kind `kind` are written.
  int IsGenerated(int kind) const;
  // Updates the split-off file built-ins for piece `n`.
  void SetNewFileVars(int n);
  // "NewFiles": expands (and, when generated, writes) split-off file `name` with body `text`.
  // "Tables", "AnchoredFrames": replaces `text` by the expansion for the named table or frame.
  void WriteExternFile(const vString& name, int kind, vString& text);
  // The predicted first output file of a document the split table does not know, relative
  // to the document being converted.
  vFile DocumentOutputFile(const vFile& document) const;
  // "Foundry": the PostScript and MIF files of tables and frames.
  void GenerateExternFiles();

  // ---- built-ins, for the macro callback and for tests
  const vString* TextBuiltin(std::string_view name) const;
  const vFile* FileBuiltin(std::string_view name) const;

 private:
  static void MacroCallback(int kind, const vString& name, const vSlist& arguments, vString& output,
                            void* self);
  void Callback(int kind, const vString& name, const vSlist& arguments, vString& output);

  // Ends the character run before a Font naming `newTag` (empty at the end of a paragraph): the
  // run text goes to the paragraph content, wrapped in its format's macro unless the paragraph's
  // Options are 0. A Font naming the format in effect continues the run instead.
  void FlushRun(const vString& newTag);
  vString MapText(const vString& text, bool passThrough);
  vString MapChar(const vString& keyword, bool passThrough);
  vString CurrentFont();
  const kdtCharMapSet* CurrentCharMapSet();
  bool ConditionPassThrough() const;
  frameLevelStyle LevelStyle(const vString& tag) const;
  // The anchor ("AUTOTAG") of a body paragraph with Unique `unique`: the number itself the
  // first time the page meets it, then the number, "-" and the count, so that every anchor of a
  // page is unique (MIF files repeat Uniques, and a paragraph without one counts as 0). Links
  // name the number alone and so land on the first paragraph of the page that carries it.
  vString PageAnchor(std::int32_t unique);
  // Appends the "X-Ref End" macro when a cross-reference is open: each XRefEnd closes the one
  // cross-reference its XRef opened, and no other.
  void EndOpenXRef();
  // Resolves a link target through the split table into "LINKFILE" and "LINKTAG".
  void ResolveLink(const vFile& target, const vString& tag, bool keepTagWhenUnknown);

  // Split-off files: the NewFiles entry of the file's external files, its item names, and the
  // output file of a named item (null when the table has none).
  const kdtExternFiles_Entry* ExternEntry(int kind) const;
  const vFile* OutputFileOf(const kdtFile& file, int kind, std::string_view name) const;
  vString ListName(int n) const;
  int ListCount() const;
  void StartOutputFiles();
  void CloseLevels();
  void CutBeforeNewFile();
  bool WriteOutput(const vFile& file, const vString& text);

  int generate_ = 0;
  int softHyphenPending_ = 0;
  vString runText_, paragraphText_, paragraphContent_, fileBody_;
  vString elementContent_, elementName_;
  vString xrefSourceTag_;
  std::size_t jumpStart_ = 0;  // where the pending jump's macro output starts in the run text
  bool xrefOpen_ = false;      // an XRef's macro is written and its XRefEnd not yet met
  frameLevels levels_;
  std::map<std::string, vFile> fileBuiltins_;
  std::unordered_map<std::string, vString> textBuiltins_;
  std::unordered_map<std::string, vString> catalogFonts_;
  std::unordered_map<int, vString> frameImages_;
  std::unordered_map<int, int> frameUniques_, tableUniques_;
  std::unordered_map<std::int32_t, int> pageAnchors_;  // Unique -> paragraphs of the page with it
  std::shared_ptr<frameFileSplit> split_;

  vString lineEndings_;
  vString emptyFont_;
  std::unordered_map<std::string, const kdtCharMapSet*> charMapSets_;     // font -> set
  mutable std::unordered_map<std::string, frameLevelStyle> levelStyles_;  // tag -> level texts
  int written_ = 1;
  bool finished_ = false;
};

#endif  // DOCWEAVE_PASSES_FRAMECONVERTPASS_H_
