// frameScanPass: the first pass over a document's MIF file. It writes nothing; it records for
// the template's file entry which paragraph, character, marker and font styles the body text
// uses (and how often each paragraph style occurs), which conditions are used and shown, which
// tables and anchored frames the body refers to and in which forms they can be made, which
// other documents its links point to, and the split table that tells for every link key into
// which output file it falls. Its end hands the results to the file entry.
#ifndef DOCWEAVE_PASSES_FRAMESCANPASS_H_
#define DOCWEAVE_PASSES_FRAMESCANPASS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "passes/frameFileSplit.h"
#include "passes/frameInferStyles.h"
#include "passes/frameMarginText.h"
#include "passes/framePassBase.h"

class kdtNameTypeList;
class vSlist;

class frameScanPass : public framePassBase {
 public:
  // Form names of tables and anchored frames.
  static constexpr const char* kPostScript = "PostScript";
  static constexpr const char* kMifFile = "MIF File";
  static constexpr const char* kFileReference = "File Reference";

  // Resets the entry's scan results and the split table ("Vintner"), and registers the
  // document itself under the empty key. `secondRun` matters only in "Foundry".
  frameScanPass(kdtFileSet& fileSet, int fileIndex, int secondRun = 0);
  // Finish(), unless it already ran.
  ~frameScanPass() override;

  // The end of the scan: hands the results to the entry, runs the template's after-scan
  // upkeep, clears the entry's scan-needed flag and logs the results. Runs once.
  void Finish();

  const vFile& MifFile() override;
  void Pgf_End() override;
  void Para_End() override;
  void ConditionCatalog_Condition(const vString& tag, int state) override;
  void ParaLine_AFrame(const vInt* id) override;
  void ParaLine_ATbl(const vInt* id) override;
  void ParaLine_End() override;
  void Font_End() override;
  void Frame_Unique(const vInt* id, const vInt* unique) override;
  void Tbl_Unique(const vInt* id, const vInt* unique) override;
  void ImportObject_FileDI(const vString& path, const vInt* id, const vInt* unique) override;
  void Marker_End() override;
  void Conditional_End() override;
  void XRef_SrcText(const vString& text) override;
  void XRef_SrcFile(const vString& file) override;
  void XRef_End() override;
  void XRefEnd() override;
  // Margin text (MarginText): the layout of body pages and flows, for frameMarginText.
  void NoteTextRect(const vInt* id) override;
  void TextRect_BRect(double left, double top, double width, double height) override;
  void TextFlow_Tag(const vString& tag) override { flowMain_ = flowMain_ || !tag.empty(); }
  void TextFlow_AutoConnect(bool autoConnect) override { flowMain_ = flowMain_ || autoConnect; }
  void TextFlow_End() override { flowMain_ = false; }
  void ParaLine_String(const vString& text) override;
  void ParaLine_Char(int code, const vString& keyword) override;
  void ParaLine_FNote(const vInt*) override { MarginHoldsMore(); }
  void ParaLine_Variable(const vString&) override { MarginHoldsMore(); }

  // Its own counts are complete only at its end: until then inference measures the body text by
  // the catalog alone (which decides nothing the scan records: inferred styles split no file).
  std::map<std::string, int, std::less<>> InferenceCounts() const override { return {}; }

  // The split table this scan fills (the template's "FileSet SplitInfo" record).
  const frameFileSplit& split() const { return *split_; }

 private:
  // Registers `key` with the current paragraph's file number and unique number.
  void RegisterHere(const vString& key);
  // A link key of the text the parser is in: body text registers it at once; a table's text
  // keeps it, with its paragraph's unique number, until the body anchors the table.
  void Keep(const vString& key, bool ofParagraph = false);
  // Whether the current line's styles and fonts count as used: body text, and the text of tables
  // and footnotes.
  bool CountsStyles() const;
  void Register(const vString& key, int fileNumber, int tag);
  void Register(const vString& key, int fileNumber, const vString& tag);
  // The text of the file number registered last: most keys share it.
  int fileNumber_ = 0;
  vString fileNumberText_;
  void AddMarkerStyle(const vString& name);
  // Records in the scan record what inference makes of the document's formats (InferMappings,
  // InferCharacters), inferred headings raised where the text would skip a level.
  void RecordInferences();
  void AddLinkDependency(const vFile& target);
  void AddForm(std::map<int, std::shared_ptr<kdtNameTypeList>>& forms, int id, int unique,
               const char* form);
  // An ordered list without duplicates, as a list and the set of its members.
  struct OrderedIds {
    std::vector<int> order;
    std::unordered_set<int> held;
    void Add(int id) {
      if (held.insert(id).second) order.push_back(id);
    }
  };

