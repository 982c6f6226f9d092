// vTable: table operations and persistence.
#include "support/vTable.h"

#include "support/vDeepEqual.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"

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
    for (const auto& m : members_)
      if (t->occurrencesOf(*m) != occurrencesOf(*m)) return false;
    return true;
  });
}

void vTable::saveContents(vPOStream& out) const {
  out.putNumber(static_cast<unsigned long long>(members_.size()));
  for (const auto& m : members_) vPersist::save(m.get(), out);
}

void vTable::restoreContents(vPIStream& in) {
  clear();
  unsigned long long count = 0;
  if (!in.getNumber(count)) return;
  for (unsigned long long i = 0; i < count && in.good(); ++i) {
    vCollectablePtr member = vPersist::restore(in);
    if (in.good()) insert(std::move(member));
  }
}
