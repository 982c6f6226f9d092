// Object-graph persistence: save writes a whole object tree to a portable stream, writing an
// object that appears several times once in full (":" id "{" contents "}") and then as "@"
// and its index; restore reads such a graph back, creating objects through the registry.
// The tables of one outermost call are shared by the nested calls that the objects' own
// saveContents/restoreContents make on the same stream.
#pragma once

#include <cstddef>
#include <functional>

#include "support/vCollectable.h"

class vPersist {
 public:
  // Restores nested deeper than this fail the stream: bad input must not exhaust the stack.
  static constexpr int kMaxDepth = 1000;

  // Writes the graph starting at `object` (null is written as "@" and 0).
  static void save(const vCollectable* object, vPOStream& out);
  // Reads one object and returns it (or null for "@0").  Returns null once the stream has
  // failed or reached its end; errors of the three kinds go to the persistence error hook
  // first.  A "@" that points at an object whose own contents are still being read (a
  // cycle) is a bad reference.
  static vCollectablePtr restore(vPIStream& in);
  // Reads one object into `existing` (a member embedded rather than pointed to); a "@" must
  // name `existing` itself.  False when the stream failed.
  static bool restore(vPIStream& in, vCollectable& existing);

  // Writes the number of `members`, then each one as a nested object (a null one as "@0"):
  // the form every collection stores its members in.
  template <class Range>
  static void saveEach(const Range& members, vPOStream& out) {
    saveCount(members.size(), out);
    for (const auto& member : members) save(rawOf(member), out);
  }
  // Reads what saveEach wrote, handing each object to `keep` in order while the stream stays
  // good; the count bounds the loop but sizes nothing, so a hostile count costs no memory.
  static void restoreEach(vPIStream& in, const std::function<void(vCollectablePtr)>& keep);

  // Restores one object and keeps it only if it is a T.
  template <class T>
  static std::shared_ptr<T> restoreAs(vPIStream& in) {
    return std::dynamic_pointer_cast<T>(restore(in));
  }

 private:
  static void saveCount(std::size_t count, vPOStream& out);
  static const vCollectable* rawOf(const vCollectable* p) { return p; }
  static const vCollectable* rawOf(const vCollectablePtr& p) { return p.get(); }
  static vCollectablePtr restoreObject(vPIStream& in, vCollectable* existing, bool& ok);
};
