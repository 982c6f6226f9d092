// Arbitrary bytes through the table and frame extraction filter, for a frame and a table that
// the dropped pages anchor (or an ID of none): no crash, the closure ends, the scanners are left
// free, and an input the parser reads whole without a complaint gives object files it reads whole too.
#include "fuzz/miffilter_fuzz.h"
#include "mif/frameMifPass.h"
#include "mif/frameMifPassscan.h"
#include "mif/frameMifPrepscan.h"
#include "support/vInt.h"

namespace {
std::int32_t AnyOf(const vSet& ids) {
  return ids.empty() ? 1 : static_cast<const vInt&>(**ids.begin()).value();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in = frameFuzzWrite("in.mif", data, size);
  std::string input(reinterpret_cast<const char*>(data), size);
  bool whole = frameFuzzParsesWhole(input, true);
  frameMifPass pass{vFile(vString(in))};
  const struct {
    int kind;
    std::int32_t id;
  } objects[] = {{frameMifPass::kFrame, AnyOf(pass.OrigDelAFramesSet())},
                 {frameMifPass::kTable, AnyOf(pass.OrigDelTblsSet())}};
  for (const auto& o : objects) {
    std::string out = frameFuzzFolder() + "/object.mif";
    bool ok = pass.fPassPassThruMIF(vFile(vString(out)), o.kind, o.id);
    if (frameMifPassscan().scanInProgress || frameMifPassscan().FileDepth() != 0 ||
        frameMifPrepscan().scanInProgress || frameMifPrepscan().FileDepth() != 0) {
      __builtin_trap();
    }
    if (ok && whole && !frameFuzzParsesWhole(frameFuzzRead(out))) __builtin_trap();
  }
  return 0;
}
