// The host's MIF saves: hidden conditional text taken out and nothing else touched, and the
// PostScript of a print.
#include "host/hostMif.h"

#include <gtest/gtest.h>

namespace {

const std::string kCatalog =
    "<MIFFile 5.00> # comment with <Para and `quote\n"
    "<ConditionCatalog\n"
    " <Condition <CTag `Secret'> <CState CHidden>>\n"
    " <Condition <CTag `Draft'> <CState CHidden>>\n"
    " <Condition <CTag `Shown'> <CState CShown>>\n"
    ">\n";

TEST(hostMifWithoutHidden, TakesOutTheTextOfHiddenConditionsOnly) {
  const std::string body =
      "<TextFlow <Para\n"
      " <ParaLine\n"
      "  <String `Visible '>\n"
      "  <Conditional <InCondition `Secret'>>\n"
      "  <String `hidden \\> text # not a comment'>\n"
      "  <Char Tab>\n"
      "  <Font <FTag `Emphasis'>>\n"
      "  <Unconditional>\n"
      "  <String `again'>\n"
      "  <Conditional <InCondition `Secret'> <InCondition `Shown'>>\n"
      "  <String `kept: one condition shows'>\n"
      " >\n"
      "> >\n"
      "<Tbls <Tbl <TblBody\n"
      " <Row <Conditional <InCondition `Draft'>> <Cell <CellContent <Para <ParaLine "
      "<String `draft row'>>>>>>\n"
      " <Row <Cell <CellContent <Para <ParaLine <String `row'>>>>>>\n"
      ">>>\n";
  const std::string out = hostMifWithoutHidden(kCatalog + body);
  // The hidden text's lines go, and the draft row; the font change and the condition statements
  // stay.
  std::string expected = body;
  for (const std::string gone :
       {"  <String `hidden \\> text # not a comment'>\n", "  <Char Tab>\n",
        " <Row <Conditional <InCondition `Draft'>> <Cell <CellContent <Para <ParaLine "
        "<String `draft row'>>>>>>\n"}) {
    const std::size_t at = expected.find(gone);
    ASSERT_NE(at, std::string::npos) << gone;
    expected.erase(at, gone.size());
  }
  EXPECT_EQ(out, kCatalog + expected);
  const std::vector<std::string> paras = hostParagraphTexts(out);
  EXPECT_EQ(paras, (std::vector<std::string>{"Visible againkept: one condition shows", "row"}));
}

TEST(hostMifWithoutHidden, LeavesAFileAloneWhenNothingIsHidden) {
  const std::string facet =
      "<ImportObject <ImportObFile `x'>\n=FrameImage\n&<Para <String `x'>>\n=EndInset\n>\n";
  const std::string para = "<Para <ParaLine <Conditional <InCondition `Secret'>> <String `s'>>>\n";
  const std::string cases[] = {
      // Show all conditions: hidden ones show too.
      kCatalog + "<Document <DShowAllConditions Yes>>\n" + para,
      // A condition that is not in the catalog is not hidden.
      "<MIFFile 5.00>\n" + para,
      // Brackets inside facet data are no statements; a file cut off inside a statement.
      kCatalog + facet + "<Para <ParaLine <String `cut",
  };
  for (const std::string& text : cases) EXPECT_EQ(hostMifWithoutHidden(text), text);
}

TEST(hostPostScript, WritesAValidSmallFileThatEndsWithEof) {
  std::vector<std::string> lines(61, "line");
  lines[0] = "(paren) back\\slash \xc3\xa9";
  const std::string ps = hostPostScript("/d/a (1).mif", lines);
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_NE(ps.find("(\\(paren\\) back\\\\slash ?"
                    "?) show"),
            std::string::npos)
      << ps.substr(0, 400);
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
  EXPECT_TRUE(hostIsMif("  \n<MIFFile 5.00>"));
  EXPECT_FALSE(hostIsMif("<MakerFile 5.0>"));
}

}  // namespace
