// Dump lines of the split table.
#include "passes/frameDump.h"

#include <ostream>

#include "passes/frameFileSplit.h"
#include "support/vDump.h"
#include "template/kdtDump.h"

namespace {

std::ostream& Line(std::ostream& log, int level) {
  for (int i = 0; i < level; ++i) log << "  ";
  return log;
}

// Keys and values go back through vDump::describe one level deeper, which is how a split table
// reaches its nested key tables and their records. While level is below maxDepth, a blank line
// closes each entry.
void Entries(std::ostream& log, const vString& head, const vHash& hash, int level, int maxDepth) {
  Line(log, level) << head.view() << std::endl;
  for (const vAssociation* entry : hash.entries()) {
    vDump::describe(log, entry->key(), level + 1, maxDepth);
    vDump::describe(log, entry->value(), level + 1, maxDepth);
    if (level < maxDepth) log << std::endl;
  }
}

// False means that the object is none of the three classes and that nothing was written for it.
bool Describe(std::ostream& log, const vCollectable& o, int level, int maxDepth) {
  if (auto* split = dynamic_cast<const frameFileSplit*>(&o)) {
    Entries(log, split->describe(), *split, level, maxDepth);
  } else if (auto* keys = dynamic_cast<const frameHash_vIntAndvString*>(&o)) {
    Entries(log, keys->describe(), *keys, level, maxDepth);
  } else if (auto* record = dynamic_cast<const framevIntAndvString*>(&o)) {
    Line(log, level) << record->describe().view() << std::endl;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void frameAddDumpDescriber() {
  kdtAddDumpDescriber();
  // The static's initializer runs once, so repeated calls add Describe a single time; the comma
  // expression only supplies a value to store.
  static const bool added = (vDump::addDescriber(Describe), true);
  (void)added;
}
