// Device-independent path translation: one left-to-right pass over the text. The four markers
// never overlap at one position, so trying them in order is the same as the alternation
// "<r\\><c\\>|<v\\>|<c\\>|<u\\>".
#include "mif/frameMifDIPath.h"

#include <array>
#include <string>

vString TranslateDIPathText(std::string_view path) {
  struct Marker {
    std::string_view text;
    std::string_view first, later;  // replacement as the text's first marker, and after it
  };
  static constexpr std::array<Marker, 4> kMarkers = {{
      {"<r\\><c\\>", "\\", "\\"},
      {"<v\\>", "", ""},
      {"<c\\>", "", "\\"},
      {"<u\\>", "..\\", "..\\"},
  }};
  std::string out;
  out.reserve(path.size());
  bool first = true;
  std::size_t i = 0;
  while (i < path.size()) {
    const Marker* hit = nullptr;
    if (path[i] == '<') {
      for (const Marker& m : kMarkers) {
        if (path.substr(i).starts_with(m.text)) {
          hit = &m;
          break;
        }
      }
    }
    if (!hit) {
      out += path[i++];
      continue;
    }
    out += first ? hit->first : hit->later;
    first = false;
    i += hit->text.size();
  }
  return vString(out);
}

vFile TranslateDIPath(const vString& path) {
  return vFile(TranslateDIPathText(path.view()), vFile::currentDirectory(), vString());
}

vFile& TranslateDIPathRelative(const vString& path, vFile& file, const vFile& base) {
  file = vFile(TranslateDIPathText(path.view()), base, vString());
  return file;
}
