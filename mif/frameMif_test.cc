// The statement parser through the trace pass: which calls a MIF text produces, in which order,
// and the parser's messages.
#include "mif/frameMif.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mif/frameMifTracePass.h"
#include "mif/frameMifscan.h"
#include "tests/support/vTestScratch.h"

namespace {

using ::testing::HasSubstr;

struct ParseResult {
  int result;
  std::string trace;
  std::string messages;
  bool endedInside;
};

// Each text passes through a real file, since a pass is built on a vFile. The file name stays the
// same, so a test that parses in a loop overwrites the previous text.
class frameMifTest : public ::testing::Test {
 protected:
  ParseResult Parse(const std::string& text) {
    std::string path = dir_ / "doc.mif";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it. Binary mode keeps a newline one byte on every platform.
    std::ofstream(path, std::ios::binary) << text;
    vFile file{vString(path)};
    std::ostringstream trace, messages;
    frameMifTracePass pass(file, trace);
    frameMif parser;
    parser.SetMessageStream(&messages);
    int result = parser.ScanMIF(pass);
    return {result, trace.str(), messages.str(), parser.EndedInsideStatement()};
  }

  // Parses `text` with a pass of type P (a trace pass that also records), its trace in trace_.
  template <class P>
  std::unique_ptr<P> ParseWith(const std::string& text) {
    std::string path = dir_ / "doc.mif";
    std::ofstream(path, std::ios::binary) << text;
    // The trace goes to the fixture's member and not to a local stream, because the returned pass
    // lives on after this function. The member is not cleared, so a second call in one test would
    // append to it.
    auto pass = std::make_unique<P>(vFile{vString(path)}, trace_);
    frameMif parser;
    EXPECT_EQ(parser.ScanMIF(*pass), 1);
    return pass;
  }

