// The name by which a book's components are matched.
#include "passes/frameBookRun.h"

#include <algorithm>
#include <cctype>

#include "mif/frameMifDIPath.h"

std::string frameComponentKey(std::string_view path) {
  const vString translated = TranslateDIPathText(path);
  std::string_view text = translated.view();
  if (const std::size_t slash = text.find_last_of("\\/:"); slash != std::string_view::npos)
    text = text.substr(slash + 1);
  std::string name(text);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view ending : {".fm", ".doc", ".book", ".mif"}) {
    if (name.size() > ending.size() && name.ends_with(ending)) {
      name.resize(name.size() - ending.size());
      break;
    }
  }
  return name;
}
