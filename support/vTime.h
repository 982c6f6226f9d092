// vTime: an instant held as seconds since 1901-01-01 00:00:00 UTC, unsigned 32 bits (class
// 264).  Stored as the seconds.
#pragma once

#include <cstdint>
#include <ctime>

#include "support/vCollectable.h"
#include "support/vString.h"

class vTime : public vCollectable {
 public:
  // Seconds from 1901-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixOffset = 2177452800;

  // Now.
  vTime();
  explicit vTime(std::uint32_t seconds) : seconds_(seconds) {}
  // From C library time; instants outside the 32-bit range are clamped to it.
  static vTime fromUnix(std::time_t t);

  std::uint32_t seconds() const { return seconds_; }
  std::time_t toUnix() const { return static_cast<std::time_t>(seconds_ - kUnixOffset); }
  // Local time for diagnostics: MM/DD/YY HH:MM:SS.
  vString text() const;

  vClassID classID() const override { return vTimeID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<vTime>(*this); }
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override { return seconds_; }
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::uint32_t seconds_ = 0;
};
