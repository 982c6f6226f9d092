// vCountedString: a vString carrying four 32-bit counters (class 771) for callers that tally
// occurrences of a text.  The counters are copied with the string but never stored; created
// from the registry they are 0.  Compared, hashed and stored as a vString.
#pragma once

#include <array>
#include <cstdint>

#include "support/vString.h"

class vCountedString : public vString {
 public:
  vCountedString() = default;
  explicit vCountedString(const vString& text) : vString(text) {}

  std::int32_t counter(std::size_t i) const { return counters_.at(i); }
  void setCounter(std::size_t i, std::int32_t value) { counters_.at(i) = value; }
  const vString& text() const { return *this; }

  vClassID classID() const override { return vCountedStringID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<vCountedString>(*this);
  }

 private:
  std::array<std::int32_t, 4> counters_{};
};
