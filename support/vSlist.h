// vSlist: the list of collectables in insertion order (class 515); may hold null members and
// the same object more than once.  Owns its members.  Stored as the number of members, then
// each member as a nested object, in list order.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/vCollectable.h"

class vSlist : public vCollectable {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  vSlist() = default;
  // Copies every member.
  vSlist(const vSlist& other);
  // Assignment: clear, then append a copy of every member of `other`, in its order.
  vSlist& operator=(const vSlist& other);
  vSlist(vSlist&&) noexcept = default;
  vSlist& operator=(vSlist&&) noexcept = default;
  ~vSlist() override = default;

  // Each non-empty line of `text` (split at line feeds) as a vString, in order.
  static vSlist fromText(std::string_view text);

  // Both return the inserted object.
  vCollectable* append(vCollectablePtr member);
  vCollectable* prepend(vCollectablePtr member);
  // Inserts before position `index` (clamped to the end).
  vCollectable* insertAt(std::size_t index, vCollectablePtr member);

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  // The member at `index`, or null when out of range.
  vCollectable* at(std::size_t index) const;
  const vCollectablePtr& sharedAt(std::size_t index) const { return members_.at(index); }
  vCollectable* first() const { return at(0); }
  vCollectable* last() const { return empty() ? nullptr : members_.back().get(); }
  // Position of the first member equal to `value` (isEqual), or npos.
  std::size_t index(const vCollectable& value) const;
  vCollectable* find(const vCollectable& value) const;
  bool contains(const vCollectable& value) const { return index(value) != npos; }
  // Removes (destroying) the first member equal to `value`; false when none.
  bool remove(const vCollectable& value);
  // Removes the member at `index` and hands it over (null when out of range).
  vCollectablePtr takeAt(std::size_t index);
  void clear() { members_.clear(); }

  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

  vClassID classID() const override { return vSlistID; }
  std::unique_ptr<vCollectable> copy() const override;
  unsigned hash() const override { return static_cast<unsigned>(members_.size()); }
  // Same class and pairwise equal members in the same order.
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  // Empties the list, then reads the count and that many objects.
  void restoreContents(vPIStream& in) override;

 private:
  std::vector<vCollectablePtr> members_;
};
