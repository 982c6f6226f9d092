// The creator registry: a process-wide table from class identifier to a function that makes an
// empty object of that class.  Restoring an object graph creates every object through it.
// The support library's own classes are always registered; other components register theirs
// with a static vRegistration in the file that defines the class.
#pragma once

#include <memory>

#include "support/vCollectable.h"

using vCreator = std::unique_ptr<vCollectable> (*)();
// Optional: makes the object and its shared handle in one allocation (restore uses it).
using vSharedCreator = vCollectablePtr (*)();

class vFactory {
 public:
  // Registers `creator` under `id`; false (and no change) when `id` is already taken.
  static bool add(vClassID id, vCreator creator, vSharedCreator shared = nullptr);
  // Removes the creator of `id`, if any.
  static void remove(vClassID id);
  // The creator registered under `id`, or null.
  static vCreator find(vClassID id);
  // A new empty object of class `id`; an unknown identifier reports "[NOCREATE] ..." to the
  // persistence error hook and gives null.
  static std::unique_ptr<vCollectable> create(vClassID id);
  // The same, as a shared handle.
  static vCollectablePtr createShared(vClassID id);
};

// Registers a creator for the lifetime of the object: a static vRegistration fills the
// registry before main and empties its entry after main, in reverse order.
class vRegistration {
 public:
  vRegistration(vClassID id, vCreator creator, vSharedCreator shared = nullptr);
  ~vRegistration();
  vRegistration(const vRegistration&) = delete;
  vRegistration& operator=(const vRegistration&) = delete;

 private:
  vClassID id_;
  bool added_;
};

// The creator of a default-constructible class, for vRegistration.
template <class T>
std::unique_ptr<vCollectable> vCreate() {
  return std::make_unique<T>();
}
template <class T>
vCollectablePtr vCreateShared() {
  return std::make_shared<T>();
}
