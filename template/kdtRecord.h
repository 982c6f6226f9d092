// The containers every template record is made of: the keyed record (a dictionary keyed by
// kdtFSToken, stored in ascending token order), the dictionaries keyed by text that remember their
// last lookup, and the typed lists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vSlist.h"
#include "support/vString.h"
#include "template/kdtClasses.h"
#include "template/kdtFSToken.h"

// A record whose fields are entries token -> value. Absent fields read as null; a field of an
// unexpected class (possible in a hostile file) also reads as null through the typed get.
class kdtRecord : public vHash {
 public:
  // The field's value; the fields of the named tokens are found without hashing.
  vCollectable* get(int token) const;
  template <class T>
  T* get(int token) const {
    return vCast<T>(get(token));
  }
  // Sets the field, replacing any value it had.
  void put(int token, vCollectablePtr value);
  template <class T>
  T* put(int token, std::shared_ptr<T> value) {
    T* raw = value.get();
    put(token, vCollectablePtr(std::move(value)));
    return raw;
  }
  bool removeField(int token);
  // The entries in the order they are stored: ascending token value.
  std::vector<vAssociation*> orderedEntries() const { return saveOrder(); }

  // Convenience for the integer and text fields; `fallback` when absent.
  int intField(int token, int fallback = 0) const;
  vString stringField(int token) const;

  vClassID classID() const override = 0;

 protected:
  kdtRecord() = default;
  // Token keys in ascending value first, then any other keys in hash order.
  std::vector<vAssociation*> saveOrder() const override;

 private:
  // Each named token's entry, as of the dictionary's generation; a copy starts without.
  struct FieldSlots {
    FieldSlots() = default;
    FieldSlots(const FieldSlots&) {}
    FieldSlots& operator=(const FieldSlots&) {
      slots.reset();
      return *this;
    }
    std::unique_ptr<std::array<const vAssociation*, kdtTok::Last + 1>> slots;
    std::uint64_t generation = 0;
  };
  void refillSlots() const;
  mutable FieldSlots fields_;
};

// A record class with a fixed identifier and nothing of its own.
template <vClassID ID>
class kdtRecordT : public kdtRecord {
 public:
  vClassID classID() const override { return ID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtRecordT>(*this);
  }
};

// A dictionary keyed by text whose find also remembers, until the next find, the stored key and
// value found (both null when absent). Stored in hash order, ties broken by the key text, so the
// written bytes depend on the contents alone.
class kdtTextHash : public vHash {
 public:
  // The stored value of `key`, or null; remembers what it found.
  vCollectable* lookup(std::string_view key) const;
  vString* lookupString(std::string_view key) const { return vCast<vString>(lookup(key)); }
  vString* foundKey() const { return foundKey_; }
  vCollectable* foundValue() const { return foundValue_; }
  // The entries in the order they are stored.
  std::vector<vAssociation*> orderedEntries() const { return saveOrder(); }

  vClassID classID() const override = 0;

 protected:
  kdtTextHash() = default;
  kdtTextHash(const kdtTextHash& other) : vHash(other) {}
  kdtTextHash& operator=(const kdtTextHash& other) {
    vHash::operator=(other);
    foundKey_ = nullptr;
    foundValue_ = nullptr;
    return *this;
  }
  std::vector<vAssociation*> saveOrder() const override;

 private:
  mutable vString probe_;  // reused so that a lookup allocates nothing once warmed up
  mutable vString* foundKey_ = nullptr;
  mutable vCollectable* foundValue_ = nullptr;
};

template <vClassID ID>
class kdtTextHashT : public kdtTextHash {
 public:
  kdtTextHashT() = default;
  kdtTextHashT(const kdtTextHashT& other) : kdtTextHash(other) {}
  vClassID classID() const override { return ID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtTextHashT>(*this);
  }
};

using kdtHash_vString = kdtTextHashT<kdtHash_vStringID>;
using kdtHash_vString_vInt = kdtTextHashT<kdtHash_vString_vIntID>;
using kdtStyleSet_Entry_Hash = kdtTextHashT<kdtStyleSet_Entry_HashID>;
using kdtExternFiles_Entry_Hash = kdtTextHashT<kdtExternFiles_Entry_HashID>;

// A list class with a fixed identifier.
template <vClassID ID>
class kdtListT : public vSlist {
 public:
  vClassID classID() const override { return ID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<kdtListT>(*this); }
  template <class T>
  T* itemAs(std::size_t i) const {
    return vCast<T>(at(i));
  }
};

using kdtList_vString = kdtListT<kdtList_vStringID>;
using kdtList_FSToken = kdtListT<kdtList_FSTokenID>;
using kdtList_Files = kdtListT<kdtList_FilesID>;
using kdtList_StyleSets = kdtListT<kdtList_StyleSetsID>;
using kdtList_CharMapSets = kdtListT<kdtList_CharMapSetsID>;
using kdtList_NameTypeList = kdtListT<kdtList_NameTypeListID>;

// A name and a type (two vString). Ordered by name+type ignoring case, then exactly; equal when
// that order gives 0. A hostile file may hold fewer items: they read as empty.
class kdtNameAndType : public vSlist {
 public:
  kdtNameAndType();
  kdtNameAndType(std::string_view name, std::string_view type);
  vString name() const;
  vString type() const;
  void set(std::string_view name, std::string_view type);

  vClassID classID() const override { return kdtNameAndTypeID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtNameAndType>(*this);
  }
  int compareTo(const vCollectable& other) const override;
  bool isEqual(const vCollectable& other) const override;
};

// One scanned item: its name and the list of its type strings.
class kdtNameTypeList : public vSlist {
 public:
  kdtNameTypeList();
  kdtNameTypeList(std::string_view name, std::vector<std::string> types = {});
  vString name() const;
  kdtList_vString* types() const { return dynamic_cast<kdtList_vString*>(at(1)); }

  vClassID classID() const override { return kdtNameTypeListID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtNameTypeList>(*this);
  }
};

// The editor window's position and size; stored as the four integers x, y, w, h.
class kdtGeometry : public vCollectable {
 public:
  kdtGeometry() = default;
  kdtGeometry(int x, int y, int w, int h) : x(x), y(y), w(w), h(h) {}
  std::int32_t x = 0, y = 0, w = 0, h = 0;

  vClassID classID() const override { return kdtGeometryID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtGeometry>(*this);
  }
  bool isEqual(const vCollectable& other) const override;
  unsigned hash() const override { return static_cast<unsigned>(x ^ y ^ w ^ h); }
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;
};

// Shorthands for building records.
inline std::shared_ptr<vString> kdtStr(std::string_view s) {
  return std::make_shared<vString>(s);
}
inline std::shared_ptr<vInt> kdtInt(int v) {
  return std::make_shared<vInt>(v);
}
// A file value with this name and type and no file information, as stored before the file is
// ever examined: what it holds does not depend on what the current directory contains.
std::shared_ptr<vFile> kdtNamedFile(std::string_view name, std::string_view type);
// The same with every stored field given (for the template source).
std::shared_ptr<vFile> kdtStoredFile(std::string_view name, const long long (&fields)[7],
                                     std::string_view type);
// The text of a vString, or empty for null or any other class.
vString kdtText(const vCollectable* value);
// The value of a vInt, or `fallback`.
int kdtIntValue(const vCollectable* value, int fallback = 0);
