// The collectable-object protocol every persistent value and collection of docweave follows:
// a 16-bit class identifier, copy, three-way compare, hash, equality, and saving/restoring its
// contents on the portable text stream.  Object graphs (vPersist) and the creator registry
// (vFactory) are built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

using vClassID = std::uint16_t;

class vPOStream;
class vPIStream;
class vCollectable;

// dynamic_cast<T*>(p), answered without searching the class hierarchy when `p` is exactly a T
// (the common case for the values the template stores).
template <class T, class From>
T* vCast(From* p) {
  if (p == nullptr) return nullptr;
  if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
  return dynamic_cast<T*>(p);
}

// Collections own their members through this handle; one object may stand in several places
// when a restored graph refers back to it ("@" references).
using vCollectablePtr = std::shared_ptr<vCollectable>;

class vCollectable {
 public:
  virtual ~vCollectable() = default;

  // The class identifier under which the class's creator is registered.
  virtual vClassID classID() const = 0;
  // A new object equal to this one.
  virtual std::unique_ptr<vCollectable> copy() const = 0;
  // Three-way comparison: negative, 0, positive.  The default orders by identity.
  virtual int compareTo(const vCollectable& other) const;
  // Hash consistent with isEqual.  The default hashes the identity.
  virtual unsigned hash() const;
  // Equality used by the hashed collections.  The default is identity.
  virtual bool isEqual(const vCollectable& other) const;
  // Writes the object's fields; the default writes nothing.
  virtual void saveContents(vPOStream& out) const;
  // Reads the fields back in the order saveContents wrote them; the default reads nothing.
  // On bad input the stream is left failed and the object may be partly filled.
  virtual void restoreContents(vPIStream& in);

 protected:
  vCollectable() = default;
  vCollectable(const vCollectable&) = default;
  vCollectable& operator=(const vCollectable&) = default;
};

// Class identifiers of the support library.
enum : vClassID {
  vDateID = 0x100,
  vFileID = 0x101,
  vIntID = 0x103,
  vMimeID = 0x104,
  vSFileID = 0x105,
  vSFileDictID = 0x106,
  vStringID = 0x107,
  vTimeID = 0x108,
  vHashID = 0x200,
  vPairID = 0x201,
  vSetID = 0x202,
  vSlistID = 0x203,
  vTableID = 0x204,
  vVectorID = 0x205,
  vInFileID = 0x301,
  vOutFileID = 0x302,
  vCountedStringID = 0x303,
  vTokenizerID = 0x304,
  vTextStreamID = 0x308,
  // The key-value association that vHash entries are written as.
  vAssociationID = 0x8008,
};

// Hash and equality by value (hash/isEqual) for the hashed collections; they accept owning
// handles and plain pointers alike so lookups need no handle.  Never given null.
struct vValueHash {
  using is_transparent = void;
  std::size_t operator()(const vCollectable* p) const { return p->hash(); }
  std::size_t operator()(const vCollectablePtr& p) const { return p->hash(); }
};
struct vValueEqual {
  using is_transparent = void;
  static const vCollectable* raw(const vCollectable* p) { return p; }
  static const vCollectable* raw(const vCollectablePtr& p) { return p.get(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return raw(a) == raw(b) || raw(a)->isEqual(*raw(b));
  }
};
