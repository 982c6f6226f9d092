// Arbitrary pattern text and subject: compiling, searching from every start and tokenizing
// must not crash or hang, the remembering scan must agree with plain searches, and every match
// must lie inside the subject. The input is the pattern, a NUL byte, then the subject.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/vPattern.h"
#include "support/vString.h"
#include "support/vTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\0');
  std::string_view patternText = input.substr(0, cut);
  std::string_view subject = cut == std::string_view::npos ? input : input.substr(cut + 1);
  if (subject.size() > 4096) subject = subject.substr(0, 4096);

  vPattern pattern(patternText);
  const auto n = static_cast<std::ptrdiff_t>(subject.size());
  vPatternScan scan(pattern, subject);
  for (std::ptrdiff_t start = 0; start <= n; start += 1 + start / 64) {
    vMatch m = pattern.search(subject, start);
    if (m.found() && (m.start < start || m.length <= 0 || m.end() > n)) __builtin_trap();
    if (!(scan.search(start) == m)) __builtin_trap();
  }

  vTokenizer tokenizer(vString(subject), pattern);
  std::ptrdiff_t last = 0;
  for (vSubString s = tokenizer.next(); s.isValid(); s = tokenizer.next()) {
    if (s.start() < last || s.length() == 0) __builtin_trap();
    last = s.start() + static_cast<std::ptrdiff_t>(s.length());
  }
  if (tokenizer.next().isValid()) __builtin_trap();
  return 0;
}
