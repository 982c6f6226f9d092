// Arbitrary bytes as the texts of index markers (as MIF writes them, one marker a line), each at
// its own place: reading them and sorting and grouping the entries must not crash or hang, every
// entry keeps a level of text, and every reference leads to a place a marker stood at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "passes/frameContents.h"
#include "passes/frameIndexList.h"
#include "passes/frameIndexMarker.h"

namespace {

void Check(const std::vector<frameIndexNode>& nodes, std::size_t markers) {
  for (const frameIndexNode& node : nodes) {
    if (node.text.empty()) __builtin_trap();
    for (const frameIndexRef& ref : node.refs) {
      if (std::stoul(ref.from.anchor) >= markers) __builtin_trap();
      if (ref.range && std::stoul(ref.to.anchor) >= markers) __builtin_trap();
    }
    Check(node.children, markers);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() > 8192) input = input.substr(0, 8192);
  frameIndexList list;
  std::size_t markers = 0;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string text = frameIndexTextFromMif(input.substr(start, end - start));
    const std::vector<frameIndexEntry> entries = frameParseIndexMarker(text);
    for (const frameIndexEntry& entry : entries)
      for (const auto& level : entry.levels)
        frameMifFromIndexText(level.empty() ? std::string() : level.front().text);
    list.Add(entries, {"page.htm", std::to_string(markers++)});
    start = end + 1;
  }
  for (const frameIndexGroup& group : list.Groups()) {
    if (group.heading.empty() || group.nodes.empty()) __builtin_trap();
    Check(group.nodes, markers);
  }
  return 0;
}
