// Shared body of the filter-scanner fuzz targets: the scanner's echo must be the input itself.
#ifndef DOCWEAVE_FUZZ_MIFECHO_FUZZ_H_
#define DOCWEAVE_FUZZ_MIFECHO_FUZZ_H_

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "mif/frameMifScanner.h"
#include "mif/frameMifTokenDump.h"

inline int frameMifEchoFuzz(frameMifScanner& scanner, const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  scanner.BeginText(input);
  scanner.BeginScanner();
  std::ostringstream out;
  frameMifEcho(scanner, out);
  if (out.str() != input || scanner.FileDepth() != 0) __builtin_trap();
  return 0;
}

#endif  // DOCWEAVE_FUZZ_MIFECHO_FUZZ_H_
