#include "passes/frameInferStyles.h"

#include <gtest/gtest.h>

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
