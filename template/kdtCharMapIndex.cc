// The index of a character mapping entry's tables.
#include "template/kdtCharMapIndex.h"

#include <algorithm>

// Merges a normal and a pass-through table into one map from source text to the entries that hold
// it, noting first bytes and lengths on the way. The constructor records both generations and then
// adds each table; describes() later compares addresses and generations to tell whether the result
// still holds. Values are read through the stored entries, so the tables must stay alive and
// unchanged while it is in use.
kdtCharMapIndex::kdtCharMapIndex(std::shared_ptr<const kdtTextHash> table,
                                 std::shared_ptr<const kdtTextHash> pass)
    : table_(std::move(table)), pass_(std::move(pass)) {
  if (table_) tableGeneration_ = table_->generation();
  if (pass_) passGeneration_ = pass_->generation();
  if (table_) add(*table_, false);
  if (pass_) add(*pass_, true);
}

bool kdtCharMapIndex::describes(const kdtTextHash* table, const kdtTextHash* pass) const {
  return table_.get() == table && pass_.get() == pass &&
         (!table || table->generation() == tableGeneration_) &&
         (!pass || pass->generation() == passGeneration_);
}

void kdtCharMapIndex::add(const kdtTextHash& hash, bool isPass) {
  hash.forEach([&](const vAssociation& a) {
    auto* key = dynamic_cast<const vString*>(a.key());
    if (!key) {
      usable_ = false;
      return;
    }
    // Only what a lookup of this text finds: a key the dictionary cannot reach stays out.
    vAssociation* found = hash.findEntry(vString(key->view()));
    if (!found || key->empty()) return;
    auto at = entries_.find(key->view());
    if (at == entries_.end()) {
      texts_.push_back(std::make_unique<std::string>(key->view()));
      // The key views the heap string rather than the vector's slot, so it stays valid when texts_
      // grows.
      at = entries_.emplace(*texts_.back(), Entries{}).first;
    }
    (isPass ? at->second.pass : at->second.table) = found;
    first_.set(static_cast<unsigned char>(key->view()[0]));
    const std::size_t k = key->size();
    // The insertion point keeps lengths_ ascending without repeats: adding 3, 1, 3 leaves 1, 3.
    if (auto l = std::lower_bound(lengths_.begin(), lengths_.end(), k);
        l == lengths_.end() || *l != k)
      lengths_.insert(l, k);
  });
}

const vCollectable* kdtCharMapIndex::value(std::string_view run, bool passThrough) const {
  auto at = entries_.find(run);
  if (at == entries_.end()) return nullptr;
  const vCollectable* v = nullptr;
  // A pass-through entry with a null value falls back to the normal table.
  if (passThrough && at->second.pass) v = at->second.pass->value();
  if (!v && at->second.table) v = at->second.table->value();
  return v;
}