  vScratchDirectory dir_;
  std::ostringstream trace_;
};

const std::string kHead = "<MIFFile 7.00>\n";

// One keyword leads to different calls depending on the statement around it: Unique 77 in the Para
// becomes SetParaUnique, 5 in the Marker SetMarkerUnique and 6 in the XRef SetXRefUnique. An FTag
// in the line gives two calls, Font_FTag and then SetFontTag.
TEST_F(frameMifTest, ParagraphsInDocumentOrder) {
  ParseResult r = Parse(
      kHead +
      "<PgfCatalog <Pgf <PgfTag `Body'> <PgfFont <FFamily `Times'>> <PgfAlignment Left>>>\n"
      "<TextFlow <TFTag `A'> <Para <Unique 77> <PgfTag `Body'> <PgfNumString `1.'>\n"
      " <ParaLine <TextRectID 9> <Font <FTag `Emph'> <FFamily `Arial'> <FWeight `Bold'>>\n"
      "  <String `a\\>b'> <Char HardSpace> <Marker <MType 8> <MText `gotolink x'> <Unique 5>>\n"
      "  <Conditional <InCondition `Draft'>> <XRef <XRefSrcText `t'> <XRefSrcFile `f'>\n"
      "  <Unique 6>> <XRefEnd > <Unconditional > <AFrame 3> <ATbl 4> <FNote 2>>>>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages, "");
  // The text holds one backslash in a\>b and the trace prints it doubled, so the string reaches
  // the pass with its escape unresolved. SetStatement with 0 marks the end of the input.
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t15\nSetCatalogPgfTag\t\"Body\"\nSetPgfFontFamily\t\"Times\"\n"
            "Pgf_End\nSetStatement\t22\nSetParaUnique\t77\nSetPgfTag\t\"Body\"\n"
            "Para_PgfNumString\t\"1.\"\nSetLineTextRect\t9\nFont_FTag\t\"Emph\"\n"
            "SetFontTag\t\"Emph\"\nSetFontFamily\t\"Arial\"\nFont_End\n"
            "ParaLine_String\t\"a\\\\>b\"\nAfterString\nParaLine_Char\t59\t\"HardSpace\"\n"
            "AfterChar\nSetMarkerType\t8\nSetMarkerText\t\"gotolink x\"\nSetMarkerUnique\t5\n"
            "Marker_End\nSetConditionTag\t\"Draft\"\nConditional_End\nXRef_SrcText\t\"t\"\n"
            "XRef_SrcFile\t\"f\"\nSetXRefUnique\t6\nXRef_End\nXRefEnd\nUnconditional\n"
            "ClearConditionTag\nParaLine_AFrame\t3\nParaLine_ATbl\t4\nParaLine_FNote\t2\n"
            "ParaLine_End\nPara_End\nEndPara\nTextFlow_End\nSetStatement\t0\n");
}

// The outer Frame gives Unique 10 before its ID, so that call carries null; the inner Frame
// reports 2 and 20. Once the inner one has closed, Unique 11 is reported with ID 1, so the outer
// ID has to come back after nesting.
TEST_F(frameMifTest, ConditionsTablesFramesAndPages) {
  ParseResult r =
      Parse(kHead +
            "<ConditionCatalog <Condition <CTag `A'> <CState CHidden>> <Condition <CTag `B'>>\n"
            " <Condition <CTag `C'> <CState Vague>>>\n"
            "<AFrames <Frame <Unique 10> <ID 1> <Frame <ID 2> <Unique 20>\n"
            "  <ImportObject <ImportObFileDI `<c\\>a.gif'>\n=FrameImage\n&\\x\n&ff\n=EndInset\n>>\n"
            " <TextRect <ID 30>> <Unique 11>>>\n"
            "<Tbls <Tbl <TblID 4> <TblNumColumns 2> <Unique 40> <TblBody <Row <Unconditional >\n"
            " <Cell <CellColumns 1> <CellContent <Para <ParaLine <String `x'>>>>>>>>>\n"
            "<Page <PageType BodyPage> <TextRect <ID 7>>>\n");
  EXPECT_EQ(r.result, 1);
  // Condition A is hidden and gives 3, B names no state and gets 4, the value of CShown, and C's
  // unknown word gives 0. Only the unknown word causes a message.
  EXPECT_EQ(r.messages, "ERROR: 3: Expected a MIF keyword and got 0\n");
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t8\nConditionCatalog_Condition\t\"A\"\t3\n"
            "ConditionCatalog_Condition\t\"B\"\t4\nConditionCatalog_Condition\t\"C\"\t0\n"
            "SetStatement\t71\nFrame_Unique\tnull\t10\nSetFrameId\t1\nSetFrameId\t2\n"
            "Frame_Unique\t2\t20\nImportObject_FileDI\t\"<c\\\\>a.gif\"\t2\t20\n"
            "ImportObject_Facet\t\"FrameImage\"\t2\t20\nImportObject_FacetEnd\t1\n"
            "ImportObject_End\t2\t20\n"
            "NoteTextRect\t30\nFrame_Unique\t1\t11\nSetStatement\t58\nTbl_Begin\nSetTblId\t4\n"
            "Tbl_NumColumns\t2\nTbl_Unique\t4\t40\nTblRows_Begin\t2\nRow_Begin\n"
            "Unconditional\nClearConditionTag\nCell_Begin\nCell_Columns\t1\n"
            "ParaLine_String\t\"x\"\nAfterString\nParaLine_End\nPara_End\nEndPara\nCell_End\n"
            "Row_End\nTblRows_End\nTbl_End\nSetStatement\t121\nSetPageType\t56\n"
            "NoteTextRect\t7\nSetStatement\t0\n");
}

TEST_F(frameMifTest, Books) {
  ParseResult r = Parse(
      "<Book 7.0>\n<BookComponent <FileName `<c\\>ch1.fm'> <DeriveType TOC>>\n"
      "<BookComponent <FileNameSuffix `x'>>");
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t106\nBookComponent_FileName\t\"<c\\\\>ch1.fm\"\n"
            "SetStatement\t106\nSetStatement\t0\n");
  EXPECT_EQ(r.messages, "");
}

