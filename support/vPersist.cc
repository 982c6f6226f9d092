// Object-graph save and restore with back-references.
#include "support/vPersist.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/vFactory.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"

// Identity of every object written by one outermost save, so a shared object is written once.
// Open addressing over a flat array: one probe per object of the graph, no node allocations.
class vStoreTable {
 public:
  // The index of `object`, or 0 after entering it under the next index.
  unsigned long findOrEnter(const vCollectable* object) {
    // Keeps at most half of the slots in use, so the probe below meets an empty slot and ends; it
    // also makes the first 64 slots of an empty table. The 33rd object finds 32 of 64 slots taken
    // and doubles them to 128.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(object) & mask;; i = (i + 1) & mask) {
      if (slots_[i].object == object) return slots_[i].index;
      if (slots_[i].object == nullptr) {
        slots_[i] = {object, next_++};
        ++used_;
        return 0;
      }
    }
  }

 private:
  struct Slot {
    const vCollectable* object;
    unsigned long index;
  };
  static std::size_t slotOf(const vCollectable* p) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    // Callers mask off the low bits, while the multiplication mixes the address mainly into the
    // higher ones, so the product is shifted down first.
    return static_cast<std::size_t>((bits >> 4) * 0x9e3779b97f4a7c15ull >> 20);
  }
  void grow() {
    // The slot count stays a power of two (64, 128, 256), which the masks need. After the swap
    // `old` holds the former slots.
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2), Slot{nullptr, 0});
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.object) continue;
      std::size_t i = slotOf(s.object) & mask;
      while (slots_[i].object) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  unsigned long next_ = 1;  // 0 is the nil object
};

// Every object read by one outermost restore, in the order its ":" was read.
class vReadTable {
 public:
  struct Entry {
    vCollectable* object;
    vCollectablePtr owner;  // null for an embedded object, which only its container owns
    bool complete;
  };
  // Entry 0 stands for the nil object, so a plain restore of "@0" passes the checks and gives a
  // null pointer.
  std::vector<Entry> entries{{nullptr, nullptr, true}};
  int depth = 0;
};

namespace {

void badReference(vPIStream& in) {
  vReportPersistError("[REF] Bad persistence reference");
  in.setFailed();
}

void syntaxError(vPIStream& in, const char* expected, char got) {
  char message[128];
  std::snprintf(message, sizeof message,
                "[SYNSTREAM] Syntax error in input stream: expected %s, got '%c'", expected, got);
  vReportPersistError(message);
  in.setFailed();
}

}  // namespace

void vPersist::save(const vCollectable* object, vPOStream& out) {
  vStoreTable local;
  bool outermost = out.storeTable_ == nullptr;
  // Only the outermost call lends its table to the stream; calls nested through saveContents find
  // it there and leave it in place.
  if (outermost) out.storeTable_ = &local;
  vStoreTable& table = *out.storeTable_;

  if (object == nullptr) {
    out.putChar('@');
    out.putNumber(0);
  } else if (unsigned long index = table.findOrEnter(object); index != 0) {
    out.putChar('@');
    out.putNumber(index);
  } else {
    // The object has its number before its contents are written, so a member that points back to
    // it comes out as "@" and its index instead of recursing without end.
    out.putChar(':');
    out.putNumber(object->classID());
    out.putChar('{');
    object->saveContents(out);
    out.putChar('}');
  }
  if (outermost) out.storeTable_ = nullptr;
}

void vPersist::saveCount(std::size_t count, vPOStream& out) {
  out.putNumber(static_cast<unsigned long long>(count));
}

void vPersist::restoreEach(vPIStream& in, const std::function<void(vCollectablePtr)>& keep) {
  unsigned long long count = 0;
  if (!in.getNumber(count)) return;
  for (unsigned long long i = 0; i < count && in.good(); ++i) {
    vCollectablePtr member = restore(in);
    // A null from "@0" is a real member and is kept; a null from a failed restore is not.
    if (in.good()) keep(std::move(member));
  }
}

vCollectablePtr vPersist::restore(vPIStream& in) {
  bool ok = false;
  vCollectablePtr object = restoreObject(in, nullptr, ok);
  return ok ? object : nullptr;
}

bool vPersist::restore(vPIStream& in, vCollectable& existing) {
  bool ok = false;
  // For a freshly read `existing` the returned pointer is null even on success, so only `ok` tells
  // the outcome.
  restoreObject(in, &existing, ok);
  return ok;
}

vCollectablePtr vPersist::restoreObject(vPIStream& in, vCollectable* existing, bool& ok) {
  ok = false;
  vReadTable local;
  bool outermost = in.readTable_ == nullptr;
  if (outermost) in.readTable_ = &local;
  // Takes the table off the stream on each of the returns below. Declared after `local`, it runs
  // before `local` is destroyed.
  struct Reset {
    vPIStream& in;
    bool active;
    ~Reset() {
      if (active) in.readTable_ = nullptr;
    }
  } reset{in, outermost};
  vReadTable& table = *in.readTable_;

  char c;
  if (in.fail() || !in.getChar(c)) return nullptr;
  if (c == '@') {
    unsigned long long index = 0;
    if (!in.getNumber(index)) return nullptr;
    if (index >= table.entries.size()) {
      badReference(in);
      return nullptr;
    }
    const vReadTable::Entry& entry = table.entries[index];
    // An object still being read would come to contain itself.
    bool bad = !entry.complete || (existing && entry.object != existing) ||
               (!existing && entry.object && !entry.owner);
    // An embedded object has no shared owner to hand out, so a plain restore may not refer to it.
    // "@0" cannot stand for an embedded object either, since its address is not null.
    if (bad) {
      badReference(in);
      return nullptr;
    }
    ok = true;
    return entry.owner;
  }
  if (c != ':') {
    in.setFailed();
    return nullptr;
  }
  vClassID id = 0;
  if (!in.getNumber(id) || !in.getChar(c)) return nullptr;
  if (c != '{') {
    syntaxError(in, "'{'", c);
    return nullptr;
  }
  // `depth` counts the restoreContents calls in progress, so 1000 nested objects pass and the next
  // one fails. A "@" has returned earlier and is not counted.
  if (table.depth >= kMaxDepth) {
    in.setFailed();
    return nullptr;
  }
  vCollectablePtr owner;
  vCollectable* object = existing;
  if (!object) {
    owner = vFactory::createShared(id);
    if (!owner) {
      in.setFailed();
      return nullptr;
    }
    object = owner.get();
  }
  // An index, not a reference, because nested restores append to `entries` and may move it.
  // Entering the object before its contents gives it the same number as save did.
  std::size_t slot = table.entries.size();
  table.entries.push_back({object, owner, false});
  ++table.depth;
  object->restoreContents(in);
  --table.depth;
  table.entries[slot].complete = true;
  if (in.fail() || !in.getChar(c)) return nullptr;
  if (c != '}') {
    syntaxError(in, "'}'", c);
    return nullptr;
  }
  ok = true;
  return owner;
}
