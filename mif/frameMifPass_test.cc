// The table and frame extraction filter: what each object's file keeps, the anchoring it gets,
// the new text flow, the reference closure (cyclic input included), and corpus documents whose
// extracted tables and frames the parser reads again.
#include "mif/frameMifPass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "mif/frameMif.h"
#include "mif/frameMifPrep.h"
#include "mif/frameMifTracePass.h"
#include "support/vPair.h"
#include "tests/support/vTestScratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test works from this reference chain: the body page holds rectangle 10, whose flow anchors
// frame 1 and tables 5, 6 and 7; frame 1 holds rectangle 30, whose flow anchors frame 2. Frame 2
// is thus reachable only through frame 1. The tables differ on purpose: 5 has alignment and
// placement, 6 has no format at all, and 7 has an alignment without a placement.
const std::string kDocument =
    "<MIFFile 5.00>\n"
    "<AFrames \n"
    " <Frame \n  <ID 1>\n  <FrameType Inline >\n  <AnchorAlign Center >\n"
    "  <TextRect <ID 30> >\n >\n"
    " <Frame <ID 2> <FrameType Below> <AnchorAlign Right> >\n"
    ">\n"
    "<Tbls \n"
    " <Tbl \n  <TblID 5>\n"
    "  <TblFormat <TblTag `Format A'> <TblAlignment Center> <TblPlacement Anywhere> >\n"
    "  <TblNumColumns 2>\n"
    "  <TblBody <Row <Cell <CellContent <Para <ParaLine <String `cell'> > > > > > >\n"
    " >\n"
    " <Tbl <TblID 6> <TblNumColumns 1> >\n"
    " <Tbl <TblID 7> <TblFormat <TblAlignment Right> > <TblNumColumns\t3> >\n"
    ">\n"
    "<Page <PageType BodyPage> <TextRect <ID 10> > >\n"
    "<TextFlow <Para <ParaLine <TextRectID 10> <AFrame 1> <ATbl 5> <ATbl 6> <ATbl 7> "
    "<String `body'> > > >\n"
    "<TextFlow <Para <ParaLine <TextRectID 30> <AFrame 2> <String `in frame 1'> > > >\n";

// Builds the flow expected at the end of every output, byte for byte, with the thirty blanks after
// its last ">". The anchor passed in must be a complete line with its own indent and line end.
// TextRectID 99999 has to equal the rectangle ID on the synthetic page of frameMifPrep, or the
// flow would have no page to stand on.
std::string NewFlow(const std::string& anchor) {
  return "<TextFlow \n <Para \n  <Pgf \n   <PgfFIndent 0.0\" >\n   <PgfLIndent 0.0\" >\n"
         "   <PgfRIndent 0.0\" >\n   <PgfAlignment Left>\n   <PgfSpBefore 0 pt >\n"
         "   <PgfSpAfter 0 pt >\n   <PgfLeading 0 pt >\n   <PgfPlacement Anywhere>\n"
         "   <PgfPlacementStyle Normal>\n   <PgfWithPrev No>\n   <PgfWithNext No>\n"
         "   <PgfAutoNum No>\n   <PgfTopSeparator `'>\n   <PgfBotSeparator `'>\n  >\n"
         "  <ParaLine \n   <TextRectID 99999>\n" +
         anchor + "  >\n >\n>" + std::string(30, ' ') + "\n";
}

