// Expanding the building blocks of a variable definition.
#include "passes/frameVariables.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Expands a variable definition into text: literal parts are copied, and blocks between "<" and
// "\>" are replaced by a piece of a date or a file name. frameVariableText picks the time from the
// variable's name and walks the definition, handing each "$" block to Block.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

std::string Number(int value, bool twoDigits) {
  char text[16];
  std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", value);
  return text;
}

// The text of one building block "$name" at time `t`; empty for any other block.
std::string Block(std::string_view block, const std::tm& t, const frameVariableContext& context) {
  // An out-of-range month or weekday falls back to the first name, so the tables are never indexed
  // outside their bounds.
  int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  int day = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  // Hours 0 and 12 both give 12, and 13 gives 1.
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  if (block == "monthname") return kMonths[month];
  if (block == "shortmonthname") return std::string(kMonths[month], 3);
  if (block == "monthnum") return Number(month + 1, false);
  if (block == "monthnum01") return Number(month + 1, true);
  if (block == "daynum") return Number(t.tm_mday, false);
  if (block == "daynum01") return Number(t.tm_mday, true);
  if (block == "dayname") return kDays[day];
  if (block == "shortdayname") return std::string(kDays[day], 3);
  if (block == "year") return Number(t.tm_year + 1900, false);
  // tm_year counts from 1900: 105 gives 2005, then 5, written as "05".
  if (block == "shortyear") return Number((t.tm_year + 1900) % 100, true);
  if (block == "hour") return Number(hour12, false);
  if (block == "hour01") return Number(hour12, true);
  if (block == "hour24") return Number(t.tm_hour, true);
  if (block == "minute") return Number(t.tm_min, false);
  if (block == "minute00") return Number(t.tm_min, true);
  if (block == "second") return Number(t.tm_sec, false);
  if (block == "second00") return Number(t.tm_sec, true);
  if (block == "ampm") return t.tm_hour < 12 ? "am" : "pm";
  if (block == "AMPM") return t.tm_hour < 12 ? "AM" : "PM";
  if (block == "filename") return context.fileName.str();
  if (block == "fullfilename") return context.fullName.str();
  return std::string();
}

}  // namespace

vString frameVariableText(const vString& name, const vString& definition,
                          const frameVariableContext& context) {
  // Only the start of the name is compared, so longer names with the same beginning use the same
  // time; other names get the current time.
  const std::tm& t = name.view().starts_with("Modification Date") ? context.modified
                     : name.view().starts_with("Creation Date")   ? context.created
                                                                  : context.now;
  std::string_view d = definition.view();
  std::string out;
  std::size_t i = 0;
  while (i < d.size()) {
    std::size_t open = d.find('<', i);
    // Without an opening "<", close becomes npos too, so one test covers both a missing start and
    // a missing end. The rest is then copied as it stands.
    std::size_t close = open == std::string_view::npos ? open : d.find("\\>", open);
    if (close == std::string_view::npos) {
      out += d.substr(i);
      break;
    }
    out += d.substr(i, open - i);
    std::string_view block = d.substr(open + 1, close - open - 1);
    // A block without "$" adds nothing to the text, and its markers go with it.
    if (block.starts_with('$')) out += Block(block.substr(1), t, context);
    // The closing mark is two characters long. In "<$daynum\>." close is 8, so reading goes on at
    // 10, with the full stop.
    i = close + 2;
  }
  return vString(out);
}
