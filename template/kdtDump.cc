// The template's describer for the object dump.
#include "template/kdtDump.h"

#include <ostream>

#include "support/vDump.h"
#include "support/vSet.h"
#include "template/kdtRecord.h"

namespace {

// Writes template objects as indented lines, two spaces per level, choosing the form by the
// object's class. The describer handles one object and hands its children back to the general dump
// one level deeper, which may in turn call the describer again. It has to be registered before a
// dump can use it, which kdtDumpTo() sees to itself.
std::ostream& Line(std::ostream& log, int level) {
  for (int i = 0; i < level; ++i) log << "  ";
  return log;
}

void Entries(std::ostream& log, std::string_view name, const std::vector<vAssociation*>& entries,
             int level, int maxDepth) {
  Line(log, level) << name << ": " << entries.size() << std::endl;
  for (const vAssociation* entry : entries) {
    vDump::describe(log, entry->key(), level + 1, maxDepth);
    vDump::describe(log, entry->value(), level + 1, maxDepth);
    // A blank line separates the pairs only above the depth limit.
    if (level < maxDepth) log << std::endl;
  }
}

bool Describe(std::ostream& log, const vCollectable& o, int level, int maxDepth) {
  std::string_view name = kdtClassName(o.classID());
  // The name table also holds support classes such as vString, so a name alone is not enough; the
  // range check leaves those to the general dump.
  if (o.classID() < 1280 || o.classID() > 1319 || name.empty()) return false;
  if (auto* t = dynamic_cast<const kdtFSToken*>(&o)) {
    Line(log, level) << "kdtFSToken: " << t->name() << std::endl;
  } else if (auto* g = dynamic_cast<const kdtGeometry*>(&o)) {
    Line(log, level) << "kdtGeometry: x=" << g->x << ", y=" << g->y << ", w=" << g->w
                     << ", h=" << g->h << std::endl;
  } else if (auto* r = dynamic_cast<const kdtRecord*>(&o)) {
    Entries(log, name, r->orderedEntries(), level, maxDepth);
  } else if (auto* h = dynamic_cast<const kdtTextHash*>(&o)) {
    Entries(log, name, h->orderedEntries(), level, maxDepth);
  } else if (auto* l = dynamic_cast<const vSlist*>(&o)) {
    Line(log, level) << name << ": " << l->size() << std::endl;
    for (const auto& m : *l) vDump::describe(log, m.get(), level + 1, maxDepth);
  } else if (auto* s = dynamic_cast<const vSet*>(&o)) {
    Line(log, level) << name << ": " << s->size() << std::endl;
    for (const auto& m : *s) vDump::describe(log, m.get(), level + 1, maxDepth);
  } else {
    // False tells the dump that nothing was written for this object.
    return false;
  }
  return true;
}

}  // namespace

void kdtAddDumpDescriber() {
  // The initializer of a local static runs once, and the comma expression gives it a value after
  // the registration.
  static const bool added = (vDump::addDescriber(Describe), true);
  (void)added;
}

void kdtDumpTo(std::ostream& out, const vCollectable* root, int maxDepth) {
  kdtAddDumpDescriber();
  vDump::describe(out, root, 1, maxDepth);
}