// Every file a test writes goes into dir_, a directory that belongs to the fixture, so tests
// cannot see each other's documents or outputs.
class frameMifPassTest : public ::testing::Test {
 protected:
  // The document as frameMifPrep writes it, which each object's file is cut from.
  std::string Prepared(const std::string& document) {
    std::string in = dir_.write("prep.mif", document);
    // The braces matter: with parentheses C++ would take this line for the declaration of a
    // function named prep.
    frameMifPrep prep{vFile(vString(in))};
    vSet rects;
    vHash frames, tables, flows;
    prep.fPrepPassThruMIF(vFile(vString(dir_ / "prepared.mif")), &rects, &frames, &tables, &flows);
    return vScratchDirectory::read(dir_ / "prepared.mif");
  }
  // All extractions go to the same object.mif, so a later call replaces the text of an earlier
  // one. A caller that needs the result must keep the returned string. The optional ok receives
  // the filter's own verdict, separate from what was written.
  std::string Extract(frameMifPass& pass, int kind, int id, bool* ok = nullptr) {
    vFile out(vString(dir_ / "object.mif"));
    bool done = pass.fPassPassThruMIF(out, kind, id);
    if (ok) *ok = done;
    return vScratchDirectory::read(dir_ / "object.mif");
  }
  // Applies the edits in order, each to the result of those before it, and replaces just the first
  // match. A search text must therefore be unique at the moment its turn comes. A text that is not
  // found fails the test but leaves the rest of the edits running, so the final comparison still
  // shows its difference.
  std::string Cut(std::string text,
                  std::initializer_list<std::pair<std::string, std::string>> edits) {
    for (const auto& [from, to] : edits) {
      std::size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
  }
  vScratchDirectory dir_;
};

// Statements as the document has them; a dropped one leaves the white space around it.
const std::string kFrame1 =
    "<Frame \n  <ID 1>\n  <FrameType Inline >\n  <AnchorAlign Center >\n"
    "  <TextRect <ID 30> >\n >";
// These constants have to repeat kDocument exactly, down to the tab in table 7, since Cut looks
// them up as plain text in the prepared document.
const std::string kFrame2 = "<Frame <ID 2> <FrameType Below> <AnchorAlign Right> >";
const std::string kTable5 =
    "<Tbl \n  <TblID 5>\n"
    "  <TblFormat <TblTag `Format A'> <TblAlignment Center> <TblPlacement Anywhere> >\n"
    "  <TblNumColumns 2>\n"
    "  <TblBody <Row <Cell <CellContent <Para <ParaLine <String `cell'> > > > > > >\n"
    " >";
const std::string kTable6 = "<Tbl <TblID 6> <TblNumColumns 1> >";
const std::string kTable7 = "<Tbl <TblID 7> <TblFormat <TblAlignment Right> > <TblNumColumns\t3> >";
const std::string kFrameFlow =
    "<TextFlow <Para <ParaLine <TextRectID 30> <AFrame 2> <String `in frame 1'> > > >";

// The expected files are derived from the prepared document, so this test checks only what
// extraction adds to preparation. Just the chosen object is anchored anew: in the first case frame
// 2 is kept but retains its Below and Right settings. For table 6 a whole TblFormat is expected
// ahead of TblNumColumns, while table 7 gets only the missing TblPlacement, put before the end of
// its existing format.
TEST_F(frameMifPassTest, EachObjectKeepsWhatItHoldsAndNothingElse) {
  std::string prepared = Prepared(kDocument);
  frameMifPass pass(vFile(vString(dir_.write("doc.mif", kDocument))));
  ASSERT_TRUE(pass.Prepared());
  struct Case {
    const char* name;
    int kind, id;
    std::string want;
  } cases[] = {
      // The frame, the frame its text frame's flow anchors, and that flow; no table.
      {"frame", frameMifPass::kFrame, 1,
       Cut(prepared, {{kFrame1,
                       "<Frame \n  <ID 1>\n  <FrameType Bottom>\n  <AnchorAlign Left>\n"
                       "  <TextRect <ID 30> >\n >"},
                      {kTable5, ""},
                      {kTable6, ""},
                      {kTable7, ""}}) +
           NewFlow("   <AFrame 1>\n")},
      {"table with a format", frameMifPass::kTable, 5,
       Cut(prepared, {{kFrame1, ""},
                      {kFrame2, ""},
                      {"<TblAlignment Center>", "<TblAlignment Left>"},
                      {"<TblPlacement Anywhere>", "<TblPlacement PageTop>"},
                      {kTable6, ""},
                      {kTable7, ""},
                      {kFrameFlow, ""}}) +
           NewFlow("   <ATbl 5>\n")},
      {"table without a format", frameMifPass::kTable, 6,
       Cut(prepared, {{kFrame1, ""},
                      {kFrame2, ""},
                      {kTable5, ""},
                      {kTable6,
                       "<Tbl <TblID 6> <TblFormat \n  <TblAlignment Left>\n"
                       "  <TblPlacement PageTop>\n >\n <TblNumColumns 1> >"},
                      {kTable7, ""},
                      {kFrameFlow, ""}}) +
           NewFlow("   <ATbl 6>\n")},
      {"table whose format lacks the placement", frameMifPass::kTable, 7,
       Cut(prepared, {{kFrame1, ""},
                      {kFrame2, ""},
                      {kTable5, ""},
                      {kTable6, ""},
                      {kTable7,
                       "<Tbl <TblID 7> <TblFormat <TblAlignment Left>   <TblPlacement "
                       "PageTop>\n > <TblNumColumns\t3> >"},
                      {kFrameFlow, ""}}) +
           NewFlow("   <ATbl 7>\n")},
      {"an ID that names nothing", frameMifPass::kFrame, 99,
       Cut(prepared, {{kFrame1, ""},
                      {kFrame2, ""},
                      {kTable5, ""},
                      {kTable6, ""},
                      {kTable7, ""},
                      {kFrameFlow, ""}}) +
           NewFlow("   <AFrame 99>\n")},
  };
  // One pass object serves all the cases, frames and tables mixed, so a deletion set or flow state
  // left over from one call would show up in the next.
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Extract(pass, c.kind, c.id, &ok), c.want) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
}

