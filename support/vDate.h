// vDate: a calendar date held as a Julian day number (class 256); 1 January 1901 is day
// 2415386.  Stored as the day number.
#pragma once

#include <cstdint>

#include "support/vCollectable.h"
#include "support/vString.h"

class vDate : public vCollectable {
 public:
  // Today's local date.
  vDate();
  // The given Gregorian date (month 1-12, day 1-31; not range-checked beyond arithmetic).
  vDate(unsigned day, unsigned month, int year);
  static vDate fromJulian(std::uint32_t julianDay);

  std::uint32_t julian() const { return julian_; }
  int year() const;
  unsigned month() const;
  unsigned day() const;
  // Short form for diagnostics: MM/DD/YY.
  vString text() const;

  vClassID classID() const override { return vDateID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<vDate>(*this); }
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override { return julian_; }
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  struct Civil {
    int year;
    unsigned month, day;
  };
  Civil civil() const;
  std::uint32_t julian_ = 0;
};
