// Arbitrary path text through every path operation in both styles: no crash, no hang, and
// the invariants callers rely on (a resolved path is absolute and already normalised).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/vPath.h"
#include "support/vString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\0');
  std::string_view a = input.substr(0, cut);
  std::string_view b = cut == std::string_view::npos ? input : input.substr(cut + 1);
  for (vPathStyle style : {vPathStyle::kWindows, vPathStyle::kPosix}) {
    vString n(a);
    vPath::normaliseSeparators(n, style);
    vString again = n;
    vPath::normaliseSeparators(again, style);
    if (again != n) __builtin_trap();
    vString r = vPath::resolve(a, b, style);
    if (vPath::isRelative(r, style)) __builtin_trap();
    vString r2 = r;
    vPath::normaliseSeparators(r2, style);
    if (r2 != r) __builtin_trap();
    vPath::splitPath(a, style);
    vPath::relativePath(a, b, true, style);
    vPath::relativePath(b, a, false, style);
    for (int notation = -1; notation <= 7; ++notation) vPath::translate(a, notation, style);
  }
  vPath::fileName(a);
  vPath::directoryOf(a);
  vPath::extension(a);
  vString e(a);
  vPath::expandEnvironment(e);
  return 0;
}