TEST_F(frameMifPassTest, OrigDelSetsHoldWhatHangsOffTheDroppedPages) {
  frameMifPass pass(vFile(vString(dir_.write("doc.mif", kDocument))));
  // Turns the set of pointers to vInt into plain integers, so that comparison is by value and a
  // failure prints the IDs.
  auto ids = [](const vSet& set) {
    std::set<int> out;
    for (const auto& m : set) out.insert(static_cast<const vInt&>(*m).value());
    return out;
  };
  // Rectangle 10 comes from the page itself, while 30 is added by following frame 1. Without that
  // second step frame 2 would be missing from the next set.
  EXPECT_EQ(ids(pass.OrigDelTextRectIDSet()), (std::set<int>{10, 30}));
  EXPECT_EQ(ids(pass.OrigDelAFramesSet()), (std::set<int>{1, 2}));
  EXPECT_EQ(ids(pass.OrigDelTblsSet()), (std::set<int>{5, 6, 7}));
}

// Frame 1's flow anchors table 5, whose cell anchors frame 1 again, and table 5 anchors itself:
// no valid document does that, and the closure must still end.
TEST_F(frameMifPassTest, CyclicReferencesEnd) {
  // The walk starts at rectangle 10 and goes to frame 1, rectangle 30 and table 5, which points
  // back to frame 1 and to itself. Extracting table 5 must keep frame 1 and the flow in rectangle
  // 30, because the table holds both through its cell.
  std::string cyclic =
      "<AFrames <Frame <ID 1> <TextRect <ID 30> > > >\n"
      "<Tbls <Tbl <TblID 5> <TblBody <Row <Cell <CellContent <Para <ParaLine <AFrame 1> "
      "<ATbl 5> > > > > > > > >\n"
      "<Page <PageType BodyPage> <TextRect <ID 10> > >\n"
      "<TextFlow <Para <ParaLine <TextRectID 10> <AFrame 1> > > >\n"
      "<TextFlow <Para <ParaLine <TextRectID 30> <ATbl 5> > > >\n";
  frameMifPass pass(vFile(vString(dir_.write("doc.mif", cyclic))));
  std::string out = Extract(pass, frameMifPass::kTable, 5);
  EXPECT_THAT(out, HasSubstr("<Frame <ID 1>"));
  EXPECT_THAT(out, HasSubstr("<TextRectID 30> <ATbl 5>"));
  // Table 5 is reached twice, from rectangle 30 and from its own cell, but must be recorded once.
  EXPECT_EQ(pass.OrigDelTblsSet().size(), 1u);
}

// Found by fuzzing: a document whose last line is a comment without a line end.
TEST_F(frameMifPassTest, TheNewFlowStartsOnALineOfItsOwn) {
  // In MIF a comment runs to the end of its line, so a flow appended directly after "# s" would be
  // swallowed by it. The expected text has a line end put in between. The document has no page,
  // hence no synthetic page appears either.
  frameMifPass pass(vFile(vString(dir_.write("doc.mif", "<MIFFile 7.00> # s"))));
  EXPECT_EQ(Extract(pass, frameMifPass::kFrame, 4),
            "<MIFFile 7.00> # s\n" + NewFlow("   <AFrame 4>\n"));
}

