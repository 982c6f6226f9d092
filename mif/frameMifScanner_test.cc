// The scanner engine through its four rule sets: tokens, skipping, recovery, end states, the
// pass-through invariant of the filter scanners and the fatal conditions.
#include "mif/frameMifScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mif/frameMifCondscan.h"
#include "mif/frameMifPassscan.h"
#include "mif/frameMifPrepscan.h"
#include "mif/frameMifTokenDump.h"
#include "mif/frameMifscan.h"
#include "support/vLog.h"
#include "tests/support/vTestScratch.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tokens as "code:text", read to the end of input.
std::vector<std::string> Tokens(frameMifScanner& s, const std::string& text) {
  s.BeginText(text);
  s.BeginScanner();
  std::vector<std::string> out;
  for (int guard = 0; guard < 1000000; ++guard) {
    int code = s.GetToken();
    if (code == 0 && s.AtEnd()) break;
    if (s.Rules().filter && code == kMifBufferFull && !s.ValueWord()) {
      out.push_back("1");
      continue;
    }
    out.push_back(std::to_string(code) + ":" + std::string(s.TokenText()));
  }
  s.PassThru().clear();
  return out;
}

std::string Echo(frameMifScanner& s, const std::string& text) {
  s.BeginText(text);
  s.BeginScanner();
  std::ostringstream out;
  frameMifEcho(s, out);
  return out.str();
}

const std::string kHead = "<MIFFile 7.00>\n";

// Captures what the scanners write to the trace log.
class LogCapture {
 public:
  LogCapture() { vLogRestart(path_.c_str()); }
  ~LogCapture() { vLogRestart(std::getenv("VLOG")); }
  std::string text() {
    vLog.flush();
    std::ifstream in(path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  vScratchDirectory dir_;
  std::string path_ = dir_ / "vlog.txt";
};

TEST(frameMifscan, ArgumentsAndCompoundStatements) {
  struct Case {
    std::string input;
    std::vector<std::string> tokens;
  } cases[] = {
      // The PgfTag string in a Para; its ">" gives no token.
      {kHead + "<TextFlow <Para <PgfTag `Body'>>>",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "26:<Para ", "17:<PgfTag ", "3:Body'", "4:>",
        "4:>"}},
      // Of a Pgf in a Para and a Font in a ParaLine only the tags and font families are read;
      // a catalog's Pgf gives every property.
      {kHead + "<TextFlow <Para <Pgf <PgfTag `L'> <PgfSpBefore 3.0 pt> <PgfFont <FFamily `A'>"
               " <FWeight `B'>>> <ParaLine <Font <FTag `E'> <FSize 30 pt> <FFamily `C'>>>>>"
               "<PgfCatalog <Pgf <PgfSpBefore 2.0 pt>>>",
       {"7:<MIFFile ",   "2:7.00",       "22:<TextFlow ", "26:<Para ",      "16:<Pgf ",
        "17:<PgfTag ",   "3:L'",         "19:<PgfFont ",  "47:<FFamily ",   "3:A'",
        "4:>",           "4:>",          "30:<ParaLine ", "45:<Font ",      "46:<FTag ",
        "3:E'",          "47:<FFamily ", "3:C'",          "4:>",            "4:>",
        "4:>",           "4:>",          "15:<PgfCatalog ", "16:<Pgf ",     "151:<PgfSpBefore ",
        "2:2.0",         "4:>",          "4:>"}},
      // A statement the Pgf context does not know gives no token.
      {kHead + "<PgfCatalog <Pgf <PgfTag `X'> <PgfWhatever 3 <Deep `>'>>>>",
       {"7:<MIFFile ", "2:7.00", "15:<PgfCatalog ", "16:<Pgf ", "17:<PgfTag ", "3:X'", "4:>",
        "4:>"}},
      // ">" inside a string inside a skipped statement does not end it.
      {kHead + "<Unknown `a>b>c' <TextFlow >> <TextFlow >",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "4:>"}},
      // The sign is skipped; a fraction gives two integers.
      {kHead + "<AFrames <Frame <ID -5> <ID 1.5>>>",
       {"7:<MIFFile ", "2:7.00", "71:<AFrames ", "72:<Frame ", "73:<ID ", "1:5", "73:<ID ", "1:1",
        "1:5", "4:>", "4:>"}},
      // A string cannot span lines: only the text of the quote's line is returned.
      {kHead + "<TextFlow <Para <ParaLine <String `ab\ncd'>>>>",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "26:<Para ", "30:<ParaLine ", "32:<String ",
        "3:cd'", "4:>", "4:>", "4:>"}},
      // Statements without argument need no whitespace; the others do.
      {kHead + "<TextFlow <Para <ParaLine <Unconditional><XRefEnd > <String> <StringX `a'>>>>",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "26:<Para ", "30:<ParaLine ", "14:<Unconditional",
        "43:<XRefEnd", "4:>", "4:>", "4:>"}},
      // Keywords are recognised only where their reader expects them.
      {kHead + "<PgfTag `x'> <Para <PgfTag `y'>> <String `z'>", {"7:<MIFFile ", "2:7.00"}},
      // "#" starts a comment outside strings only.
      {kHead + "# <TextFlow\n<TextFlow <TFTag `a#b'> # >\n>",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "23:<TFTag ", "3:a#b'", "4:>"}},
      // Values, and the MIF version of recent files.
      {"<MIFFile 2019> <TextFlow <Para <ParaLine <Char EmDash>>>>",
       {"7:<MIFFile ", "2:2019", "22:<TextFlow ", "26:<Para ", "30:<ParaLine ", "33:<Char ",
        "68:EmDash", "4:>", "4:>", "4:>"}},
      // A book.
      {"<Book 7.0>\n<BookComponent <FileName `<c\\>a.fm'> <DeriveType TOC>>",
       {"124:<Book ", "2:7.0", "106:<BookComponent ", "107:<FileName ", "3:<c\\>a.fm'",
        "109:<DeriveType ", "49:TOC", "4:>"}},
      // Raw data inside a skipped statement: "<" and ">" there do not count.
      {kHead + "<Other\n=TIFF\n&>>>\n=EndInset\n> <TextFlow >",
       {"7:<MIFFile ", "2:7.00", "22:<TextFlow ", "4:>"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(frameMifscan(), c.input), c.tokens) << c.input;
  }
}

