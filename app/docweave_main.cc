// docweave: the converter. With no arguments it is the windowed converter that the host plug-in
// starts and talks to; `docweave convert FILE.mif...` converts documents from a command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/frameConsoleMessages.h"
#include "app/frameConvertCommand.h"
#include "app/frameWindow.h"

int main(int argc, char** argv) {
  if (argc == 1) return frameRunWindow(argc, argv);
  frameConsoleMessages messages(stdout, stderr, frameConsoleMessages::StandardErrorIsTerminal());
  vMessageSink::install(&messages);
  const int status = frameDocweaveCommand(std::vector<std::string>(argv + 1, argv + argc));
  vMessageSink::install(nullptr);
  return status;
}
