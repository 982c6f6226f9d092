// Builds arbitrary text as a template source, as `kdt build` does: refused with a position or
// built, never a crash. A built template is written and loaded again like any template file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/vPersistError.h"
#include "template/kdtSource.h"
#include "template/kdtTemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool hooked = [] {
    vSetPersistErrorHook([](std::string_view) {});
    return true;
  }();
  (void)hooked;
  std::string error;
  vCollectablePtr built =
      kdtParseSource(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!built) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (auto* set = dynamic_cast<kdtFileSet*>(built.get())) {
    std::string text = kdtTemplateText(*set);
    kdtLoadResult loaded = kdtLoadTemplateText(text);
    (void)loaded;
  }
  return 0;
}