// A bad argument costs one message, and the call is made all the same: String without text passes
// an empty string, TextRectID with a string passes null, and Char with an unknown word passes 0
// and an empty word. A pass has to cope with all three.
TEST_F(frameMifTest, MissingArguments) {
  ParseResult r =
      Parse(kHead + "<TextFlow <Para <ParaLine <String > <TextRectID `x'> <Char Nowhere>>>>");
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t22\nParaLine_String\t\"\"\nAfterString\nSetLineTextRect\tnull\n"
            "ParaLine_Char\t0\t\"\"\nAfterChar\nParaLine_End\nPara_End\nEndPara\nTextFlow_End\n"
            "SetStatement\t0\n");
  EXPECT_EQ(r.messages,
            "ERROR: 2: Expected t_MIFSTRING got 31\n"
            "ERROR: 2: Expected t_MIFNUMBER got 33\n"
            "ERROR: 2: Expected a MIF keyword/string and got 0\n");
}

TEST_F(frameMifTest, NotAMifFile) {
  ParseResult r = Parse("<Units Upt>\n<Frame <Pen 0>>\n");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.trace, "MifFile\n");
  EXPECT_EQ(r.messages,
            "ERROR: 3: Should never reach the ScanMIF() default case\n"
            "       default triggered by someToken equal to 0\n"
            "ERROR: 3: Should never reach the ScanMIF() default case\n"
            "       default triggered by currentFileType equal to 0\n");
}

// Damage the parser reads past: each finding is a warning with its line, and every statement
// after it still reaches the pass.
TEST_F(frameMifTest, DamageIsWorkedRoundAndTold) {
  const struct {
    std::string body;
    std::string trace;  // what the pass receives after the document's first statement
    std::vector<std::string> warnings;
  } cases[] = {
      {"<TextFlow >>\n>\n<TextFlow >", "TextFlow_End\nSetStatement\t22\nTextFlow_End\n",
       {"2: a \">\" closes no statement; it is ignored",
        "3: a \">\" closes no statement; it is ignored"}},
      {"<TextFlow <Para <Unique 1>>>>\n<Para <Unique 2>>\n>",
       "SetParaUnique\t1\nPara_End\nEndPara\nTextFlow_End\nSetStatement\t22\n"
       "SetParaUnique\t2\nPara_End\nEndPara\nTextFlow_End\n",
       {"2: a \">\" closes no statement; it is ignored",
        "3: <Para follows the end of its <TextFlow>: a \">\" too many closed it early; it is read "
        "as part of it"}},
      {"<TextFlow <Para <Unique 1e400> <Unique 99999999999>>>",
       "SetParaUnique\t1\nSetParaUnique\tnull\nPara_End\nEndPara\nTextFlow_End\n",
       {"2: the number 400 after the value of <Unique> is ignored",
        "2: the number 99999999999 in <Unique> is too large; it is ignored"}},
      {"<TextFlow <Para <ParaLine <Char 99999> <String `x'>>>>",
       "ParaLine_Char\t0\t\"\"\nAfterChar\nParaLine_String\t\"x\"\nAfterString\n"
       "ParaLine_End\nPara_End\nEndPara\nTextFlow_End\n",
       {"2: `99999' is not a value of <Char>; it is ignored"}},
  };
  for (const auto& c : cases) {
    std::string path = dir_ / "doc.mif";
    std::ofstream(path, std::ios::binary) << kHead + c.body + "\n# End of MIFFile\n";
    vFile file{vString(path)};
    std::ostringstream trace;
    frameMifTracePass pass(file, trace);
    frameMif parser;
    EXPECT_EQ(parser.ScanMIF(pass), 1);
    EXPECT_EQ(parser.Failure(), "") << c.body;
    // The expected calls are enclosed by a SetStatement 22 and the closing SetStatement 0, so an
    // extra or a missing call between them breaks the match.
    EXPECT_THAT(trace.str(), HasSubstr("SetStatement\t22\n" + c.trace + "SetStatement\t0\n"))
        << c.body;
    std::vector<std::string> warnings;
    for (const frameMifWarning& w : parser.Warnings()) {
      warnings.push_back(std::to_string(w.line) + ": " + w.text);
    }
    EXPECT_EQ(warnings, c.warnings) << c.body;
  }
}

