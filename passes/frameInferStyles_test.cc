#include "passes/frameInferStyles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(frameInferParagraphStyle, NamesSuggestStylesAndHeadingsNest) {
  const struct {
    const char* tag;
    const char* style;
  } cases[] = {
      {"PartTitle", "Heading2"},          {"ChapterHead", "Heading2"},
      {"ClauseTitle", "Heading3"},        {"_CrossHeading.sch", "Heading3"},
      {"_ClauseTitle", "Heading3"},       {"SubSectionHeading", "Heading4"},
      {"Head2", "Heading2"},              {"Heading 3", "Heading3"},
      {"LongTitle", "Title"},             {"TableTitle", "Caption"},
      {"FigureTitle", "Caption"},         {"Warning Text", "Warning"},
      {"CautionBody", "Caution"},         {"NoteIndent", "Note"},
      {"TableFootnote", ""},              {"CodeExample", "Code"},
      {"Bullet2", "Bulleted"},            {".RunningHeaderLeft", ""},
      {"Header", ""},                     {"ClauseText", ""},
      {"Body", ""},                       {"", ""},
      {"_", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(frameInferParagraphStyle(c.tag), c.style) << c.tag;
}

}  // namespace

namespace {

frameMifFormat Format(const char* tag, double size, const char* weight = "Regular",
                      double spaceBefore = 0, int alignment = frameMifFormat::kLeftRight) {
  frameMifFormat f;
  f.tag = tag;
  f.size = size;
  f.weight = weight;
  f.spaceBefore = spaceBefore;
  f.alignment = alignment;
  return f;
}

frameMifFormat Numbered(const char* tag, const char* numFormat, double leftIndent = 0) {
  frameMifFormat f = Format(tag, 11);
  f.autoNumber = true;
  f.numFormat = numFormat;
  f.leftIndent = leftIndent;
  return f;
}

const auto kNothingKnown = [](std::string_view) { return std::string(); };

TEST(frameInferParagraphStyles, FormatsWithoutTellingNamesByTheirLooks) {
  // The body text is 11 pt (most paragraphs); names say nothing about the formats below.
  std::vector<frameMifFormat> catalog = {
      Format("Plain", 11, "Regular", 4),
      Format("Cover", 30, "Bold", 0, frameMifFormat::kCenter),
      Format("Big", 18, "Bold", 12),
      Format("Mid", 14, "Bold", 12),
      Format("Run", 11, "Bold", 12),
      Format("Centred", 11, "Regular", 12, frameMifFormat::kCenter),
      Format("Small", 9, "Bold", 0, frameMifFormat::kCenter),
      Format("Tiny", 2),
      Numbered("Dots", "\\b\\t"),
      Numbered("Steps", "<n+\\>.\\t"),
      Numbered("Letters", "\\t(<a+\\>)\\t", 6),
      Numbered("Flat", "\\t(<a+\\>)\\t", 0),
      Numbered("ChapNum", "A:Chapter <n+\\>"),
      Format("Listing", 10),
      Format("Table only", 16, "Bold", 12),
  };
  catalog[13].family = "Courier New";               // Listing
  catalog[12].alignment = frameMifFormat::kCenter;  // ChapNum
  std::map<std::string, int, std::less<>> counts = {
      {"Plain", 50},  {"Cover", 1}, {"Big", 2},     {"Mid", 3},    {"Run", 4},
      {"Centred", 2}, {"Small", 1}, {"Tiny", 5},    {"Dots", 4},   {"Steps", 3},
      {"Letters", 6}, {"Flat", 2},  {"ChapNum", 1}, {"Listing", 2}};
  const frameInferences inferred = frameInferParagraphStyles(catalog, counts, kNothingKnown);
  const struct {
    const char* tag;
    const char* style;  // "" when nothing is inferred
  } cases[] = {
      {"Cover", "Title"},       // the largest, half as large again as the body text
      {"Big", "Heading2"},      // sizes rank the headings the looks make
      {"Mid", "Heading3"},      //
      {"Run", "Heading4"},      // bold with space above at the body size: below the larger ones
      {"ChapNum", "Heading4"},  // numbered like a chapter and centred
      {"Centred", ""},          // centred alone is no heading
      {"Small", ""},            // smaller than the body text
      {"Tiny", ""},             //
      {"Plain", ""},            // the body text itself
      {"Dots", "Bulleted"},     // a bullet in the numbering
      {"Steps", "Numbered"},    // 1. 2. 3.
      {"Letters", "Indented"},  // (a) (b): the number kept as written
      {"Flat", ""},             // (a) without an indent
      {"Listing", "Code"},      // monospaced
      {"Table only", ""},       // not used in the body: no heading by its looks
  };
  for (const auto& c : cases) {
    auto it = inferred.find(c.tag);
    EXPECT_EQ(it == inferred.end() ? "" : it->second.style, c.style) << c.tag;
  }
  EXPECT_NE(inferred.at("Big").reason.find("bold"), std::string::npos);
  EXPECT_NE(inferred.at("Big").reason.find("larger than the body text (18 > 11)"),
            std::string::npos);
}

TEST(frameInferParagraphStyles, RunningTextIsNoHeadingHoweverItIsSet) {
  // Two formats set alike (bold, space above, body size): one holds short lines, the other
  // paragraphs of running text. Without word counts both look like headings.
  const std::vector<frameMifFormat> catalog = {Format("Plain", 11, "Regular", 4),
                                               Format("Short", 11, "Bold", 12),
                                               Format("Lead", 11, "Bold", 12),
                                               Format("LargeLead", 14, "Bold", 12)};
  const std::map<std::string, int, std::less<>> counts = {
      {"Plain", 40}, {"Short", 4}, {"Lead", 3}, {"LargeLead", 2}};
  const std::map<std::string, int, std::less<>> words = {
      {"Plain", 2000}, {"Short", 4 * 6}, {"Lead", 3 * 45}, {"LargeLead", 2 * (frameHeadingWords + 1)}};
  const frameInferences looks = frameInferParagraphStyles(catalog, counts, kNothingKnown);
  EXPECT_EQ(looks.count("Lead"), 1u);
  const frameInferences inferred =
      frameInferParagraphStyles(catalog, counts, kNothingKnown, &words);
  EXPECT_EQ(inferred.at("Short").style, "Heading2");
  EXPECT_EQ(inferred.count("Lead"), 0u);
  EXPECT_EQ(inferred.count("LargeLead"), 0u);  // larger, but longer than a heading on average
}

TEST(frameInferParagraphStyles, NamesComeFirstAndKnownFormatsStayAlone) {
  std::vector<frameMifFormat> catalog = {
      Format("Body", 11),
      Format("PartTitle", 11, "Regular", 12, frameMifFormat::kCenter),
      Format("ClauseTitle", 11, "Bold", 18),
      Format("Warning Text", 11),
      Format("Mapped", 24, "Bold", 12),
      Format("_ClauseTitle", 11, "Bold", 18)};
  std::map<std::string, int, std::less<>> counts = {
      {"Body", 9}, {"ClauseTitle", 3}, {"Mapped", 1}, {"Undeclared Note", 1}, {"_ClauseTitle", 1}};
  const frameInferences inferred =
      frameInferParagraphStyles(catalog, counts, [](std::string_view tag) {
        return std::string(tag == "Mapped" ? "Heading2" : tag == "Body" ? "Body" : "");
      });
  // The body uses a mapped Heading2 and clause titles: those stay one level below it.
  EXPECT_EQ(inferred.at("ClauseTitle").style, "Heading3");
  EXPECT_EQ(inferred.at("PartTitle").style, "Heading2");  // unused, by its name
  // A clause quoted inside a clause (a mark before the same name) lies below it.
  EXPECT_EQ(inferred.at("_ClauseTitle").style, "Heading4");
  EXPECT_EQ(inferred.at("Warning Text").style, "Warning");
  EXPECT_EQ(inferred.at("Undeclared Note").style, "Note");  // used, not in the catalog
  EXPECT_EQ(inferred.count("Mapped"), 0u);
  EXPECT_EQ(inferred.count("Body"), 0u);
}

TEST(frameNestInferredHeadings, RaisesAFormatThatWouldSkipALevelEverywhere) {
  frameInferences inferred = {{"Sub", {"Heading4", "bold"}}, {"Clause", {"Heading3", "bold"}}};
  // Page 0: a mapped Heading2, then Sub straight below it (skips Heading3); page 1: Clause first.
  const frameBodySequence sequence = {{"Mapped", "Sub", "Body", "Clause"},
                                      {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 1}}};
  frameNestInferredHeadings(inferred, sequence, [](std::string_view tag) {
    return std::string(tag == "Mapped" ? "Heading2" : "Body");
  });
  EXPECT_EQ(inferred.at("Sub").style, "Heading3");
  EXPECT_NE(inferred.at("Sub").reason.find("raised to nest"), std::string::npos);
  EXPECT_EQ(inferred.at("Clause").style, "Heading2");  // first on its page
}

TEST(frameInferCharacterStyle, PropertiesSuggestStyles) {
  const struct {
    const char* family;
    const char* weight;
    const char* angle;
    int position;
    bool underline;
    const char* style;
  } cases[] = {
      {"", "Bold", "", frameMifFormat::kNormal, false, "Bold"},
      {"", "Semibold", "Italic", frameMifFormat::kNormal, false, "Bold"},
      {"", "", "Oblique", frameMifFormat::kNormal, false, "Italic"},
      {"Courier", "Bold", "", frameMifFormat::kNormal, false, "Code"},
      {"", "", "", frameMifFormat::kSuperscript, false, "Superscript"},
      {"", "Bold", "", frameMifFormat::kSubscript, false, "Subscript"},
      {"", "", "", frameMifFormat::kNormal, true, "Underline"},
      {"3 of 9 Barcode", "Regular", "Regular", frameMifFormat::kNormal, false, ""},
  };
  for (const auto& c : cases) {
    frameMifFormat f;
    f.family = c.family;
    f.weight = c.weight;
    f.angle = c.angle;
    f.position = c.position;
    f.underline = c.underline;
    EXPECT_EQ(frameInferCharacterStyle(f).style, c.style) << c.family << c.weight << c.angle;
  }
}

}  // namespace
