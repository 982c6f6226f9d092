// kdtMacroFiles: file names of the built-ins and the content of imported files.
#include "template/kdtMacroFiles.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "support/vFile.h"
#include "support/vPath.h"
#include "support/vSlist.h"
#include "template/kdtMacro.h"

namespace {

bool Is(std::string_view word, std::string_view keyword) {
  return vString::equalsIgnoreCase(word, keyword);
}

// A name in the HTML convention is the path of a link or image address: bytes that an address
// cannot hold as they are (spaces, "#", "%", "?", non-ASCII ...) are percent-encoded, and a colon
// before the first "/" is too, so that a relative name never reads as a scheme ("U:/a b.gif").
vString UrlPath(const vString& name) {
  static constexpr std::string_view kKeep = "-._~/!$&'()*+,;=@|";
  std::string out;
  bool firstSegment = true;
  for (unsigned char c : name.view()) {
    if (c == '/') firstSegment = false;
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                kKeep.find(static_cast<char>(c)) != std::string_view::npos ||
                (c == ':' && !firstSegment);
    if (keep) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return vString(std::move(out));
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
  const int notation = kdtMacroNotation(style);
  vString translated = vPath::translate(name, notation);
  return notation == vPath::kHtml ? UrlPath(translated) : translated;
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
