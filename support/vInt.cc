// vInt: parsing, text and persistence.
#include "support/vInt.h"

#include <limits>
#include <string>

#include "support/vPortableStream.h"

// Parses, compares and stores a 32-bit integer, working in 64 bits wherever a result could leave
// the 32-bit range. Parsing stops at the first character that is not a digit.
vInt::vInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > (1LL << 32)) break;  // far enough to clamp either way
  }
  // The sign is applied before clamping, so "-2147483648" passes through 2147483648 and still ends
  // as the exact minimum, while "2147483648" is clamped to 2147483647.
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
  value_ = static_cast<std::int32_t>(v);
}

vString vInt::text() const {
  return vString(std::to_string(value_));
}

int vInt::compareTo(const vCollectable& other) const {
  auto* i = dynamic_cast<const vInt*>(&other);
  if (!i) return vCollectable::compareTo(other);
  // The difference of the values, without 32-bit overflow.
  long long d = static_cast<long long>(value_) - i->value_;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool vInt::isEqual(const vCollectable& other) const {
  auto* i = dynamic_cast<const vInt*>(&other);
  // Comparing the class IDs as well keeps a derived class with its own ID from equalling a plain
  // vInt of the same value.
  return i && other.classID() == classID() && i->value_ == value_;
}

void vInt::saveContents(vPOStream& out) const {
  out.putNumber(value_);
}

void vInt::restoreContents(vPIStream& in) {
  value_ = 0;
  in.getNumber(value_);
}
