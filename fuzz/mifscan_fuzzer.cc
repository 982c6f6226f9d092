// Arbitrary bytes through frameMifscan and the statement parser with a pass that records
// nothing: no crash, no hang, no sanitizer report, no exit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mif/frameMif.h"
#include "mif/frameMifSilentPass.h"
#include "mif/frameMifscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  frameMifSilentPass pass;
  frameMif parser;
  parser.ScanMIFText(pass, std::string(reinterpret_cast<const char*>(data), size));
  if (frameMifscan().FileDepth() != 0 || frameMifscan().scanInProgress) __builtin_trap();
  return 0;
}
