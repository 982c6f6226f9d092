// Style sets: named collections of HTML style definitions, one list of styles per kind
// (paragraphs, characters, markers, the four external-file kinds, user macros).
#pragma once

#include "template/kdtSelection.h"

class kdtCharMapSet;

// One style: its option bits, macro text, nesting level and texts, file extension.
class kdtStyle_Data : public kdtRecord {
 public:
  // Options 0, Macro empty, Level -1, the texts and Extension empty.
  kdtStyle_Data();
  int options() const { return intField(kdtTok::Options); }
  vString macro() const { return stringField(kdtTok::Macro); }
  vString extension() const { return stringField(kdtTok::Extension); }

  vClassID classID() const override { return kdtStyle_DataID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtStyle_Data>(*this);
  }
};

// The styles of one kind: names -> kdtStyle_Data. A new entry holds the style "Default" with the
// macro "$Default;".
class kdtStyleSet_Entry : public kdtNamedSelectionT<kdtStyleSet_EntryID, kdtStyle_Data> {
 public:
  kdtStyleSet_Entry();
  kdtStyle_Data* style(std::string_view name) const { return valueAs(name); }
  kdtStyle_Data* first() const { return count() ? valueAt(0) : nullptr; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtStyleSet_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtStyleSet : public kdtRecord {
 public:
  // "Empty Style Set" of type "????" with the default styles of every kind.
  kdtStyleSet();
  kdtStyleSet(const kdtStyleSet& other);

  kdtNameAndType* nameInfo() const { return get<kdtNameAndType>(kdtTok::NameInfo); }
  kdtNameAndType* usesCharMapSet() const { return get<kdtNameAndType>(kdtTok::UsesCharMapSet); }
  // The styles of a kind (Paragraphs .. Markers, NewFiles .. UnanchoredFrames, User).
  kdtStyleSet_Entry* entry(int kind) const { return get<kdtStyleSet_Entry>(kind); }

  // The linked character map set (not owned); a shared empty set until linked.
  kdtCharMapSet* linkedCharMapSet() const { return linkedCharMapSet_; }
  void setLinkedCharMapSet(kdtCharMapSet* set) { linkedCharMapSet_ = set; }

  // Ordered and equal by NameInfo.
  vClassID classID() const override { return kdtStyleSetID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtStyleSet>(*this);
  }
  int compareTo(const vCollectable& other) const override;
  bool isEqual(const vCollectable& other) const override;
  unsigned hash() const override;

  // The empty style set that files link to before they are linked to one of their file set.
  static kdtStyleSet* sharedEmpty();

 private:
  kdtCharMapSet* linkedCharMapSet_;
};
