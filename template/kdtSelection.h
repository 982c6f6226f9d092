// Selections: the template's lists as the editor shows them, each a keyed record of a current
// item (Index, -1 = none), one display line per item (Display) kept parallel to the items (Data)
// and, for named-item selections, a dictionary name -> value (Hash).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "template/kdtRecord.h"

class kdtFile;
class kdtStyleSet;
class kdtCharMapSet;

// The order of named items: ASCII letters compared ignoring case, then exactly.
int kdtCompareNames(std::string_view a, std::string_view b);

// Cuts `line` to `width` characters or fills it with spaces to `width`.
void kdtPadLine(std::string& line, std::size_t width);

class kdtSelection_Base : public kdtRecord {
 public:
  kdtSelection_Base();

  int index() const { return intField(kdtTok::Index, -1); }
  void setIndex(int i);
  kdtList_vString* display() const { return get<kdtList_vString>(kdtTok::Display); }
  vSlist* data() const { return get<vSlist>(kdtTok::Data); }
  // The number of items (0 when the record has no item list).
  std::size_t count() const;
  vCollectable* item(std::size_t i) const;
  // The display line of item i, empty when there is none.
  vString line(std::size_t i) const;

  // Rebuilds the display line of item i (no change when i has no line).
  void refreshLine(std::size_t i);
  void refreshAll();
  // Ignored (returns 1) for i out of range; otherwise removes line i and item i (and its Hash
  // entry) and keeps Index valid. Returns 1.
  virtual int RemoveItem(int i);

  vClassID classID() const override { return kdtSelection_BaseID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtSelection_Base>(*this);
  }

 protected:
  // The text of item i's display line; the base keeps the line as it is.
  virtual std::string lineFor(std::size_t i) const;
  // Inserts an empty line and `item` at `pos`, makes it current and refreshes its line.
  void insertItem(std::size_t pos, vCollectablePtr item);
};

// A fixed list of tokens, each shown with the text given when it was added.
class kdtSelection_FSToken : public kdtSelection_Base {
 public:
  kdtSelection_FSToken();
  // Builds the selection from (text, token) pairs, current item 0.
  kdtSelection_FSToken(std::initializer_list<std::pair<const char*, int>> items);
  void add(std::string_view text, int token);
  // The token value of item i, 0 when absent.
  int tokenAt(std::size_t i) const;
  // The position of `token`, or -1.
  int find(int token) const;

  vClassID classID() const override { return kdtSelection_FSTokenID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtSelection_FSToken>(*this);
  }
};

class kdtSelection_Files : public kdtSelection_Base {
 public:
  kdtSelection_Files();
  void add(std::string_view text, std::shared_ptr<kdtFile> file);
  kdtFile* file(std::size_t i) const;
  // Entry 0 (the defaults entry) is never removed.
  int RemoveItem(int i) override;

  vClassID classID() const override { return kdtSelection_FilesID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtSelection_Files>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtSelection_StyleSets : public kdtSelection_Base {
 public:
  kdtSelection_StyleSets();
  kdtStyleSet* set(std::size_t i) const;
  // Inserted in NameInfo order; 0 (and no change) when an equal set exists.
  int AddSorted(std::shared_ptr<kdtStyleSet> set);

  vClassID classID() const override { return kdtSelection_StyleSetsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtSelection_StyleSets>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtSelection_CharMapSets : public kdtSelection_Base {
 public:
  kdtSelection_CharMapSets();
  kdtCharMapSet* set(std::size_t i) const;
  int AddSorted(std::shared_ptr<kdtCharMapSet> set);

  vClassID classID() const override { return kdtSelection_CharMapSetsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtSelection_CharMapSets>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

// A selection of named items: Data lists the names (vString), Hash maps each name to its value.
class kdtNamedSelection : public kdtSelection_Base {
 public:
  kdtTextHash* table() const { return get<kdtTextHash>(kdtTok::Hash); }
  vString nameAt(std::size_t i) const { return kdtText(item(i)); }
  // The value stored under `name` (exact), or null.
  vCollectable* value(std::string_view name) const;
  // The position of `name` (exact) in Data, or -1.
  int position(std::string_view name) const;
  // Inserts in order (ignoring case, then exact) and takes `value` over; returns 1, or 0 with
  // no change when the name is present already.
  int AddSorted(std::string_view name, vCollectablePtr value);
  // AddSorted for each name in turn with a copy of `value`, with the same result (the same order,
  // lines and current item), in O((n + m) log m) for n present and m new names: the new names are
  // sorted and merged into the list in one pass. Returns the number of names added.
  int AddSortedAll(const std::vector<std::string_view>& names, const vCollectable& value);
  // Appends without sorting (the order of scanned external files); same result as AddSorted.
  int AddAtEnd(std::string_view name, vCollectablePtr value);
  int RemoveItem(int i) override;
  int RemoveName(std::string_view name);

 protected:
  // Index -1, empty Display, Data (kdtList_vString) and `hash`.
  explicit kdtNamedSelection(vCollectablePtr hash);
};

template <vClassID ID, class Value>
class kdtNamedSelectionT : public kdtNamedSelection {
 public:
  Value* valueAs(std::string_view name) const { return vCast<Value>(value(name)); }
  Value* valueAt(std::size_t i) const { return valueAs(nameAt(i)); }
  vClassID classID() const override { return ID; }

 protected:
  using kdtNamedSelection::kdtNamedSelection;
};