// Binary data is not read as MIF: the parse tells why it failed.
TEST_F(frameMifTest, ZeroByteFailsTheFile) {
  std::string path = dir_ / "doc.mif";
  // The zero byte is added as a one-character string, because a zero inside a literal would end
  // the text when the literal is converted to std::string.
  std::ofstream(path, std::ios::binary) << kHead + "<TextFlow >\n<Pa" + std::string(1, '\0') + ">";
  vFile file{vString(path)};
  std::ostringstream trace;
  frameMifTracePass pass(file, trace);
  frameMif parser;
  // ScanMIF returns 1 although the file failed, so a caller has to ask Failure as well.
  EXPECT_EQ(parser.ScanMIF(pass), 1);
  EXPECT_EQ(parser.Failure(),
            "holds a zero byte at line 3: it is not MIF text (binary data or damage).");
}

// Para and TextFlow are both open when the text ends. There is one message for each, and their
// closing calls are still made, so the pass gets balanced ends for a truncated file.
TEST_F(frameMifTest, TruncatedFile) {
  ParseResult r = Parse(kHead + "<TextFlow <Para <PgfTag `x'>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t22\nSetPgfTag\t\"x\"\nPara_End\nEndPara\n"
            "TextFlow_End\nSetStatement\t0\n");
  EXPECT_EQ(r.messages,
            "ERROR: 2: Encountered unexpected token 0\nERROR: 2: Encountered unexpected token 0\n");
  EXPECT_TRUE(r.endedInside);
}

// A file cut short is parsed all the same (what it holds reaches the pass), but the parser tells
// that its input ended inside a statement, a skipped one included.
TEST_F(frameMifTest, EndInsideAStatementIsTold) {
  const std::string document = kHead + "<ColorCatalog <Color <ColorTag `Black'>>>\n" +
                               "<Page <PageType BodyPage> <TextRect <ID 7>>>\n" +
                               "<TextFlow <TFAutoConnect Yes> <Para <ParaLine <String `x'>>>>\n";
  // The cut before Page falls between two statements and is no truncation. The others stop inside
  // a string of the skipped catalog, in the middle of the keyword ID, before the argument Yes and
  // inside an unclosed string. Dropping the last two characters removes the newline and the
  // bracket that closes TextFlow.
  const struct {
    std::string text;
    bool endedInside;
  } cases[] = {
      {document, false},
      {document.substr(0, document.find("<Page")), false},
      {document.substr(0, document.find("Black")), true},
      {document.substr(0, document.find("<TextRect") + 12), true},
      {document.substr(0, document.find("Yes")), true},
      {document.substr(0, document.find("`x") + 2), true},
      {document.substr(0, document.size() - 2), true},
  };
  for (const auto& c : cases) {
    ParseResult r = Parse(c.text);
    EXPECT_EQ(r.result, 1) << c.text;
    EXPECT_EQ(r.endedInside, c.endedInside) << c.text;
  }
}

TEST_F(frameMifTest, VersionsWithoutFraction) {
  ParseResult r = Parse("<MIFFile 2019> # Generated\n<TextFlow <Para >>");
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.trace,
            "MifFile\nSetStatement\t22\nPara_End\nEndPara\nTextFlow_End\nSetStatement\t0\n");
}

// All parses share the scanner that frameMifscan returns, so a file or a flag left behind by one
// would meet the next. The surplus bracket after the first TextFlow is the early end; repeating it
// lets leftovers pile up in FileDepth.
TEST_F(frameMifTest, EarlyEndsLeaveNoFileOpen) {
  for (int i = 0; i < 40; ++i) {
    ParseResult r = Parse(kHead + "<TextFlow >> <TextFlow <Para >>");
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(frameMifscan().FileDepth(), 0);
    ASSERT_FALSE(frameMifscan().scanInProgress);
  }
}

TEST_F(frameMifTest, DeepNestingIsBounded) {
  std::string text = kHead + "<AFrames ";
  for (int i = 0; i < 10000; ++i) text += "<Frame <Unique " + std::to_string(i) + "> ";
  // One bracket closes each Frame and one more closes AFrames. TextFlow is recognised at top level
  // only if the Frames beyond the limit are skipped with their brackets matched.
  text += std::string(10000, '>') + "> <TextFlow >";
  ParseResult r = Parse(text);
  EXPECT_EQ(r.result, 1);
  std::size_t frames = 0;
  for (std::size_t at = 0; (at = r.trace.find("Frame_Unique", at)) != std::string::npos; ++at) {
    ++frames;
  }
  EXPECT_EQ(frames, 30u);  // the scanner's context stack bounds the nesting the parser sees
  EXPECT_NE(r.trace.find("TextFlow_End"), std::string::npos);
}

