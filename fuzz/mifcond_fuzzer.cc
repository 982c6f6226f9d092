// Arbitrary bytes through frameMifCondscan: no crash, no sanitizer report, and what a filter
// that changes nothing writes is exactly the input.
#include "fuzz/mifecho_fuzz.h"
#include "mif/frameMifCondscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return frameMifEchoFuzz(frameMifCondscan(), data, size);
}
