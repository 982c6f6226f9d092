// vDate: Julian day arithmetic (the usual integer conversion to and from the Gregorian
// calendar), text and persistence.
#include "support/vDate.h"

#include <cstdio>
#include <ctime>

#include "support/vPortableStream.h"

namespace {
// Counts the year from March, so a leap day falls at its end and needs no special case. January
// and February give a = 1 and belong to the year before: for 1 January 1901, y = 6700 and m = 10,
// and the sum is 2415386.
std::uint32_t julianOf(unsigned day, unsigned month, int year) {
  long long a = (14 - static_cast<long long>(month)) / 12;
  long long y = year + 4800LL - a;
  long long m = month + 12LL * a - 3;
  long long jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  return static_cast<std::uint32_t>(jdn);
}
}  // namespace

vDate::vDate() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // std::tm counts months from 0 and years from 1900, hence the two corrections. If the local time
  // can't be had, the day is 0.
  julian_ = local ? julianOf(static_cast<unsigned>(local->tm_mday),
                             static_cast<unsigned>(local->tm_mon + 1), local->tm_year + 1900)
                  : 0;
}

vDate::vDate(unsigned day, unsigned month, int year) : julian_(julianOf(day, month, year)) {}

vDate vDate::fromJulian(std::uint32_t julianDay) {
  // This constructor only avoids reading the clock; its date is replaced on the next line.
  vDate d(1, 1, 1901);
  d.julian_ = julianDay;
  return d;
}

// Undoes julianOf by splitting off centuries (b), years (d) and March-based months (m). For
// 2415386, b = 67, d = 0, e = 306 and m = 10, which gives day 1, month 1 and year 6700 - 4800 + 1
// = 1901.
vDate::Civil vDate::civil() const {
  long long a = static_cast<long long>(julian_) + 32044;
  long long b = (4 * a + 3) / 146097;
  long long c = a - 146097 * b / 4;
  long long d = (4 * c + 3) / 1461;
  long long e = c - 1461 * d / 4;
  long long m = (5 * e + 2) / 153;
  Civil r;
  r.day = static_cast<unsigned>(e - (153 * m + 2) / 5 + 1);
  r.month = static_cast<unsigned>(m + 3 - 12 * (m / 10));
  r.year = static_cast<int>(100 * b + d - 4800 + m / 10);
  return r;
}

int vDate::year() const {
  return civil().year;
}
unsigned vDate::month() const {
  return civil().month;
}
unsigned vDate::day() const {
  return civil().day;
}

vString vDate::text() const {
  Civil c = civil();
  char text[32];
  // The second remainder keeps the two digits non-negative for years below 0: -5 gives 95.
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", c.month, c.day, ((c.year % 100) + 100) % 100);
  return vString(text);
}

int vDate::compareTo(const vCollectable& other) const {
  auto* d = dynamic_cast<const vDate*>(&other);
  if (!d) return vCollectable::compareTo(other);
  return julian_ < d->julian_ ? -1 : (julian_ > d->julian_ ? 1 : 0);
}

bool vDate::isEqual(const vCollectable& other) const {
  auto* d = dynamic_cast<const vDate*>(&other);
  // The identifier is checked too, so a derived class with its own identifier never equals a plain
  // date.
  return d && other.classID() == classID() && d->julian_ == julian_;
}

void vDate::saveContents(vPOStream& out) const {
  out.putNumber(julian_);
}

void vDate::restoreContents(vPIStream& in) {
  // Cleared first so that the old day can't remain if nothing is read.
  julian_ = 0;
  in.getNumber(julian_);
}
