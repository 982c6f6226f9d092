// docweave: the converter. With no arguments it is the windowed converter that the host plug-in
// starts and talks to; `docweave convert FILE.mif...` converts documents from a command line.
#include <cstdio>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/frameCommand.h"
#include "app/frameConsoleMessages.h"
#include "app/frameConvertCommand.h"
#include "app/frameWindow.h"

namespace {

// A conversion makes and drops blocks of up to several megabytes all through a document (the
// chunks of the page being built, the texts kept with a page, the scanner's buffers). Served by
// mmap, or handed back to the system as soon as they are freed, each would come back as fresh
// memory the kernel must fault in and clear page by page; kept in the heap, the same memory
// serves the next one.
void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
  constexpr int kLarge = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kLarge);
  mallopt(M_TRIM_THRESHOLD, kLarge);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksInTheHeap();
  frameCommand::Install();
  if (argc == 1) return frameRunWindow(argc, argv);
  // `docweave --edition NAME` is the windowed converter of that edition.
  const std::string first = argv[1];
  if ((argc == 3 && first == "--edition") || (argc == 2 && first.starts_with("--edition="))) {
    const std::string edition = argc == 3 ? argv[2] : first.substr(10);
    if (edition == "Vintner" || edition == "Foundry") {
      char* only[] = {argv[0], nullptr};
      return frameRunWindow(1, only, edition == "Foundry" ? "Foundry" : "Vintner");
    }
    std::fprintf(stderr, "docweave: --edition needs Vintner or Foundry\n");
    return 2;
  }
  frameConsoleMessages messages(stdout, stderr, frameConsoleMessages::StandardErrorIsTerminal());
  vMessageSink::install(&messages);
  const int status = frameDocweaveCommand(std::vector<std::string>(argv + 1, argv + argc));
  vMessageSink::install(nullptr);
  return status;
}
