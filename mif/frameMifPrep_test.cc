// The page preparation filter: which pages and flows go, the synthetic page, the page size, the
// PgfNumFormat statements, what it records for the extraction filter, and byte-for-byte copying.
#include "mif/frameMifPrep.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "support/vInt.h"
#include "support/vPair.h"
#include "tests/support/vTestScratch.h"

namespace {

using Ids = std::set<int>;
using Anchors = std::pair<Ids, Ids>;

Ids IdsOf(const vCollectable* set) {
  Ids out;
  if (const auto* s = dynamic_cast<const vSet*>(set)) {
    for (const auto& m : *s) out.insert(static_cast<const vInt&>(*m).value());
  }
  return out;
}

std::map<int, Ids> SetsOf(const vHash& hash) {
  std::map<int, Ids> out;
  hash.forEach([&](const vAssociation& a) {
    out[static_cast<const vInt*>(a.key())->value()] = IdsOf(a.value());
  });
  return out;
}

std::map<int, Anchors> PairsOf(const vHash& hash) {
  std::map<int, Anchors> out;
  hash.forEach([&](const vAssociation& a) {
    const auto* pair = dynamic_cast<const vPair*>(a.value());
    out[static_cast<const vInt*>(a.key())->value()] = {IdsOf(pair->first()), IdsOf(pair->second())};
  });
  return out;
}

struct Prepared {
  bool ok = false;
  std::string output;
  Ids textRects;
  std::map<int, Ids> frames;
  std::map<int, Anchors> tables, flows;
};

Prepared Prepare(const std::string& input) {
  vScratchDirectory dir;
  frameMifPrep prep(vFile(vString(dir.write("in.mif", input))));
  vSet rects;
  vHash frames, tables, flows;
  Prepared p;
  p.ok = prep.fPrepPassThruMIF(vFile(vString(dir / "out.mif")), &rects, &frames, &tables, &flows);
  p.output = vScratchDirectory::read(dir / "out.mif");
  p.textRects = IdsOf(&rects);
  p.frames = SetsOf(frames);
  p.tables = PairsOf(tables);
  p.flows = PairsOf(flows);
  return p;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

const std::string kSyntheticPage =
    "<Page \n <PageType BodyPage>\n <PageOrientation Portrait>\n <PageAngle 0.0>\n"
    " <PageBackground None>\n <TextRect \n  <ID 99999>\n  <Pen 15>\n  <Fill 15>\n"
    "  <PenWidth 1.0 pt>\n  <Separation 0>\n  <BRect 0.25\" 0.25\" 8.0\" 10.5\" >\n"
    "  <ShapeRect 0.25\" 0.25\" 8.0\" 10.5\" >\n >\n>\n";

const std::string kBodyPage =
    "<Page \n <PageType BodyPage>\n <TextRect <ID 5> >\n <TextRect <ID 6> >\n"
    " <Frame <Frame <TextRect <ID 10> > > >\n>";
const std::string kMasterPage = "<Page <PageType LeftMasterPage> <TextRect <ID 11> > >";
const std::string kBodyFlow =
    "<TextFlow \n <Para \n  <PgfNumString `1.'>\n  <ParaLine <TextRectID 5> <AFrame 7> "
    "<ATbl 1> >\n  <ParaLine <TextRectID 6> <ATbl 9> >\n >\n>";

const std::string kDocument =
    "<MIFFile 5.00> # <Page in a comment\n"
    "<Document \n <DPageSize  7.0\" 9.0\" >\n <DMargins 1 2>\n>\n"
    "<AFrames \n"
    " <Frame \n  <ID 7>\n  <TextRect <ID 20> >\n  <Frame <ID 8> <TextRect <ID 21> > >\n >\n"
    " <Frame <ID 3> <Unknown `>'> >\n"
    ">\n"
    "<Tbls \n"
    " <Tbl \n  <TblID 1>\n"
    "  <TblTitleContent <Para <PgfNumString `T1'> <ParaLine <AFrame 7> <String `x'> > > >\n"
    "  <TblBody <Row <Cell <CellContent <Para <ParaLine <AFrame 7> <ATbl 9> > > > > > >\n"
    " >\n"
    " <Tbl <TblID 1> <TblBody <Row <Cell <CellContent <Para <ParaLine <AFrame 3> > > > > > > >\n"
    " <Tbl <TblID 9> >\n"
    ">\n" +
    kBodyPage + "\n" + kMasterPage + "\n" +
    "<Page <PageType ReferencePage> <TextRect <ID 12> > >\n" + kBodyFlow + "\n" +
    "<TextFlow <Para <ParaLine <TextRectID 20> <String `in frame'> > > >\n"
    "<TextFlow <Para <ParaLine <TextRectID 12> <String `ref'> > > >\n"
    "# end\n";

TEST(frameMifPrep, DocumentComesOutPreparedAndTheRestUnchanged) {
  Prepared p = Prepare(kDocument);
  EXPECT_TRUE(p.ok);
  std::string want = kDocument;
  // The keyword's own space stays in front of the new size, which brings one of its own.
  Replace(want, "<DPageSize  7.0\" 9.0\" >", "<DPageSize  8.5\" 11.0\">");
  Replace(want, "<PgfNumString `T1'>", "<PgfNumFormat `T1'>\n  <PgfNumString `T1'>");
  Replace(want, kBodyPage, kSyntheticPage);
  Replace(want, kMasterPage, "");
  Replace(want, kBodyFlow, "");
  EXPECT_EQ(p.output, want);
}

TEST(frameMifPrep, APageSizeHoldingAStringIsReplacedWhole) {
  // A ">" inside a string closes nothing: the whole size goes, and what follows it stays.
  const std::string in =
      "<MIFFile 5.00>\n<Document \n <DPageSize  7.0\" `a>b' <Book 7.0> 9.0\" >\n"
      " <DMargins 1 2>\n>\n";
  Prepared p = Prepare(in);
  EXPECT_TRUE(p.ok);
  std::string want = in;
  Replace(want, "<DPageSize  7.0\" `a>b' <Book 7.0> 9.0\" >", "<DPageSize  8.5\" 11.0\">");
  EXPECT_EQ(p.output, want);
}

TEST(frameMifPrep, RecordsDroppedRectanglesAndWhoAnchorsWhat) {
  Prepared p = Prepare(kDocument);
  // Body and master pages, a frame drawn on the body page included; not the reference page.
  EXPECT_EQ(p.textRects, (Ids{5, 6, 10, 11}));
  // Frames directly under AFrames, with the rectangles of nested frames.
  EXPECT_EQ(p.frames, (std::map<int, Ids>{{7, {20, 21}}, {3, {}}}));
  // Frame 7 anchored twice and table 9 once; the second table 1 changes nothing.
  EXPECT_EQ(p.tables, (std::map<int, Anchors>{{1, {{7}, {9}}}, {9, {}}}));
  // The body flow moves from rectangle 5 to 6: each keeps the anchors of its own lines.
  EXPECT_EQ(p.flows, (std::map<int, Anchors>{{5, {{7}, {1}}}, {6, {{}, {9}}}, {20, {}}, {12, {}}}));
}

TEST(frameMifPrep, PgfNumStringsOfFlowsAndNotesGetAFormat) {
  std::string in =
      "<Tbls <Tbl <TblID 2> <TblH <Row <Cell <CellContent <Notes <FNote <Para "
      "<PgfNumString `a'> > > > > > > > > >\n"
      "<TextFlow <Para\t<PgfNumString\t`Step 1:'> <Pgf <PgfNumString `not a para'> > > >\n";
  std::string want =
      "<Tbls <Tbl <TblID 2> <TblH <Row <Cell <CellContent <Notes <FNote <Para "
      "<PgfNumFormat `a'>\n  <PgfNumString `a'> > > > > > > > > >\n"
      "<TextFlow <Para\t<PgfNumFormat `Step 1:'>\n  <PgfNumString `Step 1:'> "
      "<Pgf <PgfNumString `not a para'> > > >\n";
  Prepared p = Prepare(in);
  EXPECT_EQ(p.output, want);
  EXPECT_EQ(p.flows, (std::map<int, Anchors>{{-1, {}}}));  // a flow before any TextRectID
}

// No page: no synthetic page, and text the filter does not touch is copied exactly however the
// scanner hands it over (long strings, raw data, a "<Page" inside a string, a cut-off end).
TEST(frameMifPrep, WithoutPagesTheCopyIsExact) {
  std::string filler(2500, 'y');
  std::string in = "<MIFFile 5.00>\n<Units Uin>\n<Unknown `" + filler +
                   "' `<Page '>\n<ImportObject \n=FrameImage\n&%v\n=EndInset\n>\n"
                   "<AFrames <Frame <ID 4> <ImportObject <ImportObFile `a.gif'> > > >\n"
                   "<Tbls <Tbl <TblID 3> <TblH ";
  Prepared p = Prepare(in);
  EXPECT_EQ(p.output, in);
  EXPECT_TRUE(p.textRects.empty());
}

TEST(frameMifPrep, UnreadableInputHandsOverEmptyCollections) {
  vScratchDirectory dir;
  frameMifPrep prep(vFile(vString(dir / "missing.mif")));
  vSet rects;
  rects.insert(std::make_shared<vInt>(1));
  vHash frames, tables, flows;
  EXPECT_FALSE(
      prep.fPrepPassThruMIF(vFile(vString(dir / "out.mif")), &rects, &frames, &tables, &flows));
  EXPECT_TRUE(rects.empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "out.mif"));
  EXPECT_EQ(vScratchDirectory::read(dir / "out.mif"), "");
}

}  // namespace
