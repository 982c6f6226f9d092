// What character mapping needs to know of a Normal entry's tables, gathered once per change of
// them: which bytes and lengths the source strings have, and their entries by text, so that
// runs no source can match are never looked up in the tables themselves.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/vAssociation.h"
#include "template/kdtRecord.h"

class kdtCharMapIndex {
 public:
  // Indexes the text keys of `table` and `pass` (either may be null). An index of tables with a
  // key of another class is not usable() and must not be asked.
  kdtCharMapIndex(std::shared_ptr<const kdtTextHash> table,
                  std::shared_ptr<const kdtTextHash> pass);

  // Whether it still describes these very tables, unchanged since it was built.
  bool describes(const kdtTextHash* table, const kdtTextHash* pass) const;
  bool usable() const { return usable_; }

  // Whether some source string starts with `c`.
  bool starts(char c) const { return first_.test(static_cast<unsigned char>(c)); }
  // The value a lookup of `run` finds: the pass-through table's first when `passThrough`, and
  // the normal table's when that gives none; null when neither does.
  const vCollectable* value(std::string_view run, bool passThrough) const;
  // Calls `f` with every source length up to `n`, longest first, until it returns true; whether
  // it did.
  template <class F>
  bool longestFirst(std::size_t n, F&& f) const {
    for (auto at = lengths_.rbegin(); at != lengths_.rend(); ++at)
      if (*at <= n && f(*at)) return true;
    return false;
  }

 private:
  struct Entries {
    const vAssociation* pass = nullptr;
    const vAssociation* table = nullptr;
  };
  void add(const kdtTextHash& hash, bool isPass);

  // Held so that neither table can be freed and another take its address unnoticed.
  std::shared_ptr<const kdtTextHash> table_, pass_;
  std::uint64_t tableGeneration_ = 0, passGeneration_ = 0;
  bool usable_ = true;
  std::bitset<256> first_;
  std::vector<std::size_t> lengths_;                 // ascending, each once
  std::vector<std::unique_ptr<std::string>> texts_;  // the map's keys point into these
  std::unordered_map<std::string_view, Entries> entries_;
};
