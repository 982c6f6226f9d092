// Identity defaults of the collectable protocol.
#include "support/vCollectable.h"

#include <cstdint>
#include <functional>

// Uses the object's address for order, hash and equality, so the three agree and distinct objects
// are never equal.
int vCollectable::compareTo(const vCollectable& other) const {
  // Unlike a bare <, std::less orders unrelated pointers consistently.
  std::less<const void*> less;
  if (this == &other) return 0;
  return less(this, &other) ? -1 : 1;
}

unsigned vCollectable::hash() const {
  auto bits = reinterpret_cast<std::uintptr_t>(this);
  // Folds in the upper half of a 64-bit address. One shift by 32 would be undefined where
  // uintptr_t has 32 bits.
  return static_cast<unsigned>(bits ^ (bits >> 16 >> 16));
}

bool vCollectable::isEqual(const vCollectable& other) const {
  return this == &other;
}

void vCollectable::saveContents(vPOStream&) const {}

void vCollectable::restoreContents(vPIStream&) {}