TEST_F(frameMifPassTest, UnusableDocumentFailsWithAnEmptyFile) {
  frameMifPass pass(vFile(vString(dir_ / "missing.mif")));
  // Starts as true so that the check below passes only if the call really reported failure.
  bool ok = true;
  EXPECT_EQ(Extract(pass, frameMifPass::kFrame, 1, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(frameMifPassTest, TemporaryFileLivesWithTheObject) {
  std::string path;
  {
    frameMifPass pass(vFile(vString(dir_.write("doc.mif", kDocument))));
    // The path is copied into a string declared outside the block, since it is needed after the
    // pass and its vFile are gone.
    path = pass.TemporaryFile().fullPath().str();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir_.path()));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// What the parser reports of a file, as miftrace prints it; empty when it cannot read it whole.
std::string Trace(const std::string& path) {
  // An empty result stands for failure, which is why callers assert that the trace is not empty
  // before they look into it. A file that ends inside an open statement counts as unreadable even
  // when the scan itself returned 1.
  std::ostringstream out;
  frameMifTracePass trace(vFile(vString(path)), out);
  frameMif parser;
  if (parser.ScanMIF(trace) != 1 || parser.EndedInsideStatement()) return "";
  return out.str();
}

// A table and a frame of a real document, each extracted into a MIF file that the parser reads
// whole: the object is there and anchored in the new flow, the body text is not.
TEST_F(frameMifPassTest, CorpusTableAndFrameAreReadAgain) {
  std::filesystem::path corpus =
      std::filesystem::path(DOCWEAVE_SHARED_DIR) / "corpus/files/NetBSD__xsrc__Xprt_mif5.mif";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no MIF corpus in ../shared";
  // The preparation's temporary file goes beside the document: here, not in the corpus.
  std::filesystem::path doc = dir_ / "corpus.mif";
  std::filesystem::create_symlink(corpus, doc);
  std::string original = Trace(doc.string());
  ASSERT_FALSE(original.empty());
  frameMifPass pass{vFile(vString(doc.string()))};
  ASSERT_TRUE(pass.Prepared());
  // The loop below takes the first member of each set, so both must have one.
  ASSERT_FALSE(pass.OrigDelTblsSet().empty());
  ASSERT_FALSE(pass.OrigDelAFramesSet().empty());
  struct Object {
    int kind;
    const vSet& ids;
    const char* anchor;
  } objects[] = {{frameMifPass::kTable, pass.OrigDelTblsSet(), "ParaLine_ATbl\t"},
                 {frameMifPass::kFrame, pass.OrigDelAFramesSet(), "ParaLine_AFrame\t"}};
  for (const Object& o : objects) {
    int id = static_cast<const vInt&>(**o.ids.begin()).value();
    bool ok = false;
    Extract(pass, o.kind, id, &ok);
    EXPECT_TRUE(ok);
    std::string trace = Trace(dir_ / "object.mif");
    ASSERT_FALSE(trace.empty()) << "kind " << o.kind << " ID " << id;
    // The line end is part of the search text: without it, ID 5 would also be matched by an anchor
    // of ID 51.
    EXPECT_THAT(trace, HasSubstr(o.anchor + std::to_string(id) + "\n"));
    // A rough bound that shows the body text is gone without depending on which object was picked.
    EXPECT_LT(trace.size(), original.size() / 4);
    // The file names the object where the document had it.
    std::string text = vScratchDirectory::read(dir_ / "object.mif");
    EXPECT_THAT(text, HasSubstr((o.kind == frameMifPass::kTable ? "<TblID " : "<ID ") +
                                std::to_string(id) + ">"));
    // The synthetic page cannot match this, although its rectangle ID begins with 9, because
    // PageOrientation follows its PageType. A match would mean that a page of the document itself
    // was kept.
    EXPECT_THAT(text, Not(HasSubstr("<PageType BodyPage>\n <TextRect \n  <ID 9")));
  }
}

}  // namespace
