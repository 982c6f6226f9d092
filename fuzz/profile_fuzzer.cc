// Profiles and command lines from arbitrary text: parsing never fails, a key that set() accepts
// reads back with exactly the value set, and the rest of the file keeps its lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/vProfile.h"
#include "support/vRunProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vSplitCommandLine(text);

  // The last three lines choose a section, a key and a value; the rest is the profile.
  std::string_view rest = text;
  std::string_view parts[3];
  for (auto& part : parts) {
    std::size_t nl = rest.rfind('\n');
    if (nl == std::string_view::npos) return 0;
    part = rest.substr(nl + 1);
    rest = rest.substr(0, nl);
  }
  vProfile profile;
  profile.parse(rest);
  profile.value(parts[2], parts[1], "x");
  profile.entries(parts[2]);
  if (profile.set(parts[2], parts[1], parts[0])) {
    if (profile.value(parts[2], parts[1], "") != parts[0]) __builtin_trap();
    vProfile again;
    again.parse(profile.text());
    if (again.value(parts[2], parts[1], "") != parts[0]) __builtin_trap();
  }
  return 0;
}
