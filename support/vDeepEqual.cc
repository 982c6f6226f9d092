// The verdict memo of one outermost deep comparison.
#include "support/vDeepEqual.h"

#include <map>
#include <utility>

namespace {
using Memo = std::map<std::pair<const vCollectable*, const vCollectable*>, bool>;
Memo* active = nullptr;
}  // namespace

bool vDeepEqual::decide(const vCollectable* a, const vCollectable* b,
                        const std::function<bool()>& compare) {
  if (!active) {
    Memo memo;
    active = &memo;
    // Clears the pointer even if compare throws. The memo is keyed by address, so it must not
    // outlive the comparison, when an address may be reused.
    struct Reset {
      ~Reset() { active = nullptr; }
    } reset;
    return compare();
  }
  // The order matters: (a, b) and (b, a) are separate entries.
  auto key = std::make_pair(a, b);
  if (auto it = active->find(key); it != active->end()) return it->second;
  bool verdict = compare();
  active->emplace(key, verdict);
  return verdict;
}
