// frameMif: the recursive-descent statement parser over frameMifscan's tokens. It knows the
// nesting of the MIF statements the passes use, checks each argument's kind, converts arguments
// to values and calls the pass (framePass) back in document order. It knows nothing of HTML.
#ifndef DOCWEAVE_MIF_FRAMEMIF_H_
#define DOCWEAVE_MIF_FRAMEMIF_H_

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mif/frameMifDiagnostics.h"
#include "mif/frameMifFormat.h"
#include "mif/frameMifTokenPipe.h"
#include "mif/framePass.h"
#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vString.h"

class frameMifScanner;
class kdtFileSet;

class frameMif {
 public:
  // Builds the pass for a file index of the owner; the pass framework supplies it.
  using PassFactory = std::function<std::unique_ptr<framePass>(kdtFileSet* owner, int index)>;

  explicit frameMif(kdtFileSet* owner = nullptr) : owner_(owner) {}

  // Inputs from this size on are scanned on a thread of their own, ahead of the parser.
  static constexpr std::uint64_t kThreadedScanBytes = 256 * 1024;

  kdtFileSet* owner() const { return owner_; }

  // Parses the pass's MIF file, calling the pass back. 1 when the file was parsed (syntax
  // errors included: they are reported and parsing goes on), 0 when the file check fails.
  int ScanMIF(framePass& pass);
  // The same over bytes held in memory, without asking the pass for its file (tests, fuzzing,
  // benchmarks). Returns 1.
  int ScanMIFText(framePass& pass, std::string text);

  // One driver step: asserts "SomeSelected!=0", builds the pass for `index`, parses when the
  // pass says it is ready (`ready`, default: always) and destroys the pass. The result of ScanMIF,
  // or 0 when the pass was not ready.
  int RunPass(int index, const PassFactory& make,
              const std::function<bool(framePass&)>& ready = nullptr);

  // After a parse: whether its input ended while a statement was still open, a skipped one
  // included (the scanner's end state), or before a statement's end code (the parser's own
  // view). Either means the file is cut short or damaged, though it was parsed.
  bool EndedInsideStatement() const { return endedInside_; }

  // After a parse: what the parser found and worked round (a ">" too many, a value that does not
  // fit, a statement with extra or missing arguments), in file order.
  const std::vector<frameMifWarning>& Warnings() const { return warnings_; }
  // After a parse: why the file could not be read to its end (empty when it could), without
  // the file's name: "cannot be read past line 12: ...".
  const std::string& Failure() const { return failure_; }

  // Parser messages go to the error log and also to `also` when set.
  void SetMessageStream(std::ostream* also) { messages_ = also; }

 private:
  // Parses the input just opened (`size` bytes); closes what is left open above `depth` files.
  int Parse(int depth, std::uint64_t size);
  // Warns when the file lacks the end comment of its type.
  void CheckEndComment();
  int Next();
  // Warns of the scanner's unbalanced ">"s not yet warned of (kept out of Next's path).
  [[gnu::noinline]] void WarnStrays();
  // "ERROR: " + token line + text (or the text alone) to the error log and the message stream.
  void Message(const std::string& text, bool located = true);
  void Unexpected();
  void Warn(const std::string& text);
  // The lookahead token as found in the text, and a keyword code as "<Name>".
  std::string Found() const;
  std::string In(int keyword) const;
  void SkipExtraArguments(int keyword);
  // At file level: when the scanner opened a statement again, makes its code the lookahead and
  // holds the token read for the statement's handler.
  bool TakeReopened();
  int Finish();
  // A string's text (empty when there is none) and a fixed-point number's text (empty when
  // there is none), both in value_: valid until the next value is read.
  const vString& ReadString();
  const vString& ReadFixed();
  std::optional<vInt> ReadInt();
  // The value code; the word as read goes to `word` when given.
  int ReadValue(bool isChar = false, vString* word = nullptr);

  int BookBody();
  int DocumentBody();
  int BookComponent();
  int ConditionCatalog();
  int Condition();
  int PgfCatalog();
  // `format` (null in a Para) receives the properties of a catalog format.
  int Pgf(frameMifFormat* format = nullptr);
  int PgfFont(frameMifFormat* format);
  // Reads the font property statement at the current token (FFamily, FAngle, FWeight, FSize,
  // FPosition, FUnderlining) into `format` (when given), the family also to the pass; false for
  // any other.
  bool FontProperty(frameMifFormat* format, bool ofParagraph);
  int TextFlow();
  int Notes();
  int FNote();
  int Para();
  int ParaLine();
  int Conditional();
  int Marker();
  int Variable();
  int XRef();
  int Font(frameMifFormat* format = nullptr);
  int FontCatalog();
  int Tbls();
  int Tbl();
  int TblFormat();
  int TblTitle();
  int Content();
  int Rows();
  int Row();
  int Cell();
  int AFrames();
  int Frame();
  int ImportObject(const std::optional<vInt>& frameId, const std::optional<vInt>& unique);
  int Facets(const std::optional<vInt>& frameId, const std::optional<vInt>& unique);
  int TextRect();
  int Document();
  int InitialAutoNums();
  int AutoNumSeries();
  int VariableFormats();
  int VariableFormat();
  int XRefFormats();
  int TextLine(const std::optional<vInt>& frameId);
  int XRefFormat();
  int Page();

  kdtFileSet* owner_;
  framePass* pass_ = nullptr;
  frameMifScanner* engine_ = nullptr;  // the scanner, between parses
  // What the statement handlers read their tokens from during a parse (and, after it, the state
  // at its last token): the scanner running ahead on a thread of its own.
  std::unique_ptr<frameMifTokenPipe> scanner_;
  std::ostream* messages_ = nullptr;
  vFile file_;                   // the run's MIF file, as the pass gave it
  int tok_ = 0;                  // lookahead token
  int held_ = -1;                // a token the next Next() returns before reading on
  int fileType_ = 0;             // 1 book, 2 document, 0 neither
  std::size_t strayCloses_ = 0;  // the scanner's unbalanced ">"s already warned of
  bool endedInside_ = false;
  // The text of the value just read and of the last Char's word. Reused from token to token:
  // a pass that keeps a copy shares the text, and the next value gets a text of its own.
  vString value_;
  vString word_;
  std::vector<frameMifWarning> warnings_;
  std::string failure_;
};

#endif  // DOCWEAVE_MIF_FRAMEMIF_H_
