// vSet: the hashed set of collectables without duplicates (isEqual) (class 514).  Owns its
// members.  Stored as the number of members, then each member as a nested object, in hash
// order (free: readers must not rely on it).
#pragma once

#include <cstddef>
#include <unordered_set>

#include "support/vCollectable.h"

class vSet : public vCollectable {
 public:
  vSet() = default;
  vSet(const vSet& other);
  // Assignment: clear, then insert a copy of every member.
  vSet& operator=(const vSet& other);
  vSet(vSet&&) noexcept = default;
  vSet& operator=(vSet&&) noexcept = default;
  ~vSet() override = default;

  // Inserts `member` unless an equal one is present; returns the inserted object, or null
  // (set unchanged) for a duplicate or a null member.
  vCollectable* insert(vCollectablePtr member);
  // The member equal to `value`, or null.
  vCollectable* find(const vCollectable& value) const;
  bool contains(const vCollectable& value) const { return find(value) != nullptr; }
  bool remove(const vCollectable& value);
  // Inserts a copy of every member of `other` that is not yet contained.
  void unionWith(const vSet& other);
  void clear() { members_.clear(); }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

  vClassID classID() const override { return vSetID; }
  std::unique_ptr<vCollectable> copy() const override;
  unsigned hash() const override { return static_cast<unsigned>(members_.size()); }
  // Same class and the same members.
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::unordered_set<vCollectablePtr, vValueHash, vValueEqual> members_;
};