TEST(frameMifscan, FacetsOfAnImportedObject) {
  std::string text = kHead +
                     "<AFrames <Frame <ImportObject <ImportObFileDI `<c\\>x.gif'>\n"
                     "=FrameImage\n&%v\n&\\x\n&0a1b\\\\\n=TIFF\n&zz\n=EndInset\n> <ID 4>>>";
  EXPECT_THAT(Tokens(frameMifscan(), text),
              ElementsAre("7:<MIFFile ", "2:7.00", "71:<AFrames ", "72:<Frame ",
                          "76:<ImportObject ", "78:<ImportObFileDI ", "3:<c\\>x.gif'",
                          "79:=FrameImage\n", "84:%v", "83:\\x", "84:0a1b", "82:\\\\", "81:=TIFF",
                          "84:zz", "85:=EndInset\n", "4:>", "73:<ID ", "1:4", "4:>", "4:>"));
}

TEST(frameMifscan, TokenPositions) {
  frameMifScanner& s = frameMifscan();
  s.BeginText(kHead + "<TextFlow\n  <Para <PgfTag `B'>>>");
  s.BeginScanner();
  std::vector<std::string> at;
  while (s.GetToken() != 0) {
    at.push_back(std::to_string(s.TokenLine()) + "," + std::to_string(s.TokenColumn()));
  }
  EXPECT_THAT(at, ElementsAre("1,1", "1,10", "2,1", "3,3", "3,9", "3,18", "3,21", "3,22"));
}

TEST(frameMifscan, UnknownValueWord) {
  LogCapture log;
  EXPECT_THAT(Tokens(frameMifscan(), kHead + "<PgfCatalog <Pgf <PgfAlignment Sideways> >>"),
              ElementsAre("7:<MIFFile ", "2:7.00", "15:<PgfCatalog ", "16:<Pgf ",
                          "18:<PgfAlignment ", "0:Sideways", "4:>", "4:>"));
  EXPECT_EQ(log.text(), "************ Found an unknown MIF keyword\n");
}

// A number, or nothing, where a value word belongs is an unknown word too (code 0), never
// skipped so that the reader would take the next statement for the value.
TEST(frameMifscan, ValueContextWithoutAWord) {
  LogCapture log;
  EXPECT_THAT(Tokens(frameMifscan(), kHead + "<TextFlow <Para <ParaLine <Char 99999> <Char >"
                                             " <String `x'>>>>"),
              ElementsAre("7:<MIFFile ", "2:7.00", "22:<TextFlow ", "26:<Para ", "30:<ParaLine ",
                          "33:<Char ", "0:99999", "33:<Char ", "0:", "32:<String ", "3:x'", "4:>",
                          "4:>", "4:>"));
  EXPECT_EQ(log.text(),
            "************ Found an unknown MIF keyword\n************ Found an unknown MIF keyword\n");
}

