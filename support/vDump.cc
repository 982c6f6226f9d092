// The dump's per-class lines.
#include "support/vDump.h"

#include <cstdio>
#include <vector>

#include "support/vDate.h"
#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vMime.h"
#include "support/vPair.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vTable.h"
#include "support/vTime.h"

namespace {

// Built on first use, so describers can be added while other static objects are still being
// initialised.
std::vector<vDump::Describer>& describers() {
  static std::vector<vDump::Describer> list;
  return list;
}

unsigned long& dumpCount() {
  static unsigned long n = 0;
  return n;
}

// Indents by two spaces a level and returns the stream, so the caller can go on writing the same
// line.
std::ostream& line(std::ostream& log, int level) {
  for (int i = 0; i < level; ++i) log << "  ";
  return log;
}

void quoted(std::ostream& log, int level, const char* label, const vString& text) {
  line(log, level) << label << ": \"" << text.view() << '"' << std::endl;
}

void describeHash(std::ostream& log, const char* label, const vHash& hash, int level,
                  int maxDepth) {
  line(log, level) << label << ": " << hash.size() << std::endl;
  for (const vAssociation* entry : hash.entries()) {
    vDump::describe(log, entry->key(), level + 1, maxDepth);
    vDump::describe(log, entry->value(), level + 1, maxDepth);
    // The blank line parts one entry from the next, but only when entries are shown. At level ==
    // maxDepth both describe calls return at once, and the hash leaves just its heading with the
    // size.
    if (level < maxDepth) log << std::endl;
  }
}

template <class Members>
void describeMembers(std::ostream& log, const char* label, const Members& members, std::size_t size,
                     int level, int maxDepth) {
  line(log, level) << label << ": " << size << std::endl;
  // Null members are passed on too, and appear as "nil" if the depth allows.
  for (const auto& m : members) vDump::describe(log, m.get(), level + 1, maxDepth);
}

// The support library's own classes; false for any other.
bool describeKnown(std::ostream& log, const vCollectable& o, int level, int maxDepth) {
  // The identifier picks the label and the cast confirms the type. If the cast fails, the break
  // leads to false, and the object goes on to the added describers instead of being misread.
  switch (o.classID()) {
    case vDateID:
      // quoted returns nothing, so the comma expression is what makes the return value true; the
      // later cases use the same form.
      if (auto* d = dynamic_cast<const vDate*>(&o))
        return quoted(log, level, "vDate", d->text()), true;
      break;
    case vFileID:
      if (auto* f = dynamic_cast<const vFile*>(&o))
        return quoted(log, level, "vFile", f->listingLine()), true;
      break;
    case vSFileID:
      // Cast to vFile, since only listingLine() is needed; the label alone tells the two kinds
      // apart.
      if (auto* f = dynamic_cast<const vFile*>(&o))
        return quoted(log, level, "vSFile", f->listingLine()), true;
      break;
    case vIntID:
      if (auto* i = dynamic_cast<const vInt*>(&o))
        return quoted(log, level, "vInt", i->text()), true;
      break;
    case vMimeID:
      if (auto* m = dynamic_cast<const vMime*>(&o))
        return quoted(log, level, "vMime", m->type() + "/" + m->subtype()), true;
      break;
    case vStringID:
      if (auto* s = dynamic_cast<const vString*>(&o))
        return quoted(log, level, "vString", *s), true;
      break;
    case vTimeID:
      if (auto* t = dynamic_cast<const vTime*>(&o))
        return quoted(log, level, "vTime", t->text()), true;
      break;
    case vSFileDictID:
    case vHashID:
      if (auto* h = dynamic_cast<const vHash*>(&o)) {
        // Both identifiers are written as a hash and differ only in the label.
        describeHash(log, o.classID() == vHashID ? "vHash" : "vSFileDict", *h, level, maxDepth);
        return true;
      }
      break;
    case vPairID:
      if (auto* p = dynamic_cast<const vPair*>(&o)) {
        line(log, level) << "vPair: " << std::endl;
        vDump::describe(log, p->first(), level + 1, maxDepth);
        vDump::describe(log, p->second(), level + 1, maxDepth);
        return true;
      }
      break;
    case vSetID:
      if (auto* s = dynamic_cast<const vSet*>(&o))
        return describeMembers(log, "vSet", *s, s->size(), level, maxDepth), true;
      break;
    case vSlistID:
    case vVectorID:
      // Both identifiers are handled through vSlist, so a vVector object is described here only if
      // it is one.
      if (auto* l = dynamic_cast<const vSlist*>(&o)) {
        describeMembers(log, o.classID() == vSlistID ? "vSlist" : "vVector", *l, l->size(), level,
                        maxDepth);
        return true;
      }
      break;
    case vTableID:
      if (auto* t = dynamic_cast<const vTable*>(&o))
        return describeMembers(log, "vTable", *t, t->size(), level, maxDepth), true;
      break;
  }
  return false;
}

}  // namespace

void vDump::describe(std::ostream& log, const vCollectable* object, int level, int maxDepth) {
  // Tested before null, so nothing is written below the limit, not even "nil". The limit also ends
  // the descent when a collection described here contains itself.
  if (level > maxDepth) return;
  if (!object) {
    line(log, level) << "nil" << std::endl;
    return;
  }
  if (describeKnown(log, *object, level, maxDepth)) return;
  const auto& list = describers();
  // Goes from the newest to the oldest, so a describer added later can take over a class from an
  // earlier one. The first to return true ends the search.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)(log, *object, level, maxDepth)) return;
  char id[16];
  std::snprintf(id, sizeof id, "%x", static_cast<unsigned>(object->classID()));
  line(log, level) << id << "????:" << std::endl;
}

void vDump::dump(const vString& category, const vCollectable* root, int maxDepth) {
  // Leaves before counting, so a dump that can't be written uses up no number.
  if (vLog.bad()) return;
  ++dumpCount();
  vLogCategory(category) << "(" << dumpCount() << ")" << category.view() << std::endl;
  // The root is level 1, so a maxDepth of 0 writes the heading only, and 1 adds the root without
  // its members.
  describe(vLog, root, 1, maxDepth);
}

void vDump::addDescriber(Describer describer) {
  describers().push_back(std::move(describer));
}

unsigned long vDump::count() {
  return dumpCount();
}
