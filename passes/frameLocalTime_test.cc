// The local clock under a zone of known offset and name.
#include "passes/frameLocalTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include "passes/frameClock.h"
#include "tests/support/vTestScratch.h"

namespace {

// Three hours ahead of UTC, named "XYZ" (a POSIX zone text needs no zone database).
class frameLocalTimeTest : public ::testing::Test {
 protected:
  frameLocalTimeTest() : zone_("TZ", "XYZ-3") { ::tzset(); }
  ~frameLocalTimeTest() override { ::tzset(); }
  vScopedEnvironment zone_;
};

// The local fields are UTC moved by the offset, read at some moment between `before` and after.
bool MatchesShiftedUtc(const std::tm& local, std::time_t before) {
  for (std::time_t t = before; t <= std::time(nullptr); ++t) {
    std::time_t shifted = t + 3 * 3600;
    std::tm utc{};
    ::gmtime_r(&shifted, &utc);
    if (utc.tm_year == local.tm_year && utc.tm_yday == local.tm_yday &&
        utc.tm_hour == local.tm_hour && utc.tm_min == local.tm_min && utc.tm_sec == local.tm_sec)
      return true;
  }
  return false;
}

TEST_F(frameLocalTimeTest, GivesTheZonesFieldsAndName) {
  std::time_t before = std::time(nullptr);
  frameLocalTime now = frameLocalTimeNow();
  EXPECT_EQ(now.zone, "XYZ");
  EXPECT_TRUE(MatchesShiftedUtc(now.fields, before));
}

TEST_F(frameLocalTimeTest, TheBuiltinTimeEndsWithTheZoneName) {
  vString date, time;
  frameNow(&date, &time);
  EXPECT_TRUE(time.view().ends_with("m XYZ")) << time.view();
  EXPECT_EQ(time.size(), 11u) << time.view();  // "hh:mmam XYZ"
  EXPECT_FALSE(date.empty());
}

}  // namespace
