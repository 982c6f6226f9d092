// Typing a file from arbitrary first bytes: the tag probe restores an object from them, so any
// bytes must give a type without a crash, a leak or the process ending.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/vFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first line names the file, so that extensions take part.
  std::size_t nl = bytes.find('\n');
  std::string_view name =
      nl == std::string_view::npos ? std::string_view("f.htm") : bytes.substr(0, nl);
  std::string_view head = nl == std::string_view::npos ? bytes : bytes.substr(nl + 1);
  vString type = vFile::typeFromContent(head, name);
  if (type.empty()) __builtin_trap();
  return 0;
}
