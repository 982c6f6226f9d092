// Arbitrary bytes through the page preparation filter: no crash, the scanner left free, and an
// input the parser reads whole without a complaint comes out as a file it reads whole too.
#include "fuzz/miffilter_fuzz.h"
#include "mif/frameMifPrep.h"
#include "mif/frameMifPrepscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in = frameFuzzWrite("in.mif", data, size);
  frameMifPrep prep{vFile(vString(in))};
  vSet rects;
  vHash frames, tables, flows;
  bool ok = prep.fPrepPassThruMIF(vFile(vString(frameFuzzFolder() + "/out.mif")), &rects, &frames,
                                  &tables, &flows);
  if (frameMifPrepscan().scanInProgress || frameMifPrepscan().FileDepth() != 0) __builtin_trap();
  std::string input(reinterpret_cast<const char*>(data), size);
  if (ok && frameFuzzParsesWhole(input, true) &&
      !frameFuzzParsesWhole(frameFuzzRead(frameFuzzFolder() + "/out.mif"))) {
    __builtin_trap();
  }
  return 0;
}
