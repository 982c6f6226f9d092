#include "passes/frameWebXRef.h"

#include <gtest/gtest.h>

namespace {

struct XRefCase {
  const char* definition;
  const char* printed;
  const char* source;
  const char* expected;  // before [quoted] after, or "-" for no web text
};

std::string Written(const std::optional<frameWebXRef>& text) {
  if (!text) return "-";
  return text->before + (text->quoted.empty() ? "" : "[" + text->quoted + "]") + text->after;
}

TEST(frameWebXRefText, LeavesOutPagePhrasesAndKeepsTheFormatsWording) {
  const char* src = "4711: Heading2: Abdominal measurements";
  const XRefCase cases[] = {
      // Only a page: the target's text stands in its place.
      {"page\x11<$chapnum>-<$pagenum>", "page 8-11", src, "[Abdominal measurements]"},
      {"<XREF>page\x11 <$chapnum>-<$pagenum>", "page 8-11", src, "[Abdominal measurements]"},
      // The format's own words stay; the phrase before the page goes.
      {"See \xd2<$paratext>\xd3 on page\x11<$pagenum>.", "See \xd2Old title\xd3 on page 3.", src,
       "See \xd2Old title\xd3."},
      {"Table\x11<$paranumonly>, \xd2<$paratext>,\xd3 on page\x11<$pagenum>",
       "Table 7, \xd2Sizes,\xd3 on page 12", src, "Table\\x11 7, \xd2Sizes,\xd3"},
      {"<$paratext> (p. <$pagenum>)", "Sizes (p. 4)", src, "Sizes"},
      {"Figure <$paranumonly> on page <$pagenum>", "Figure 2-1 on page 19", src, "Figure 2-1"},
      // A printed text that no longer fits its format: the target's text, when that is enough.
      {"<$paratext> on page <$pagenum>", "something else", src, "Abdominal measurements"},
      {"Figure <$paranumonly> on page <$pagenum>", "something else", src, "-"},
      // No print page in the format: its text stays as the document printed it.
      {"\xd2<$paratext>\xd3", "\xd2Sizes\xd3", src, "-"},
      {"Section <$paranum>", "Section 3", src, "-"},
      // A page and nothing to put in its place.
      {"page <$pagenum>", "page 3", "", "-"},
      // The format's non-breaking spaces stay (a character as its escape, an escape, UTF-8); one
      // that joins the page phrase goes with it.
      {"See\x11<$paratext> on page\x11<$pagenum>", "See Sizes on page 3", src, "See\\x11 Sizes"},
      {"See\\x11 <$paratext\\> on page\\x11 <$pagenum\\>", "See Sizes on page 3", src,
       "See\\x11 Sizes"},
      {"See\xc2\xa0 <$paratext> on page\xc2\xa0<$pagenum>", "See Sizes on page 3", src,
       "See\xc2\xa0Sizes"},
      // "page" inside a word is not the page's word.
      {"homepage <$pagenum>", "homepage 3", src, "homepage [Abdominal measurements]"},
  };
  for (const XRefCase& c : cases)
    EXPECT_EQ(Written(frameWebXRefText(c.definition, c.printed, c.source)), c.expected)
        << c.definition;
}

}  // namespace
