// vMime: type and subtype access.
#include "support/vMime.h"

namespace {
// Stores a type and subtype as the pair's two members and reads them back through textOf, where
// dynamic_cast gives null for a missing or non-string member alike.
vString textOf(const vCollectable* p) {
  auto* s = dynamic_cast<const vString*>(p);
  return s ? *s : vString();
}
}  // namespace

vMime::vMime() : vMime(vString(), vString()) {}

vMime::vMime(const vString& type, const vString& subtype)
    : vPair(std::make_shared<vString>(type), std::make_shared<vString>(subtype)) {}

vString vMime::type() const {
  return textOf(first());
}

vString vMime::subtype() const {
  return textOf(second());
}

std::unique_ptr<vCollectable> vMime::copy() const {
  return std::make_unique<vMime>(*this);
}
