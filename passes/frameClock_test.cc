// "DATE" and "TIME" texts.
#include "passes/frameClock.h"

#include <gtest/gtest.h>

namespace {

// Checks both formatters on fixed times. At takes a calendar year and a month counted from 1 and
// shifts them to what std::tm holds, so 2026 and 12 become 126 and 11.
std::tm At(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

TEST(frameClock, DateText) {
  EXPECT_EQ(frameDateText(At(2026, 12, 22, 0, 0)), "December 22, 2026");
  EXPECT_EQ(frameDateText(At(1996, 3, 5, 0, 0)), "March 05, 1996");
}

TEST(frameClock, TimeTextUsesTwelveHourClock) {
  // Midnight and noon both leave 0 after the division by 12.
  EXPECT_EQ(frameTimeText(At(2026, 1, 1, 0, 7), "UTC"), "12:07am UTC");
  EXPECT_EQ(frameTimeText(At(2026, 1, 1, 11, 59), "UTC"), "11:59am UTC");
  EXPECT_EQ(frameTimeText(At(2026, 1, 1, 12, 0), "CEST"), "12:00pm CEST");
  EXPECT_EQ(frameTimeText(At(2026, 1, 1, 17, 30), "EST"), "05:30pm EST");
}

}  // namespace
