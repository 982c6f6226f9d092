// vSet: set operations and persistence.
#include "support/vSet.h"

#include "support/vDeepEqual.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"

vSet::vSet(const vSet& other) : vCollectable(other) {
  unionWith(other);
}

vSet& vSet::operator=(const vSet& other) {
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
  if (!s || s->classID() != classID() || s->size() != size()) return false;
  return vDeepEqual::decide(this, &other, [&] {
    for (const auto& m : members_)
      if (!s->contains(*m)) return false;
    return true;
  });
}

void vSet::saveContents(vPOStream& out) const {
  out.putNumber(static_cast<unsigned long long>(members_.size()));
  for (const auto& m : members_) vPersist::save(m.get(), out);
}

void vSet::restoreContents(vPIStream& in) {
  clear();
  unsigned long long count = 0;
  if (!in.getNumber(count)) return;
  for (unsigned long long i = 0; i < count && in.good(); ++i) {
    vCollectablePtr member = vPersist::restore(in);
    if (in.good()) insert(std::move(member));
  }
}
