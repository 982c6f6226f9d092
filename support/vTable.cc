// vTable: table operations and persistence.
#include "support/vTable.h"

#include "support/vDeepEqual.h"
#include "support/vPersist.h"

// Keeps collectables in a hashed multiset, so equal members can stand side by side. Copying,
// assignment and restoring all add members through insert, which refuses null; the loops that
// dereference members rely on this.
vTable::vTable(const vTable& other) : vCollectable(other) {
  for (const auto& m : other.members_) insert(m->copy());
}

vTable& vTable::operator=(const vTable& other) {
  if (this == &other) return *this;
  clear();
  for (const auto& m : other.members_) insert(m->copy());
  return *this;
}

vCollectable* vTable::insert(vCollectablePtr member) {
  if (!member) return nullptr;
  return members_.insert(std::move(member))->get();
}

vCollectable* vTable::find(const vCollectable& value) const {
  auto it = members_.find(&value);
  return it == members_.end() ? nullptr : it->get();
}

bool vTable::remove(const vCollectable& value) {
  auto it = members_.find(&value);
  if (it == members_.end()) return false;
  // Erasing by iterator takes out this one member; erasing by key would drop its equals too.
  members_.erase(it);
  return true;
}

std::unique_ptr<vCollectable> vTable::copy() const {
  return std::make_unique<vTable>(*this);
}

bool vTable::isEqual(const vCollectable& other) const {
  auto* t = dynamic_cast<const vTable*>(&other);
  if (!t || t->classID() != classID() || t->size() != size()) return false;
  return vDeepEqual::decide(this, &other, [&] {
    // Equal tables may iterate in different orders, so counts are compared instead of positions.
    // With sizes equal, {a, a, b} against {a, b, b} fails because a occurs twice here and once
    // there.
    for (const auto& m : members_)
      if (t->occurrencesOf(*m) != occurrencesOf(*m)) return false;
    return true;
  });
}

void vTable::saveContents(vPOStream& out) const {
  vPersist::saveEach(members_, out);
}

void vTable::restoreContents(vPIStream& in) {
  clear();
  vPersist::restoreEach(in, [&](vCollectablePtr member) { insert(std::move(member)); });
}