  vString xrefSourceTag_;
  std::map<int, int> frameParagraph_;
  std::map<int, int> frameFile_;
  std::map<int, std::vector<vString>> frameLinks_;
  struct TableKey {
    vString key;
    std::int32_t paragraph;
    bool ofParagraph;  // the paragraph's own key: a Unique that MIF repeats keeps its first place
  };
  std::map<int, std::vector<TableKey>> tableKeys_;  // table ID -> link keys of its text
  std::map<int, std::int32_t> tableUniques_;        // table ID -> its Unique (the first)
  // A set of names, and the one named last: most lines repeat the names of the line before.
  struct NameSet {
    std::set<std::string, std::less<>> names;
    const std::string* last = nullptr;
    void Add(std::string_view name);
  };
  NameSet paragraphStyles_, characterStyles_, fonts_, usedConditions_;
  std::map<std::string, int> conditionCatalog_;
  std::unordered_set<std::int32_t> registeredParagraphs_;  // Uniques of body paragraphs so far
  OrderedIds referencedFrames_, referencedTables_;
  std::map<int, std::shared_ptr<kdtNameTypeList>> frameForms_, tableForms_;
  std::shared_ptr<frameFileSplit> split_;
  frameHash_vIntAndvString* documentKeys_ = nullptr;  // the document's table in split_
  std::shared_ptr<vSlist> linkDepend_;
  // Output file number and format of each body paragraph (runs of one format kept once), for
  // the nesting of inferred headings.
  frameBodySequence bodySequence_;
  // Words of the body paragraphs of each format, and of the paragraph being read: running text
  // makes no heading by its looks.
  std::map<std::string, int, std::less<>> bodyWords_;
  // What the end of a body paragraph needs of its format, found once per format: whether its
  // style is a heading, its entries in the paragraph counts (of countedIn_, to which the scan
  // only adds, so the entries stay where they are) and in bodyWords_.
  struct BodyFormat {
    bool heading = false;
    vInt* count = nullptr;
    int* words = nullptr;
    int sequenceTag = 0;  // its index in bodySequence_.tags
  };
  const vHash* countedIn_ = nullptr;
  std::map<std::string, BodyFormat, std::less<>> formats_;
  // The format of the last body paragraph: most paragraphs follow one of their own format.
  const std::pair<const std::string, BodyFormat>* lastFormat_ = nullptr;
  int paraWords_ = 0;
  bool inWord_ = false;
  bool inferMappings_ = false;  // the template's InferMappings, read once
  bool finished_ = false;
  // Margin text: the record the convert pass places margin notes by, when the template asks.
  std::shared_ptr<frameMarginText> margin_;
  bool flowMain_ = false;  // the flow being read has a tag or autoconnects
  int lastRect_ = 0;       // the ID of the TextRect being read
  // A line of the flow paragraph being read in a body rectangle, and its text when the flow
  // may be a margin flow.
  bool InFlowBody() const;
  // Whether the text being read goes to the margin record (so its pieces are worth making).
  bool TakesMarginText() const { return margin_ && !flowMain_ && InFlowBody(); }
  void MarginText(frameMarginText::Piece piece);
  void MarginHoldsMore();
  // Cross-references for the web: the text of each paragraph that holds Cross-Ref markers.
  std::shared_ptr<vHash> xrefMarkerTargets_;
  vString paraText_;                   // the Strings of the paragraph being read
  bool paraTextWhole_ = true;          // no character of it is missing from paraText_
  std::vector<vString> paraXRefMarkers_;  // the Cross-Ref markers in it
};

// The words that start in `text` (runs of bytes other than blanks and tabs). `inWord` says
// whether the text before it ended inside a word, and is set to whether this one does.
int frameCountWords(std::string_view text, bool& inWord);

#endif  // DOCWEAVE_PASSES_FRAMESCANPASS_H_
