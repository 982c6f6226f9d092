// List-level transitions between paragraphs.
#include "passes/frameLevels.h"

#include <algorithm>

namespace {
// Caps the top end only: 1000000 becomes 64, while -1 passes through so that Enter can still
// recognise it.
int Clamp(int level) {
  return std::min(level, frameLevels::kMaxLevel);
}
}  // namespace

void frameLevels::PopInto(vString* into, bool pad, const frameLevelLookup& lookup) {
  // The tag is resolved before the pop destroys it; the stack must not be empty here.
  frameLevelStyle innermost = lookup(stack_.back());
  stack_.pop_back();
  *into += pad ? innermost.closePad : innermost.close;
}

vString frameLevels::Enter(const vString& tag, const frameLevelStyle& style,
                           const frameLevelLookup& lookup) {
  vString prefix;
  int wanted = Clamp(style.level);
  if (wanted == -1) return prefix;
  frameLevelStyle innermost;
  int current = 0;
  if (!stack_.empty()) {
    innermost = lookup(stack_.back());
    current = std::max(Clamp(innermost.level), 0);
  }
  auto replaceInnermost = [&] {
    PopInto(&prefix, false, lookup);
    prefix += style.open;
    stack_.push_back(tag);
  };
  if (wanted > current) {
    bool pad = wanted - current > 1;
    for (int i = current; i < wanted; ++i) {
      prefix += pad ? style.openPad : style.open;
      // One entry per level gained: going from 0 to 2 pushes the tag twice, so each level later
      // closes with this tag's texts.
      stack_.push_back(tag);
    }
  } else if (wanted < current) {
    bool pad = current - wanted > 1;
    for (int i = wanted; i < current && !stack_.empty(); ++i) PopInto(&prefix, pad, lookup);
    // L1, L3, then L1b: two pops leave L1, which is swapped for L1b. At level 0 there is nothing
    // to reopen.
    if (wanted > 0 && !stack_.empty() && stack_.back() != tag) replaceInnermost();
  } else if (!stack_.empty() && innermost.name != style.name) {
    // Resolved style names are compared, not tags, so two tags sharing a style continue one list.
    replaceInnermost();
  }
  return prefix;
}

void frameLevels::Close(vString* into, const frameLevelLookup& lookup) {
  if (stack_.empty()) return;
  int levels = Clamp(lookup(stack_.back()).level);
  for (int i = 0; i < levels && !stack_.empty(); ++i) PopInto(into, levels > 1, lookup);
}
