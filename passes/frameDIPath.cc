// Device-independent path names.
#include "passes/frameDIPath.h"

#include <array>
#include <string_view>

vString frameTranslateDIPath(const vString& path) {
  struct Marker {
    std::string_view text, replacement;
  };
  // "<r\><c\>" first: it is longer than and begins like no other marker but must win over
  // the "<c\>" it contains.
  static constexpr std::array<Marker, 4> kMarkers = {
      {{"<r\\><c\\>", "\\"}, {"<v\\>", ""}, {"<c\\>", "\\"}, {"<u\\>", "..\\"}}};
  std::string_view in = path.view();
  vString out;
  bool first = true;
  std::size_t i = 0;
  while (i < in.size()) {
    const Marker* hit = nullptr;
    if (in[i] == '<')
      for (const Marker& m : kMarkers)
        if (in.substr(i).starts_with(m.text)) {
          hit = &m;
          break;
        }
    if (!hit) {
      out += in[i++];
      continue;
    }
    bool leadingComponent = first && hit->text == "<c\\>";
    if (!leadingComponent) out += hit->replacement;
    first = false;
    i += hit->text.size();
  }
  return out;
}

vFile frameResolveDIPath(const vString& path, const vFile& base) {
  return vFile(frameTranslateDIPath(path), base, vString());
}