// Here ScanMIF returns 0, unlike for text that is no MIF. The trace already holds MifFile, so a
// pass gets that call even when there is no file to read.
TEST_F(frameMifTest, MissingFile) {
  vFile file{vString(dir_ / "absent.mif")};
  std::ostringstream trace;
  frameMifTracePass pass(file, trace);
  frameMif parser;
  EXPECT_EQ(parser.ScanMIF(pass), 0);
  EXPECT_EQ(trace.str(), "MifFile\n");
}

using frameMifDeathTest = frameMifTest;

TEST_F(frameMifDeathTest, Preconditions) {
  frameMif parser;
  EXPECT_EXIT(parser.RunPass(0, [](kdtFileSet*, int) { return nullptr; }),
              ::testing::ExitedWithCode(255), "");
  // EXPECT_EXIT runs the block in a child process, so the flag set there does not reach the
  // scanner the other tests use. With scanInProgress already set, a new parse ends the process
  // with status 255.
  EXPECT_EXIT(
      {
        frameMifscan().scanInProgress = true;
        Parse(kHead);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST_F(frameMifTest, RunPassBuildsAndDestroysThePass) {
  std::string path = dir_ / "doc.mif";
  std::ofstream(path) << kHead << "<TextFlow >";
  std::ostringstream trace;
  frameMif parser;
  int made = 0;
  auto make = [&](kdtFileSet*, int index) -> std::unique_ptr<framePass> {
    ++made;
    EXPECT_EQ(index, 3);
    return std::make_unique<frameMifTracePass>(vFile{vString(path)}, trace);
  };
  EXPECT_EQ(parser.RunPass(3, make), 1);
  // The third argument can turn the pass down before the parse: on false the result is 0. The
  // maker has run by then, so made rises to 2, but the trace holds only the calls of the first
  // run, without a second MifFile.
  EXPECT_EQ(parser.RunPass(3, make, [](framePass&) { return false; }), 0);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(trace.str(), "MifFile\nSetStatement\t22\nTextFlow_End\nSetStatement\t0\n");
}

}  // namespace

// The catalogs' formats reach the pass with what they look like; a Pgf inside a Para and a Font
// inside a ParaLine are no catalog formats.
class CatalogPass : public frameMifTracePass {
 public:
  using frameMifTracePass::frameMifTracePass;
  void PgfCatalog_Format(const frameMifFormat& f) override { pgfs.push_back(f); }
  void FontCatalog_Format(const frameMifFormat& f) override { fonts.push_back(f); }
  std::vector<frameMifFormat> pgfs, fonts;
};

TEST_F(frameMifTest, CatalogFormatsWithTheirProperties) {
  const auto found = ParseWith<CatalogPass>(
      kHead +
      "<FontCatalog <Font <FTag `Emph'> <FFamily `Courier'> <FWeight `Bold'> <FAngle `Italic'>"
      " <FPosition FSuperscript> <FUnderlining FSingle> <FSize 9.5 pt>>"
      " <Font <FTag `Plain'> <FUnderlining FNoUnderlining>>>\n"
      "<PgfCatalog <Pgf <PgfTag `Head'> <PgfAlignment Center> <PgfSpBefore 12.0 pt>"
      " <PgfLIndent 0.5\"> <PgfFIndent 1\"> <PgfAutoNum Yes>"
      " <PgfNumFormat `Chapter <n+\\>\\\\t'> <PgfFont <FFamily `Times'> <FWeight `Bold'>"
      " <FAngle `Regular'> <FSize 18.0 pt>>>\n"
      " <Pgf <PgfTag `Body'> <PgfAlignment LeftRight> <PgfAutoNum No>>>\n"
      "<TextFlow <Para <Pgf <PgfTag `Local'> <PgfSpBefore 3.0 pt>> <PgfTag `Body'>"
      " <ParaLine <Font <FTag `Emph'> <FSize 30 pt>> <String `x'>>>>\n");
  const CatalogPass& pass = *found;
  // ASSERT ends the test here if a format is missing, because the lines below index the vector. A
  // size of exactly 2 also shows that the Pgf tagged Local was not taken for a catalog format.
  ASSERT_EQ(pass.pgfs.size(), 2u);
  const frameMifFormat& head = pass.pgfs[0];
  EXPECT_EQ(head.tag, "Head");
  EXPECT_EQ(head.alignment, frameMifFormat::kCenter);
  // The numbers are not brought to one unit: 12.0 pt gives 12.0, while the indent of 0.5 inches
  // gives 0.5.
  EXPECT_DOUBLE_EQ(head.spaceBefore, 12.0);
  EXPECT_DOUBLE_EQ(head.leftIndent, 0.5);
  EXPECT_DOUBLE_EQ(head.firstIndent, 1.0);
  EXPECT_TRUE(head.autoNumber);
  EXPECT_EQ(head.numFormat, "Chapter <n+\\>\\\\t");  // as written; inference reads the escapes
  EXPECT_EQ(head.family, "Times");
  EXPECT_EQ(head.weight, "Bold");
  EXPECT_EQ(head.angle, "Regular");
  EXPECT_DOUBLE_EQ(head.size, 18.0);
  EXPECT_EQ(pass.pgfs[1].alignment, frameMifFormat::kLeftRight);
  EXPECT_FALSE(pass.pgfs[1].autoNumber);
  ASSERT_EQ(pass.fonts.size(), 2u);
  const frameMifFormat& emph = pass.fonts[0];
  EXPECT_EQ(emph.tag, "Emph");
  EXPECT_EQ(emph.family, "Courier");
  EXPECT_EQ(emph.position, frameMifFormat::kSuperscript);
  EXPECT_TRUE(emph.underline);
  EXPECT_DOUBLE_EQ(emph.size, 9.5);
  EXPECT_FALSE(pass.fonts[1].underline);
  // The body's Font and Pgf still reach the pass as before.
  EXPECT_THAT(trace_.str(), HasSubstr("Font_FTag\t\"Emph\""));
  // The catalog's tags go out as SetCatalogPgfTag, which does not contain this text, so the match
  // can only come from the Para.
  EXPECT_THAT(trace_.str(), HasSubstr("SetPgfTag\t\"Body\""));
}

// A pass may keep what it is handed: the parser reads every value into one buffer, and a copy
// taken during a call keeps its text after the parser has read on (longer, shorter, empty).
class KeepingPass : public frameMifTracePass {
 public:
  using frameMifTracePass::frameMifTracePass;
  void ParaLine_String(const vString& text) override { kept.push_back(text); }
  void ParaLine_Char(int, const vString& word) override { kept.push_back(word); }
  void Tbl_ColumnWidth(const vString& width) override { kept.push_back(width); }
  void Tbl_Tag(const vString& tag) override { kept.push_back(tag); }
  void VariableFormat_Def(const vString& name, const vString& definition) override {
    kept.push_back(name);
    kept.push_back(definition);
  }
  std::vector<vString> kept;
};

TEST_F(frameMifTest, KeptValuesKeepTheirText) {
  const auto pass = ParseWith<KeepingPass>(
      kHead +
      "<VariableFormats <VariableFormat <VariableName `Short'>"
      " <VariableDef `a definition longer than the name before it'>>>\n"
      "<Tbls <Tbl <TblTag `Format A'> <TblColumnWidth 1.25\"> <TblColumnWidth 300.5 pt>>>\n"
      "<TextFlow <Para <ParaLine <String `a text long enough to need a buffer of its own'>"
      " <String `short'> <Char HardSpace> <String `'> <Char Tab>"
      " <String `and a last one, longer than the short ones'>>>>\n");
  std::vector<std::string> kept;
  // The parser was a local of ParseWith and no longer exists at this point, so a kept value that
  // still pointed into the parser's buffer would not hold its text.
  for (const vString& text : pass->kept) kept.push_back(text.str());
  // Column widths arrive as the text of the number without its unit, 1.25 and 300.5. The empty
  // String is delivered too and sits between HardSpace and Tab.
  EXPECT_THAT(kept, ::testing::ElementsAre(
                        "Short", "a definition longer than the name before it", "Format A", "1.25",
                        "300.5", "a text long enough to need a buffer of its own", "short",
                        "HardSpace", "", "Tab", "and a last one, longer than the short ones"));
}
