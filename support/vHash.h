// vHash: the hashed dictionary from collectable keys to collectable values (class 512); keys
// are matched with isEqual and bucketed by hash.  The template's keyed records are built on
// it.  It owns its keys and values.  Stored as the number of entries, then each entry as an
// association object (class 32776) in the order saveOrder() gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "support/vAssociation.h"
#include "support/vCollectable.h"

class vHash : public vCollectable {
 public:
  vHash() = default;
  // Copies every key and value.
  vHash(const vHash& other);
  // Assignment: clear, then insert a copy of every key with a copy of its value.
  vHash& operator=(const vHash& other);
  vHash(vHash&& other) noexcept;
  vHash& operator=(vHash&& other) noexcept;
  ~vHash() override = default;

  // Stores the pair when no equal key is present and returns the key; otherwise nothing
  // changes (the first value stays) and the result is null.  A null key is refused.
  vCollectable* insert(vCollectablePtr key, vCollectablePtr value);
  // Stores the pair, replacing the value of an equal key if present; returns the stored key.
  vCollectable* insertOrAssign(vCollectablePtr key, vCollectablePtr value);
  // The value stored under a key equal to `key`, or null.
  vCollectable* find(const vCollectable& key) const;
  vCollectablePtr findShared(const vCollectable& key) const;
  // The stored key equal to `key`, or null.
  vCollectable* findKey(const vCollectable& key) const;
  vAssociation* findEntry(const vCollectable& key) const;
  bool contains(const vCollectable& key) const { return findEntry(key) != nullptr; }
  // Removes (and destroys) the entry of an equal key; false when there is none.
  bool remove(const vCollectable& key);
  // Removes the entry of an equal key and hands it over (null when there is none).
  std::shared_ptr<vAssociation> take(const vCollectable& key);
  // For every entry of `other`: drop an entry with an equal key, then insert copies.
  void merge(const vHash& other);
  void clear() {
    map_.clear();
    ++generation_;
  }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  // Changes whenever an entry is added, removed or given another value through this dictionary
  // (not when a value is changed in place, nor through an association handed out), so data
  // derived from the entries can tell that it is stale.
  std::uint64_t generation() const { return generation_; }

  // The entries in hash order (free: callers must not rely on it).
  std::vector<vAssociation*> entries() const;
  template <class F>
  void forEach(F&& f) const {
    for (const auto& [key, entry] : map_) f(*entry);
  }

  vClassID classID() const override { return vHashID; }
  std::unique_ptr<vCollectable> copy() const override;
  unsigned hash() const override { return static_cast<unsigned>(map_.size()); }
  // Same class, same size, and every key present with an equal (or equally null) value.
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  // Empties the dictionary, then reads the count and that many associations.
  void restoreContents(vPIStream& in) override;

 protected:
  // The order entries are written in; a subclass may sort them.
  virtual std::vector<vAssociation*> saveOrder() const { return entries(); }

 private:
  // Keyed by the association's own key object.
  std::unordered_map<const vCollectable*, std::shared_ptr<vAssociation>, vValueHash, vValueEqual>
      map_;
  std::uint64_t generation_ = 0;
};