TEST(frameMifscan, EndStates) {
  struct Case {
    std::string input;
    std::string log;
  } cases[] = {
      {kHead + "<TextFlow >", ""},
      {kHead + "<Unknown <a <b", ""},  // the skip context is an accepted end
      {"<Book 7.0> <BookComponent >", ""},
      {kHead + "<TextFlow <Para <PgfTag `x'>",
       "Error: File ended while in a non-standard end state.\n       End state was 12\n"},
      {kHead + "<TextFlow <Para <ParaLine <String `abc",
       "Error: File ended while in a non-standard end state.\n       End state was 40\n"},
      {kHead + "<X `abc",
       "Error: File ended while in a non-standard end state.\n"
       "       End state was 44\n"},
      {kHead + "<X\n=TIFF\n&00\n",
       "Error: File ended while in a non-standard end state.\n"
       "       End state was 45\n"},
      {"", "Error: File ended while in a non-standard end state.\n       End state was 0\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Tokens(frameMifscan(), c.input);
    EXPECT_EQ(log.text(), c.log) << c.input;
    EXPECT_EQ(frameMifscan().GetToken(), 0);  // and keeps returning 0
    EXPECT_EQ(frameMifscan().FileDepth(), 0);
  }
}

// A document whose top-level statements the reader mostly skips: cut anywhere inside one of them,
// the input ends with a statement open, though the skip context is an accepted end state.
const std::string kSkippedDocument =
    "<MIFFile 7.00> # a small document\n"
    "<ColorCatalog\n"
    " <Color <ColorTag `Black'> <ColorCyan 0.000000>>\n"
    "> # end of ColorCatalog\n"
    "<InsetData\n"
    "=MATH\n"
    "x < y > z\n"
    "=EndInset\n"
    ">\n"
    "<Page\n"
    " <PageType BodyPage>\n"
    " <PageTag `1'>\n"
    " <PageSize 8.5\" 11.0\">\n"
    " <TextRect <ID 7> <BRect 1.0\" 1.0\" 6.5\" 9.0\">>\n"
    ">\n"
    "<TextFlow <TFTag `A'> <TFAutoConnect Yes> <TFSideheads No>\n"
    " <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello'>>>\n"
    ">\n";

struct Cut {
  const char* what;
  const char* after;  // the document is cut after the first occurrence of this text
  bool open;          // a statement is open at the cut
  bool logged;        // frameMifscan reports the end state on its logs
};

const Cut kCuts[] = {
    {"inside a top-level skipped statement", "<ColorTag `Black'>", true, false},
    {"inside a skipped string", "<ColorTag `Bla", true, true},
    {"inside a raw-data block", "=MATH\nx <", true, true},
    {"between two top-level statements", "> # end of ColorCatalog\n", false, false},
    {"inside a skipped statement in a Page", "<PageSize 8.5\"", true, false},
    {"just after a raw-data block", "=EndInset\n>", false, false},
    {"inside a skipped statement in a TextFlow", "<TFSideheads N", true, false},
    {"inside a string", "<String `Hel", true, true},
    {"after the last statement", "Hello'>>>\n>\n", false, false},
};

std::string CutDocument(const Cut& cut) {
  const std::size_t at = kSkippedDocument.find(cut.after);
  EXPECT_NE(at, std::string::npos) << cut.after;
  return kSkippedDocument.substr(0, at + std::strlen(cut.after));
}

TEST(frameMifscan, InputEndingInsideAStatementIsTold) {
  for (const Cut& cut : kCuts) {
    LogCapture log;
    frameMifScanner& s = frameMifscan();
    Tokens(s, CutDocument(cut));
    ASSERT_TRUE(s.AtEnd()) << cut.what;
    EXPECT_EQ(s.EndedInsideStatement(), cut.open) << cut.what;
    // The logs say what they always said: nothing for an end inside a skipped statement.
    if (cut.logged) {
      EXPECT_THAT(log.text(), HasSubstr("Error: File ended while in a non-standard end state.\n"))
          << cut.what;
    } else {
      EXPECT_EQ(log.text(), "") << cut.what;
    }
  }
  // Only the end tells: a new input starts clean, whatever the last one did.
  frameMifScanner& s = frameMifscan();
  Tokens(s, CutDocument(kCuts[0]));
  ASSERT_TRUE(s.EndedInsideStatement());
  s.BeginText(kSkippedDocument);
  s.BeginScanner();
  EXPECT_FALSE(s.EndedInsideStatement());
  EXPECT_EQ(s.GetToken(), mif_MIFFile);
  EXPECT_FALSE(s.EndedInsideStatement());
  while (s.GetToken() != 0 || !s.AtEnd()) {
  }
  EXPECT_FALSE(s.EndedInsideStatement());
}

TEST(frameMifFilters, InputEndingInsideAStatementIsToldAndEchoed) {
  LogCapture log;
  for (const Cut& cut : kCuts) {
    const std::string text = CutDocument(cut);
    for (frameMifScanner* s : {&frameMifCondscan(), &frameMifPassscan(), &frameMifPrepscan()}) {
      EXPECT_EQ(Echo(*s, text), text) << s->Rules().prefix << ": " << cut.what;
      EXPECT_TRUE(s->AtEnd()) << s->Rules().prefix << ": " << cut.what;
      EXPECT_EQ(s->EndedInsideStatement(), cut.open) << s->Rules().prefix << ": " << cut.what;
    }
  }
}

// At file level an unbalanced ">" is reported and dropped; the statements after it are read.
TEST(frameMifscan, UnbalancedCloseAtFileLevelIsDropped) {
  LogCapture log;
  frameMifScanner& s = frameMifscan();
  EXPECT_THAT(Tokens(s, kHead + "<TextFlow >>\n<TextFlow > <Unknown <x>>\n>"),
              ElementsAre("7:<MIFFile ", "2:7.00", "22:<TextFlow ", "4:>", "22:<TextFlow ", "4:>"));
  EXPECT_EQ(log.text(),
            "******** STACK UNDERFLOW ********\nUnbalanced <>s found at line 2\n"
            "******** STACK UNDERFLOW ********\nUnbalanced <>s found at line 4\n");
  EXPECT_THAT(s.StrayLines(), ElementsAre(2u, 4u));
  EXPECT_FALSE(s.EndedInsideStatement());
}

// A statement of a text flow's body right after that flow closed: a ">" too many closed it, and
// the scanner opens it again instead of skipping the rest of its paragraphs. A statement that
// belongs at file level ends that chance.
TEST(frameMifscan, PrematureCloseOpensTheStatementAgain) {
  LogCapture log;
  frameMifScanner& s = frameMifscan();
  s.BeginText(kHead + "<TextFlow <Para >>\n<Para >\n>\n<Page > <Para >");
  s.BeginScanner();
  std::vector<std::string> got;
  for (int code = s.GetToken(); !s.AtEnd(); code = s.GetToken()) {
    got.push_back(std::to_string(code) + (s.TakeReopened() ? "*" : ""));
  }
  EXPECT_THAT(got, ElementsAre("7", "2", "22", "26", "4", "4", "26*", "4", "4", "121", "4"));
  EXPECT_EQ(log.text(), "");
}

TEST(frameMifscan, ContextStackNeverOverflows) {
  LogCapture log;
  std::string text = kHead + "<AFrames ";
  for (int i = 0; i < 40; ++i) text += "<Frame <ID " + std::to_string(i) + "> ";
  for (int i = 0; i < 40; ++i) text += ">";
  text += "> <Tbls >";
  std::vector<std::string> tokens = Tokens(frameMifscan(), text);
  // 31 frames fit beside the AFrames entry and the last frame's ID; the rest is skipped whole.
  int frames = 0;
  for (const std::string& t : tokens) frames += t == "72:<Frame ";
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(tokens.back(), "4:>");
  EXPECT_EQ(tokens[tokens.size() - 2], "58:<Tbls ");
  EXPECT_THAT(log.text(), HasSubstr("Statement nested deeper than 32 skipped at line 2"));
  EXPECT_EQ(frameMifscan().StackDepth(), 0);
}

TEST(frameMifscan, PathologicalInputsEndCleanly) {
  std::string deep = kHead;
  for (int i = 0; i < 10000; ++i) deep += "<Frame ";
  std::string line(50 << 20, 'x');
  std::string longString = kHead + "<TextFlow <TFTag `" + std::string(3 << 20, 'y') + "'>>";
  std::string garbage;
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  for (const std::string* input : {&deep, &line, &longString, &garbage}) {
    LogCapture log;
    Tokens(frameMifscan(), *input);
    EXPECT_TRUE(frameMifscan().AtEnd());
  }
  EXPECT_THAT(Tokens(frameMifscan(), longString)[4], ::testing::SizeIs(3 + (3 << 20)));
}

TEST(frameMifscan, LexemesAcrossBlockBoundaries) {
  // Keywords, strings and numbers straddling the 64 KiB read blocks scan as if in one block.
  std::string tail = "<TextFlow <Para <PgfTag `Body'> <Unique 12345>>>";
  std::vector<std::string> expected = {"7:<MIFFile ", "2:7.00",  "22:<TextFlow ", "26:<Para ",
                                       "17:<PgfTag ", "3:Body'", "125:<Unique ",  "1:12345",
                                       "4:>",         "4:>"};
  for (std::size_t pad = 65536 - 60; pad < 65536 + 2; ++pad) {
    std::string text = kHead + std::string(pad - kHead.size(), ' ') + tail;
    ASSERT_EQ(Tokens(frameMifscan(), text), expected) << pad;
  }
  // A run of facet data is one token wherever a block ends.
  const std::string data(200, 'A');
  for (std::size_t pad : {65536 - 300, 65536 - 150, 65536 - 40}) {
    std::string text = kHead + "<AFrames <Frame <ImportObject " + std::string(pad, ' ') +
                       "\n=FrameImage\n&" + data + "\n=EndInset\n>>>";
    EXPECT_THAT(
        Tokens(frameMifscan(), text),
        ElementsAre("7:<MIFFile ", "2:7.00", "71:<AFrames ", "72:<Frame ", "76:<ImportObject ",
                    "79:=FrameImage\n", "84:" + data, "85:=EndInset\n", "4:>", "4:>", "4:>"))
        << pad;
  }
}

TEST(frameMifscan, SkippedTextAcrossBlockBoundaries) {
  // A skipped statement, its strings and comments are searched many bytes at a time for the byte
  // that ends them: wherever a 64 KiB block ends, and whatever the bytes after the end of the
  // buffered text held before, the statement after them and its position come out the same.
  const struct {
    std::string skipped;
    int paraLine;  // the line of the statement after it
  } cases[] = {
      {"<Unknown <Deeper `a > string < '>\n # a comment > with <\n x=y>\n", 5},
      // A string of a skipped statement that holds a line end, a "#" and "`"; a comment at once
      // after the string; a line end just before the closing ">".
      {"<Unknown `a\n#b`c'# <`\n<D `'<E>>\n>\n", 6},
  };
  for (const auto& [skipped, paraLine] : cases) {
    const std::string para = "@" + std::to_string(paraLine) + ",";
    for (std::size_t pad = 65536 - 90; pad < 65536 + 4; ++pad) {
      frameMifScanner& s = frameMifscan();
      s.BeginText(kHead + std::string(pad - kHead.size(), ' ') + "<TextFlow " + skipped +
                  "<Para <Unique 7>>>");
      s.BeginScanner();
      std::vector<std::string> tokens;
      while (s.GetToken() != 0) {
        tokens.push_back(std::string(s.TokenText()) + "@" + std::to_string(s.TokenLine()) + "," +
                         std::to_string(s.TokenColumn()));
      }
      ASSERT_THAT(tokens, ElementsAre("<MIFFile @1,1", "7.00@1,10",
                                      "<TextFlow @2," + std::to_string(pad - kHead.size() + 1),
                                      "<Para " + para + "1", "<Unique " + para + "7",
                                      "7" + para + "15", ">" + para + "17", ">" + para + "18"))
          << pad << ": " << skipped;
      EXPECT_TRUE(s.AtEnd());
      EXPECT_FALSE(s.EndedInsideStatement());
    }
    // The filter scanners still hand every byte through.
    for (std::size_t pad : {65536 - 70, 65536 - 33, 65536 - 16, 65536 - 1}) {
      const std::string text =
          kHead + std::string(pad - kHead.size(), ' ') + "<TextFlow " + skipped + "<Para >>";
      EXPECT_EQ(Echo(frameMifPassscan(), text), text) << pad;
    }
  }
}

TEST(frameMifFilters, ThreeThousandUnknownCharactersComeInPieces) {
  std::string text;
  while (text.size() < 3000) text += "<Unknown `some text' <Nested 12>>\n";
  for (frameMifScanner* s : {&frameMifCondscan(), &frameMifPassscan(), &frameMifPrepscan()}) {
    s->BeginText(text);
    s->BeginScanner();
    std::string all;
    int pieces = 0;
    for (;;) {
      int code = s->GetToken();
      if (code == kMifBufferFull) {
        ++pieces;
        EXPECT_GE(s->PassThru().size(), 1024u);
      }
      all += s->PassThru();
      s->PassThru().clear();
      if (code == 0) break;
      EXPECT_EQ(code, kMifBufferFull);
    }
    EXPECT_GE(pieces, 2) << s->Rules().prefix;
    EXPECT_EQ(all, text) << s->Rules().prefix;
  }
}

TEST(frameMifFilters, EchoReproducesEveryInput) {
  std::string big;
  for (int i = 0; i < 3000; ++i) {
    big += "<Tbls <Tbl <TblID " + std::to_string(i) + "> <TblNumColumns 3> <TblFormat " +
           "<TblAlignment Left>>>>\n<Page <PageType BodyPage> <TextRect <ID 9>>>\n";
  }
  const std::string inputs[] = {
      "<MIFFile 7.00> # c\r\n<Document <DShowAllConditions Yes> <DPageSize 1\" 2\">>\n"
      "<ConditionCatalog <Condition <CTag `Deleted'> <CState CHidden>>>\n",
      "<AFrames <Frame <ID 3> <AnchorAlign Center> <FrameType Below> <Frame <ID 4>>>>\n"
      "<TextFlow <Para <PgfNumString `1.\\t'> <ParaLine <TextRectID 7> <ATbl 2> <AFrame 3>>>>",
      "<Tbls <Tbl <TblID 1> <TblNumColumns 2> <TblTitleContent <Para <ParaLine >>>>>",
      "<Page <PageType Bogus> <Frame <Frame <TextRect <ID 1>>>>>",
      "<ImportObject\n=FrameImage\n&%v\n&>>`'\n=EndInset\n>\n",
      ">>> <Unknown `never closed",
      "<TextFlow <Para <PgfNumString `line one\nline two'>>",
      "<Document <DShowAllConditions",
      std::string("\0\x01<\xff>\r\r\n#", 9),
      big,
  };
  std::vector<std::string> all(std::begin(inputs), std::end(inputs));
  for (std::size_t pad = 65536 - 4; pad < 65536 + 2; ++pad) {  // line ends across read blocks
    all.push_back(std::string(pad, ' ') + "# comment\r\n<X `a\rb'>\r<Y\n=Z\r\n=EndInset>");
  }
  all.push_back("# " + std::string(200000, 'c') + "\n<Page >");
  LogCapture log;
  for (const std::string& in : all) {
    for (frameMifScanner* s : {&frameMifCondscan(), &frameMifPassscan(), &frameMifPrepscan()}) {
      EXPECT_EQ(Echo(*s, in), in) << s->Rules().prefix << ": " << in.substr(0, 80);
    }
  }
}

TEST(frameMifFilters, LongCommentsAndLinesComeInPieces) {
  for (const std::string& text :
       {"# " + std::string(300000, 'c') + "\n", "<X\n=Y\n" + std::string(300000, 'r') + "\n",
        "<X `" + std::string(300000, 's') + "' " + std::string(300000, 'k') + ">"}) {
    frameMifScanner& s = frameMifCondscan();
    s.BeginText(text);
    s.BeginScanner();
    std::size_t largest = 0;
    while (s.GetToken() != 0 || !s.AtEnd()) {
      largest = std::max(largest, s.PassThru().size());
      s.PassThru().clear();
    }
    s.PassThru().clear();
    EXPECT_LE(largest, 80u << 10) << text.substr(0, 3);
  }
}

TEST(frameMifFilters, StatementsByContext) {
  struct Case {
    frameMifScanner* scanner;
    std::string input;
    std::vector<std::string> tokens;
  } cases[] = {
      {&frameMifPrepscan(),
       "<Page <Frame <Frame <TextRect <ID 3>>> <ID 9>>>",
       {"25:<Page ", "27:<Frame ", "27:<Frame ", "28:<TextRect ", "29:<ID ", "2:3", "6:>", "6:>",
        "6:>", "6:>"}},
      {&frameMifPrepscan(),
       "<AFrames <Frame <ID 4> <Frame <ID 5>>>>",
       {"12:<AFrames ", "27:<Frame ", "29:<ID ", "2:4", "27:<Frame ", "29:<ID ", "2:5", "6:>",
        "6:>", "6:>"}},
      {&frameMifPrepscan(),
       "<TextFlow <Para <ParaLine <TextRectID 1> <AFrame 2>>>>",
       {"30:<TextFlow ", "31:<Para ", "33:<ParaLine ", "34:<TextRectID ", "2:1", "35:<AFrame ",
        "2:2", "6:>", "6:>", "6:>"}},
      {&frameMifPrepscan(),
       "<Tbls <Tbl <TblID 1> <TblTitleContent <Para <ParaLine <TextRectID 1> <ATbl 2>>>>>>",
       {"13:<Tbls ", "14:<Tbl ", "15:<TblID ", "2:1", "16:<TblTitleContent ", "31:<Para ",
        "33:<ParaLine ", "36:<ATbl ", "2:2", "6:>", "6:>", "6:>", "6:>", "6:>"}},
      {&frameMifPrepscan(),
       "<Tbls <Tbl <TblBody <Row <Cell <CellContent <Notes <FNote <Para >>>>>>>>>",
       {"13:<Tbls ", "14:<Tbl ", "18:<TblBody ", "20:<Row ", "21:<Cell ", "22:<CellContent ",
        "23:<Notes ", "24:<FNote ", "31:<Para ", "6:>", "6:>", "6:>", "6:>", "6:>", "6:>", "6:>",
        "6:>", "6:>"}},
      {&frameMifPassscan(),
       "<AFrames <Frame <ID 1> <FrameType Below> <Frame <ID 2>>>>",
       {"10:<AFrames ", "11:<Frame ", "12:<ID ", "2:1", "14:<FrameType ", "6:>", "6:>", "6:>"}},
      {&frameMifPassscan(),
       "<TextFlow <Para <ParaLine <TextRectID 8>>>>",
       {"22:<TextFlow ", "23:<Para ", "24:<ParaLine ", "25:<TextRectID ", "2:8", "6:>", "6:>",
        "6:>"}},
      {&frameMifPassscan(),
       "<Tbls <Tbl <TblFormat <TblAlignment Center> <TblPlacement Top>>>>",
       {"15:<Tbls ", "16:<Tbl ", "18:<TblFormat ", "19:<TblAlignment ", "6:>", "20:<TblPlacement ",
        "6:>", "6:>", "6:>", "6:>"}},
      {&frameMifCondscan(),
       "<Document <DShowAllConditions No> <DPageSize 1 2>>",
       {"10:<Document ", "11:<DShowAllConditions ", "4:", "2:No", "6:>"}},
      {&frameMifCondscan(),
       "<MIFFile 7.00> <ConditionCatalog <Condition <CTag `A'>>>",
       {"12:<ConditionCatalog ", "13:<Condition ", "14:<CTag ", "5:A'", "6:>", "6:>"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(*c.scanner, c.input), c.tokens) << c.scanner->Rules().prefix << " " << c.input;
  }
}

TEST(frameMifFilters, KeywordsTheReaderWritesItself) {
  EXPECT_THAT(Tokens(frameMifPassscan(), "<Tbls <Tbl <TblID 7> <TblNumColumns 3> >>"),
              ElementsAre("15:<Tbls ", "16:<Tbl ", "17:<TblID ", "2:7", "21:<TblNumColumns ", "6:>",
                          "6:>"));
  frameMifScanner& s = frameMifPrepscan();
  s.BeginText("<Page <PageType BodyPage>>\n<TextFlow <Para <PgfNumString `1.'>>>");
  s.BeginScanner();
  std::vector<std::string> seen;
  for (int code; (code = s.GetToken()) != 0;) {
    seen.push_back(std::to_string(code) + (s.TokenCopied() ? "c" : "") + "[" + s.PassThru() + "]" +
                   std::string(s.TokenText()));
    s.PassThru().clear();
  }
  EXPECT_THAT(seen, ElementsAre("25[]<Page ", "26c[<PageType ]<PageType ", "4[]", "5[]BodyPage",
                                "6c[>>]>", "30[\n]<TextFlow ", "31c[<Para ]<Para ",
                                "32[]<PgfNumString ", "5[`]1.'", "6c[>>]>", "6c[>]>"));
}

TEST(frameMifFilters, ValueWords) {
  LogCapture log;
  EXPECT_THAT(
      Tokens(frameMifCondscan(), "<ConditionCatalog <Condition <CState CShown> <CState Maybe>>>"),
      ElementsAre("12:<ConditionCatalog ", "13:<Condition ", "15:<CState ", "4:", "3:CShown",
                  "15:<CState ", "4:", "0:Maybe", "6:>", "6:>"));
  EXPECT_EQ(log.text(), "************ Found an unknown MIF keyword\n");
}

// A value word stands where it starts, also when its code is that of a full buffer (1).
TEST(frameMifFilters, ValueTokenPositions) {
  struct Case {
    frameMifScanner* scanner;
    std::string input;
    std::vector<std::string> at;  // line,column:code of each token
  } cases[] = {
      {&frameMifCondscan(),
       "<Document <DShowAllConditions Yes>>",
       {"1,1:10", "1,11:11", "1,31:4", "1,31:1", "1,35:6"}},
      {&frameMifPrepscan(),
       "<Page\n <PageType LeftMasterPage>>",
       {"1,1:25", "2,2:26", "2,12:4", "2,12:1", "2,27:6"}},
  };
  for (const Case& c : cases) {
    c.scanner->BeginText(c.input);
    c.scanner->BeginScanner();
    std::vector<std::string> at;
    for (int code; (code = c.scanner->GetToken()) != 0;) {
      at.push_back(std::to_string(c.scanner->TokenLine()) + "," +
                   std::to_string(c.scanner->TokenColumn()) + ":" + std::to_string(code));
    }
    c.scanner->PassThru().clear();
    EXPECT_EQ(at, c.at) << c.scanner->Rules().prefix;
  }
}

using frameMifScannerDeathTest = ::testing::Test;

TEST_F(frameMifScannerDeathTest, FatalConditions) {
  EXPECT_EXIT(frameMifscan_CloseFile(), ::testing::ExitedWithCode(1),
              "^ *[0-9]+, *[0-9]+: frameMifscan: file stack underflow \\(too many calls of "
              "frameMifscan_CloseFile\\)\n$");
  EXPECT_EXIT(
      {
        for (int i = 0; i < 17; ++i) frameMifCondscan().BeginText("x");
      },
      ::testing::ExitedWithCode(1), "frameMifCondscan: too many nested include files\n$");
  EXPECT_EXIT(
      {
        for (int i = 0; i < 16; ++i) frameMifPassscan().BeginText("x");
        std::exit(3);  // sixteen inputs fit
      },
      ::testing::ExitedWithCode(3), "");
}

TEST_F(frameMifScannerDeathTest, InconsistentRulesAreAnInternalError) {
  static constexpr frameMifKeyword kBad[] = {{"Stmt", 10, 99}};  // no context 99
  static constexpr frameMifContext kContexts[] = {
      {"body", frameMifKind::kList, kBad},           {"string", frameMifKind::kString},
      {"string body", frameMifKind::kStringBody},    {"skip", frameMifKind::kSkip},
      {"skipped string", frameMifKind::kSkipString}, {"raw", frameMifKind::kRaw},
      {"recovery", frameMifKind::kRecovery},
  };
  static constexpr int kAccept[] = {0};
  static constexpr frameMifRuleSet kRules{"testscan", true, kContexts, 0, kAccept, {},
                                          2,          -1,   5,         6, 4};
  EXPECT_EXIT(frameMifScanner{kRules}, ::testing::ExitedWithCode(1),
              "^ *[0-9]+, *[0-9]+: testscan: internal error\n$");
}

TEST(frameMifScanner, NestedFilesResumeTheOuterFile) {
  frameMifScanner& s = frameMifscan();
  s.BeginText(kHead + "<TextFlow <TFTag `outer'>>");
  s.BeginScanner();
  for (int code : {mif_MIFFile, t_MIFFIXED, mif_TextFlow}) EXPECT_EQ(s.GetToken(), code);
  s.BeginText("<TFTag `inner'>");
  EXPECT_EQ(s.FileDepth(), 2);
  std::vector<std::string> texts;
  for (int code; (code = s.GetToken()) != 0;) texts.emplace_back(s.TokenText());
  EXPECT_THAT(texts, ElementsAre("<TFTag ", "inner'", "<TFTag ", "outer'", ">"));
  EXPECT_EQ(s.FileDepth(), 0);
}

TEST(frameMifScanner, MissingFileReadsAsEmpty) {
  LogCapture log;
  EXPECT_EQ(frameMifscan_BeginFile("/nonexistent/x.mif"), 0);
  frameMifscan_BeginScanner();
  EXPECT_EQ(frameMifscan_GetToken(), 0);
  EXPECT_EQ(frameMifscan().FileDepth(), 0);
}

}  // namespace
