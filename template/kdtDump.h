// Dump lines of the template's classes for the support library's object dump: the class name,
// ": " and the number of entries, then the entries one level deeper; tokens by name, the
// geometry by its four numbers.
#pragma once

#include <iosfwd>

#include "support/vCollectable.h"

// Offers the template's describer to the dump (once per process; later calls do nothing).
void kdtAddDumpDescriber();
// Writes the tree below `root` (level 1) to `out` in the dump format, to at most `maxDepth`.
void kdtDumpTo(std::ostream& out, const vCollectable* root, int maxDepth);
