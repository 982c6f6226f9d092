/*
 * Runs a table of variable names, definitions and expected texts through frameVariableText, with
 * one fixed context so that results don't depend on the clock. The current and modification dates
 * differ only in the hour, so only a block that writes the hour or am/pm can tell them apart.
 */
#include "passes/frameVariables.h"

#include <gtest/gtest.h>

namespace {

frameVariableContext Context() {
  frameVariableContext c;
  c.now = std::tm{};  // Monday 4 March 2024, 09:05:07
  // std::tm counts years from 1900, months from 0 and weekdays from Sunday as 0: 124, 2 and 1 give
  // 2024, March and Monday.
  c.now.tm_year = 124, c.now.tm_mon = 2, c.now.tm_mday = 4, c.now.tm_wday = 1;
  c.now.tm_hour = 9, c.now.tm_min = 5, c.now.tm_sec = 7;
  c.modified = c.now;
  // An afternoon hour separates the clocks: 21 is 9 pm for <$hour\>, but stays 21 for <$hour24\>.
  c.modified.tm_hour = 21;  // the same day, 21:05:07
  c.created = c.now;
  // Friday 31 December 1999; the weekday is set by hand because nothing here derives it.
  c.created.tm_year = 99, c.created.tm_mon = 11, c.created.tm_mday = 31, c.created.tm_wday = 5;
  c.fileName = "press.mif";
  c.fullName = "/doc/press.mif";
  return c;
}

TEST(frameVariableText, BuildingBlocks) {
  struct Case {
    const char* name;
    const char* definition;
    const char* text;
  } cases[] = {
      {"Product", "Vintner\\qs Press", "Vintner\\qs Press"},
      {"Product", "<Emphasis\\>Vintner<Default \xc2\xb6 Font\\>", "Vintner"},
      {"Current Date (Long)", "<$monthname\\> <$daynum\\>, <$year\\>", "March 4, 2024"},
      {"Current Date (Short)", "<$monthnum\\>/<$daynum\\>/<$shortyear\\>", "3/4/24"},
      {"Current Date", "<$dayname\\> <$shortdayname\\> <$shortmonthname\\> <$monthnum01\\> "
                       "<$daynum01\\>", "Monday Mon Mar 03 04"},
      {"Modification Date (Long)",
       "<$monthname\\> <$daynum\\>, <$year\\> <$hour\\>:<$minute00\\> <$ampm\\>",
       "March 4, 2024 9:05 pm"},
      {"Modification Date", "<$hour01\\> <$hour24\\> <$minute\\> <$second\\> <$second00\\> <$AMPM\\>",
       "09 21 5 7 07 PM"},
      {"Creation Date (Short)", "<$monthnum\\>/<$daynum\\>/<$shortyear\\>", "12/31/99"},
      {"Filename (Long)", "<$fullfilename\\>", "/doc/press.mif"},
      {"Filename (Short)", "<$filename\\>", "press.mif"},
      // Page-dependent blocks write nothing.
      {"Current Page #", "<$curpagenum\\>", ""},
      {"Running H/F 1", "<$paratext[Title]\\>", ""},
      {"Table Sheet", " (Sheet <$tblsheetnum\\> of <$tblsheetcount\\>)", " (Sheet  of )"},
      // A block left open is text.
      {"Broken", "a <$year", "a <$year"},
  };
  // EXPECT_EQ doesn't stop the loop, so one run reports each failing definition.
  for (const Case& c : cases)
    EXPECT_EQ(frameVariableText(c.name, c.definition, Context()).str(), c.text) << c.definition;
}

}  // namespace
