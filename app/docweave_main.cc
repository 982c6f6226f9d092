// docweave: the converter. With no arguments it is the windowed converter that the host plug-in
// starts and talks to; `docweave convert FILE.mif...` converts documents from a command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/frameCommand.h"
#include "app/frameConsoleMessages.h"
#include "app/frameConvertCommand.h"
#include "app/frameWindow.h"

int main(int argc, char** argv) {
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
