// vHash: dictionary operations and persistence as associations.
#include "support/vHash.h"

#include "support/vDeepEqual.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"

namespace {
// Deep copy that lets null through, since an entry may hold a null value.
vCollectablePtr copyOf(const vCollectable* p) {
  return p ? vCollectablePtr(p->copy()) : nullptr;
}
}  // namespace

// Goes through insert instead of copying map_, whose pointers would leave both dictionaries
// sharing the same associations and keys.
vHash::vHash(const vHash& other) : vCollectable(other) {
  for (const auto& [key, entry] : other.map_) insert(copyOf(entry->key()), copyOf(entry->value()));
}

vHash::vHash(vHash&& other) noexcept : vCollectable(std::move(other)), map_(std::move(other.map_)) {
  // A moved-from map has an unspecified content, so it is emptied explicitly. The key pointers
  // stay valid because the associations themselves do not move.
  other.map_.clear();
  ++other.generation_;
}

vHash& vHash::operator=(vHash&& other) noexcept {
  if (this == &other) return *this;
  map_ = std::move(other.map_);
  other.map_.clear();
  // Each side steps its own counter. Taking over the other's number could repeat one already seen
  // here and hide the change.
  ++generation_;
  ++other.generation_;
  return *this;
}

vHash& vHash::operator=(const vHash& other) {
  // Without this check, clear() would destroy the entries about to be copied.
  if (this == &other) return *this;
  clear();
  for (const auto& [key, entry] : other.map_) insert(copyOf(entry->key()), copyOf(entry->value()));
  return *this;
}

vCollectable* vHash::insert(vCollectablePtr key, vCollectablePtr value) {
  if (!key || map_.find(key.get()) != map_.end()) return nullptr;
  auto entry = std::make_shared<vAssociation>(std::move(key), std::move(value));
  // Read before the entry is moved into the map. The map key points into the association it maps
  // to, so both live equally long.
  vCollectable* k = entry->key();
  map_.emplace(k, std::move(entry));
  ++generation_;
  return k;
}

vCollectable* vHash::insertOrAssign(vCollectablePtr key, vCollectablePtr value) {
  if (!key) return nullptr;
  if (auto it = map_.find(key.get()); it != map_.end()) {
    // The stored key object stays and the one passed in is dropped; only the value changes.
    it->second->setValue(std::move(value));
    ++generation_;
    return it->second->key();
  }
  return insert(std::move(key), std::move(value));
}

vAssociation* vHash::findEntry(const vCollectable& key) const {
  auto it = map_.find(&key);
  return it == map_.end() ? nullptr : it->second.get();
}

// Null means either no entry or an entry with a null value; contains() tells them apart.
vCollectable* vHash::find(const vCollectable& key) const {
  vAssociation* entry = findEntry(key);
  return entry ? entry->value() : nullptr;
}

vCollectablePtr vHash::findShared(const vCollectable& key) const {
  vAssociation* entry = findEntry(key);
  return entry ? entry->sharedValue() : nullptr;
}

vCollectable* vHash::findKey(const vCollectable& key) const {
  vAssociation* entry = findEntry(key);
  return entry ? entry->key() : nullptr;
}

bool vHash::remove(const vCollectable& key) {
  return take(key) != nullptr;
}

std::shared_ptr<vAssociation> vHash::take(const vCollectable& key) {
  auto it = map_.find(&key);
  if (it == map_.end()) return nullptr;
  // Moved out before the erase, so the key object that the map node points to is still alive while
  // the node is removed.
  std::shared_ptr<vAssociation> entry = std::move(it->second);
  map_.erase(it);
  ++generation_;
  return entry;
}

void vHash::merge(const vHash& other) {
  // Merging with itself would remove and insert entries in the map being walked.
  if (this == &other) return;
  for (const auto& [key, entry] : other.map_) {
    remove(*entry->key());
    insert(copyOf(entry->key()), copyOf(entry->value()));
  }
}

std::vector<vAssociation*> vHash::entries() const {
  std::vector<vAssociation*> list;
  list.reserve(map_.size());
  for (const auto& [key, entry] : map_) list.push_back(entry.get());
  return list;
}

std::unique_ptr<vCollectable> vHash::copy() const {
  return std::make_unique<vHash>(*this);
}

bool vHash::isEqual(const vCollectable& other) const {
  auto* h = dynamic_cast<const vHash*>(&other);
  // Keys are unique, so with equal sizes it is enough to look up each key of this side in the
  // other.
  if (!h || h->classID() != classID() || h->size() != size()) return false;
  return vDeepEqual::decide(this, &other, [&] {
    for (const auto& [key, entry] : map_) {
      vAssociation* match = h->findEntry(*key);
      if (!match) return false;
      const vCollectable* a = entry->value();
      const vCollectable* b = match->value();
      // Exactly one null value means unequal, two nulls count as equal, and isEqual runs only when
      // both exist.
      if ((a == nullptr) != (b == nullptr) || (a && !a->isEqual(*b))) return false;
    }
    return true;
  });
}

void vHash::saveContents(vPOStream& out) const {
  vPersist::saveEach(saveOrder(), out);
}

void vHash::restoreContents(vPIStream& in) {
  clear();
  vPersist::restoreEach(in, [&](vCollectablePtr object) {
    auto entry = std::dynamic_pointer_cast<vAssociation>(std::move(object));
    // An object that is no association, or one without a key, fails the stream; entries stored
    // before it remain.
    if (!entry || !entry->key()) {
      in.setFailed();
      return;
    }
    const vCollectable* key = entry->key();
    // With duplicate keys the first entry stays, as with insert, and the later one does not move
    // the generation.
    if (map_.try_emplace(key, std::move(entry)).second) ++generation_;
  });
}
