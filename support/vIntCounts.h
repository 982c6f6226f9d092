// vIntCounts: a count for each of a set of 32-bit keys, held in one flat table (open addressing,
// linear probing). The passes keep such tallies per paragraph, keyed by the paragraph's Unique:
// a lookup here reads one or two neighbouring slots, where a node-based map reads its bucket
// array and then a node elsewhere in memory, which the text of a large page has long pushed out
// of the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class vIntCounts {
 public:
  // The count of `key`, added as 0 when it is new. The reference holds until the next key is
  // added or the table is cleared.
  std::int32_t& operator[](std::int32_t key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[Find(key)];
    if (slot.key == kEmpty) {
      slot.key = key;
      slot.count = 0;
      ++size_;
    }
    return slot.count;
  }
  bool contains(std::int32_t key) const {
    return !slots_.empty() && slots_[Find(key)].key != kEmpty;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Forgets every key. A table that grew far beyond what it held is made small again, so that
  // one long page does not make clearing the table after every later page cost as much.
  void clear() {
    if (slots_.size() > kSmall && size_ * 8 < slots_.size()) {
      Resize(kSmall);
    } else {
      for (Slot& slot : slots_) slot.key = kEmpty;
    }
    size_ = 0;
  }

 private:
  static constexpr std::int64_t kEmpty = INT64_MIN;  // no 32-bit key is this
  static constexpr std::size_t kSmall = 64;
  struct Slot {
    std::int64_t key = kEmpty;
    std::int32_t count = 0;
  };

  // The slot of `key`, or the empty slot where it would go. The table is never full.
  std::size_t Find(std::int32_t key) const {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads the consecutive numbers paragraphs get over the whole table.
    std::size_t at = (static_cast<std::uint32_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_;
    while (slots_[at].key != kEmpty && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }
  void Grow() {
    std::vector<Slot> old = Resize(slots_.empty() ? kSmall : slots_.size() * 2);
    for (const Slot& slot : old)
      if (slot.key != kEmpty) slots_[Find(static_cast<std::int32_t>(slot.key))] = slot;
  }
  // Makes the table `size` empty slots (a power of two); gives back the old ones.
  std::vector<Slot> Resize(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    return old;
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};
