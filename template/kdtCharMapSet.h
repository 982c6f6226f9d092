// Character mapping sets: how runs of ordinary characters (Normal) and the names of special
// characters (Symbolic) are translated into HTML text.
#pragma once

#include <memory>

#include "template/kdtCharMapIndex.h"
#include "template/kdtSelection.h"

// Source string -> replacement, with the longest source to try and a pass-through table used
// instead of the normal one when pass-through is requested.
class kdtCharMapSet_Entry : public kdtNamedSelectionT<kdtCharMapSet_EntryID, vString> {
 public:
  kdtCharMapSet_Entry();
  int maxCharSize() const { return intField(kdtTok::MaxCharSize); }
  kdtHash_vString* passThrough() const { return get<kdtHash_vString>(kdtTok::PassThrough); }
  // The index of `table` and `pass`, which must be this entry's table() and passThrough() as
  // they are now (rebuilt after they change); null when they are not, or hold a key that is
  // not text.
  const kdtCharMapIndex* index(const kdtTextHash* table, const kdtHash_vString* pass) const;
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtCharMapSet_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;

 private:
  mutable std::shared_ptr<const kdtCharMapIndex> index_;
};

class kdtCharMapSet : public kdtRecord {
 public:
  // "Empty Character Map Set" of type "????" with empty Normal and Symbolic entries.
  kdtCharMapSet();
  kdtNameAndType* nameInfo() const { return get<kdtNameAndType>(kdtTok::NameInfo); }
  // Normal or Symbolic.
  kdtCharMapSet_Entry* entry(int kind) const { return get<kdtCharMapSet_Entry>(kind); }

  // Ordered and equal by NameInfo.
  vClassID classID() const override { return kdtCharMapSetID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtCharMapSet>(*this);
  }
  int compareTo(const vCollectable& other) const override;
  bool isEqual(const vCollectable& other) const override;
  unsigned hash() const override;

  // The empty set that style sets link to before they are linked to one of their file set.
  static kdtCharMapSet* sharedEmpty();
};
