// Deep equality of collections in time linear in the graph: within one outermost comparison
// each pair of collections is compared once and the verdict reused.  Without it a restored
// graph whose members are shared through "@" references (each level holding one object
// twice) would take exponential time to compare, and inserting such graphs into hashed
// collections happens while restoring.
#pragma once

#include <functional>

#include "support/vCollectable.h"

class vDeepEqual {
 public:
  // The verdict of compare() for the pair (a, b), computed at most once per outermost call.
  static bool decide(const vCollectable* a, const vCollectable* b,
                     const std::function<bool()>& compare);
};
