// vSlist: list operations and persistence in list order.
#include "support/vSlist.h"

#include <algorithm>

#include "support/vDeepEqual.h"
#include "support/vPersist.h"
#include "support/vString.h"

namespace {
// Keeps an ordered list in a vector of shared pointers, where null members are allowed. Copying
// clones members through copyOf, and lookups by value compare through sameValue. find and remove
// both build on index, whose npos result the range checks in at and takeAt turn into null. Saving
// walks the vector from front to back and restoring appends in the order read, so positions
// survive a round trip.
vCollectablePtr copyOf(const vCollectablePtr& p) {
  return p ? vCollectablePtr(p->copy()) : nullptr;
}
// Null equals only null. The pointer test comes before isEqual, so an object matches itself
// without a comparison of contents.
bool sameValue(const vCollectable* a, const vCollectable* b) {
  if (!a || !b) return a == b;
  return a == b || a->isEqual(*b);
}
}  // namespace

vSlist::vSlist(const vSlist& other) : vCollectable(other) {
  members_.reserve(other.members_.size());
  for (const auto& m : other.members_) members_.push_back(copyOf(m));
}

vSlist& vSlist::operator=(const vSlist& other) {
  // Without this test, clear() would empty the source before its members are copied.
  if (this == &other) return *this;
  clear();
  for (const auto& m : other.members_) members_.push_back(copyOf(m));
  return *this;
}

vSlist vSlist::fromText(std::string_view text) {
  vSlist list;
  while (!text.empty()) {
    // With no line feed left, find gives npos and min makes the rest the last line. For "a\n\nb"
    // the ends are 1, 0 and 1, so the list holds "a" and "b".
    std::size_t end = std::min(text.find('\n'), text.size());
    if (end > 0) list.append(std::make_shared<vString>(text.substr(0, end)));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return list;
}

vCollectable* vSlist::append(vCollectablePtr member) {
  members_.push_back(std::move(member));
  return members_.back().get();
}

vCollectable* vSlist::prepend(vCollectablePtr member) {
  return insertAt(0, std::move(member));
}

vCollectable* vSlist::insertAt(std::size_t index, vCollectablePtr member) {
  index = std::min(index, members_.size());
  auto it =
      members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(index), std::move(member));
  return it->get();
}

vCollectable* vSlist::at(std::size_t index) const {
  return index < members_.size() ? members_[index].get() : nullptr;
}

std::size_t vSlist::index(const vCollectable& value) const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (sameValue(members_[i].get(), &value)) return i;
  return npos;
}

vCollectable* vSlist::find(const vCollectable& value) const {
  return at(index(value));
}

bool vSlist::remove(const vCollectable& value) {
  // index never matches a null member here, because `value` is an object, so null from takeAt
  // means that nothing matched.
  return takeAt(index(value)) != nullptr;
}

vCollectablePtr vSlist::takeAt(std::size_t index) {
  if (index >= members_.size()) return nullptr;
  vCollectablePtr member = std::move(members_[index]);
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index));
  return member;
}

std::unique_ptr<vCollectable> vSlist::copy() const {
  return std::make_unique<vSlist>(*this);
}

bool vSlist::isEqual(const vCollectable& other) const {
  auto* l = dynamic_cast<const vSlist*>(&other);
  // Equal sizes let the loop below index both vectors with one counter.
  if (!l || l->classID() != classID() || l->size() != size()) return false;
  return vDeepEqual::decide(this, &other, [&] {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (!sameValue(members_[i].get(), l->members_[i].get())) return false;
    return true;
  });
}

void vSlist::saveContents(vPOStream& out) const {
  vPersist::saveEach(members_, out);
}

void vSlist::restoreContents(vPIStream& in) {
  clear();
  vPersist::restoreEach(in, [&](vCollectablePtr member) { members_.push_back(std::move(member)); });
}
