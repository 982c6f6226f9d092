// Arbitrary bytes through frameMifscan and the statement parser with a pass that records
// nothing but the order of the facet calls: no crash, no hang, no sanitizer report, no exit, and
// a facet's data only ever between its begin and its end, inside an ImportObject.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mif/frameMif.h"
#include "mif/frameMifSilentPass.h"
#include "mif/frameMifscan.h"

namespace {

struct FacetOrderPass : frameMifSilentPass {
  bool inFacet = false;
  void ImportObject_Facet(const vString&, const vInt*, const vInt*) override {
    if (inFacet) __builtin_trap();
    inFacet = true;
  }
  void ImportObject_FacetData(std::string_view bytes) override {
    if (!inFacet || bytes.empty()) __builtin_trap();
    calls += bytes.size();
  }
  void ImportObject_FacetEnd() override {
    if (!inFacet) __builtin_trap();
    inFacet = false;
  }
  void ImportObject_End(const vInt*, const vInt*) override {
    if (inFacet) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FacetOrderPass pass;
  frameMif parser;
  parser.ScanMIFText(pass, std::string(reinterpret_cast<const char*>(data), size));
  if (pass.inFacet) __builtin_trap();
  if (frameMifscan().FileDepth() != 0 || frameMifscan().scanInProgress) __builtin_trap();
  return 0;
}
