// vSet: set operations and persistence.
#include "support/vSet.h"

#include "support/vDeepEqual.h"
#include "support/vPersist.h"

// Keeps a set of owned objects that are distinct by value, with copying, comparing and storing all
// built on insert() and find(). Copies are deep: unionWith() clones each member it adds.
vSet::vSet(const vSet& other) : vCollectable(other) {
  unionWith(other);
}

vSet& vSet::operator=(const vSet& other) {
  // Without this test clear() would empty the source as well.
  if (this == &other) return *this;
  clear();
  unionWith(other);
  return *this;
}

vCollectable* vSet::insert(vCollectablePtr member) {
  if (!member) return nullptr;
  auto [it, added] = members_.insert(std::move(member));
  return added ? it->get() : nullptr;
}

vCollectable* vSet::find(const vCollectable& value) const {
  // Looks up by a borrowed pointer, so the set takes no ownership of `value`.
  auto it = members_.find(&value);
  return it == members_.end() ? nullptr : it->get();
}

bool vSet::remove(const vCollectable& value) {
  auto it = members_.find(&value);
  if (it == members_.end()) return false;
  members_.erase(it);
  return true;
}

void vSet::unionWith(const vSet& other) {
  if (this == &other) return;
  for (const auto& m : other.members_)
    if (!contains(*m)) insert(m->copy());
}

std::unique_ptr<vCollectable> vSet::copy() const {
  return std::make_unique<vSet>(*this);
}

bool vSet::isEqual(const vCollectable& other) const {
  auto* s = dynamic_cast<const vSet*>(&other);
  // With equal sizes and no duplicates, finding each member in the other set is enough; the
  // reverse check is not needed.
  if (!s || s->classID() != classID() || s->size() != size()) return false;
  return vDeepEqual::decide(this, &other, [&] {
    for (const auto& m : members_)
      if (!s->contains(*m)) return false;
    return true;
  });
}

void vSet::saveContents(vPOStream& out) const {
  vPersist::saveEach(members_, out);
}

void vSet::restoreContents(vPIStream& in) {
  clear();
  // Going through insert() drops null and equal members, so the set can end up smaller than the
  // stored count.
  vPersist::restoreEach(in, [&](vCollectablePtr member) { insert(std::move(member)); });
}
