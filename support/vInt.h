// vInt: a signed 32-bit integer as a collectable (class 259).  Stored as the number.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/vCollectable.h"
#include "support/vString.h"

class vInt : public vCollectable {
 public:
  vInt() = default;
  explicit vInt(std::int32_t value) : value_(value) {}
  // The text's leading decimal number (after white space, with an optional sign), 0 when
  // there is none; values beyond 32 bits are clamped.
  explicit vInt(std::string_view text);

  std::int32_t value() const { return value_; }
  void setValue(std::int32_t value) { value_ = value; }
  // The value in decimal.  A new string each call.
  vString text() const;

  vClassID classID() const override { return vIntID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<vInt>(*this); }
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override { return static_cast<unsigned>(value_); }
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::int32_t value_ = 0;
};
