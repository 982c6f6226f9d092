// kdtMacroFiles: file names of the built-ins and the content of imported files.
#include "template/kdtMacroFiles.h"

#include <fstream>
#include <iterator>
#include <string>

#include "support/vFile.h"
#include "support/vPath.h"
#include "support/vSlist.h"
#include "template/kdtMacro.h"

namespace {

bool Is(std::string_view word, std::string_view keyword) {
  return vString(word).equalsIgnoreCase(keyword);
}

bool IsOrdinaryFile(const vFile& file) {
  return !file.isMissing() && (file.mode() & 0xF000) == 0x8000;
}

}  // namespace

int kdtMacroNotation(std::string_view styleWord) {
  // Why a table: the words are what template authors write; their numbers are vPath's.
  static constexpr struct {
    std::string_view word;
    int notation;
  } kStyles[] = {
      {"host", vPath::kHost}, {"mif", vPath::kMif}, {"html", vPath::kHtml},
      {"unix", vPath::kUnix}, {"dos", vPath::kDos}, {"mac", vPath::kMac},
  };
  for (const auto& style : kStyles) {
    if (Is(styleWord, style.word)) return style.notation;
  }
  return vPath::kHost;
}

vString kdtMacroFormatFile(const vFile& file, const vFile& document, const vSlist& arguments) {
  if (arguments.size() != 2) return file.fullPath();
  std::string_view style = kdtMacroArgument(arguments, 0);
  std::string_view part = kdtMacroArgument(arguments, 1);
  vString name;
  if (Is(part, "basename")) {
    name = vPath::fileName(file.name());
  } else if (Is(part, "path")) {
    name = vPath::directoryOf(file.name());
  } else if (Is(part, "fullname")) {
    name = file.fullPath();
  } else if (Is(part, "fullpath")) {
    name = vPath::directoryOf(file.fullPath());
  } else if (Is(part, "relative")) {
    name = vPath::relativePath(document.fullPath(), file.fullPath(), !document.isDirectory());
  } else {
    name = file.name();
  }
  return vPath::translate(name, kdtMacroNotation(style));
}

vString kdtMacroImport(const vSlist& arguments) {
  if (arguments.empty()) return {};
  vFile file{vString(kdtMacroArgument(arguments, 0))};
  if (!IsOrdinaryFile(file)) return {};
  std::ifstream in(file.fullPath().str(), std::ios::binary);
  if (!in) return {};
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return vString(content);
}
