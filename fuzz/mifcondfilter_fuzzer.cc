// Arbitrary bytes through the conditional-text filter: no crash, the scanner left free, and an
// input the parser reads whole without a complaint comes out as a file it reads whole too.
#include <memory>

#include "fuzz/miffilter_fuzz.h"
#include "mif/frameMifCond.h"
#include "mif/frameMifCondscan.h"
#include "support/vInt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in = frameFuzzWrite("in.mif", data, size);
  vHash shown;
  shown.insert(std::make_shared<vString>("Draft"), std::make_shared<vInt>(1));
  frameMifCond cond{vFile(vString(in))};
  bool ok = cond.fCondPassThruMIF(vFile(vString(frameFuzzFolder() + "/out.mif")), shown);
  if (frameMifCondscan().scanInProgress || frameMifCondscan().FileDepth() != 0) __builtin_trap();
  std::string input(reinterpret_cast<const char*>(data), size);
  if (ok && frameFuzzParsesWhole(input, true) &&
      !frameFuzzParsesWhole(frameFuzzRead(frameFuzzFolder() + "/out.mif"))) {
    __builtin_trap();
  }
  return 0;
}
