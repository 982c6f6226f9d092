// Arbitrary bytes through frameMifPrepscan: no crash, no sanitizer report, and what a filter
// that changes nothing writes is exactly the input.
#include "fuzz/mifecho_fuzz.h"
#include "mif/frameMifPrepscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return frameMifEchoFuzz(frameMifPrepscan(), data, size);
}
