// Date and time texts of the convert pass's built-ins.
#include "passes/frameClock.h"

#include <array>
#include <cstdio>

#include "passes/frameLocalTime.h"

// Formats a broken-down local time into the date and time texts of the built-ins. frameNow reads
// the clock once and feeds both formatters from that one reading, so the two texts cannot fall on
// either side of midnight.
vString frameDateText(const std::tm& local) {
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // A month outside 0 to 11 falls back to January, since it indexes the table.
  int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%s %02d, %04d", kMonths[month], local.tm_mday,
                local.tm_year + 1900);
  return vString(text);
}

vString frameTimeText(const std::tm& local, const char* zone) {
  int hour = local.tm_hour % 12;
  if (hour == 0) hour = 12;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d%s ", hour, local.tm_min,
                local.tm_hour < 12 ? "am" : "pm");
  return vString(text) + (zone ? zone : "");
}

void frameNow(vString* date, vString* time) {
  frameLocalTime now = frameLocalTimeNow();
  *date = frameDateText(now.fields);
  *time = frameTimeText(now.fields, now.zone.c_str());
}
