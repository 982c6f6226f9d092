// vPair: first-member semantics; the list is written as an embedded nested object.
#include "support/vPair.h"

#include "support/vPersist.h"

// Holds two members in a list and lets the first alone decide order, hash and equality, so pairs
// differing only in the second are equal.
vPair::vPair() : vPair(nullptr, nullptr) {}

vPair::vPair(vCollectablePtr first, vCollectablePtr second) {
  list_.append(std::move(first));
  list_.append(std::move(second));
}

std::unique_ptr<vCollectable> vPair::copy() const {
  return std::make_unique<vPair>(*this);
}

int vPair::compareTo(const vCollectable& other) const {
  auto* p = dynamic_cast<const vPair*>(&other);
  if (!p) return vCollectable::compareTo(other);
  const vCollectable* a = first();
  const vCollectable* b = p->first();
  // A null first member sorts before a set one: null against set gives 0 - 1 = -1, and two nulls
  // give 0.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return a->compareTo(*b);
}

unsigned vPair::hash() const {
  return first() ? first()->hash() : 0;
}

bool vPair::isEqual(const vCollectable& other) const {
  auto* p = dynamic_cast<const vPair*>(&other);
  // Stricter than compareTo: a derived class with the same first member is not equal to a plain
  // pair.
  if (!p || p->classID() != classID()) return false;
  const vCollectable* a = first();
  const vCollectable* b = p->first();
  if (!a || !b) return a == b;
  return a->isEqual(*b);
}

void vPair::saveContents(vPOStream& out) const {
  vPersist::save(&list_, out);
}

void vPair::restoreContents(vPIStream& in) {
  vPersist::restore(in, list_);
}
