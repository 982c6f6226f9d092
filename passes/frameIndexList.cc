// Entries are merged on a key made of the sort text and the written text, so that two entries
// that sort alike but read differently stay two lines.
#include "passes/frameIndexList.h"

#include <cctype>

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string SortText(const frameIndexEntry& e, std::size_t level) {
  if (level < e.sortKeys.size() && !e.sortKeys[level].empty()) return e.sortKeys[level];
  return e.LevelText(level);
}

bool IsSymbol(const std::string& key) {
  return key.empty() || !std::isalpha(static_cast<unsigned char>(key[0]));
}

}  // namespace

void frameIndexList::Add(const std::vector<frameIndexEntry>& entries,
                         const frameIndexPlace& place) {
  for (const auto& e : entries) {
    if (e.levels.empty()) continue;  // nothing to list (the parser never gives such an entry)
    auto* level = &roots_;
    Builder* node = nullptr;
    for (std::size_t i = 0; i < e.levels.size(); ++i) {
      // Symbols sort before letters: the leading byte keeps the two groups apart in the map.
      const std::string sort = Lower(SortText(e, i));
      const std::string key = (IsSymbol(sort) ? "0" : "1") + sort + '\x1f' + e.LevelText(i);
      node = &(*level)[key];
      if (node->text.empty()) node->text = e.levels[i];
      level = &node->children;
    }
    if (e.noPage) continue;
    if (e.range == frameIndexEntry::Range::kEnd && !node->openRanges.empty()) {
      auto& ref = node->refs[node->openRanges.back()];
      node->openRanges.pop_back();
      ref.to = place;
      ref.range = true;
      continue;
    }
    if (e.range == frameIndexEntry::Range::kStart) node->openRanges.push_back(node->refs.size());
    node->refs.push_back({place, {}, false});
  }
}

frameIndexNode frameIndexList::Build(const Builder& b) {
  frameIndexNode node{b.text, b.refs, {}};
  for (const auto& [key, child] : b.children) node.children.push_back(Build(child));
  return node;
}

std::vector<frameIndexGroup> frameIndexList::Groups() const {
  std::vector<frameIndexGroup> groups;
  for (const auto& [key, root] : roots_) {
    const std::string heading =
        key[0] == '0' ? "Symbols"
                      : std::string(1, static_cast<char>(std::toupper(
                                           static_cast<unsigned char>(key[1]))));
    if (groups.empty() || groups.back().heading != heading) groups.push_back({heading, {}});
    groups.back().nodes.push_back(Build(root));
  }
  return groups;
}
