// vTable: the hashed table of collectables (class 516); unlike vSet it keeps equal members
// side by side.  Owns its members.  Stored as the number of members, then each member, in
// hash order (free: readers must not rely on it).
#pragma once

#include <cstddef>
#include <unordered_set>

#include "support/vCollectable.h"

class vTable : public vCollectable {
 public:
  vTable() = default;
  vTable(const vTable& other);
  // Assignment: clear, then insert a copy of every member of `other`.
  vTable& operator=(const vTable& other);
  vTable(vTable&&) noexcept = default;
  vTable& operator=(vTable&&) noexcept = default;
  ~vTable() override = default;

  // Inserts `member` (null is refused) and returns it.
  vCollectable* insert(vCollectablePtr member);
  // A member equal to `value`, or null.
  vCollectable* find(const vCollectable& value) const;
  bool contains(const vCollectable& value) const { return find(value) != nullptr; }
  std::size_t occurrencesOf(const vCollectable& value) const { return members_.count(&value); }
  // Removes one member equal to `value`; false when none.
  bool remove(const vCollectable& value);
  void clear() { members_.clear(); }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

  vClassID classID() const override { return vTableID; }
  std::unique_ptr<vCollectable> copy() const override;
  unsigned hash() const override { return static_cast<unsigned>(members_.size()); }
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::unordered_multiset<vCollectablePtr, vValueHash, vValueEqual> members_;
};
