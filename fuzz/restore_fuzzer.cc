// Restores an object graph from arbitrary bytes with the persistence error hook replaced, as
// the file prober does.  Whatever restores must save and restore again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"

namespace {
bool reported = false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool hooked = [] {
    vSetPersistErrorHook([](std::string_view) { reported = true; });
    return true;
  }();
  (void)hooked;
  reported = false;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vPIStream in(bytes);
  vCollectablePtr object = vPersist::restore(in);
  if (!object) return 0;

  vPOStream out;
  vPersist::save(object.get(), out);
  std::string saved = out.text();
  vPIStream again(saved);
  reported = false;
  bool ok = vPersist::restore(again) != nullptr && !reported;
  if (!ok) std::abort();  // a restored graph must survive its own encoding
  return 0;
}
