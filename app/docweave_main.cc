// docweave: the converter. `docweave convert FILE.mif...` converts documents from a command line;
// the window and the command channel that the host plug-in talks to come with the windowed
// converter.
#include <cstdio>
#include <string>
#include <vector>

#include "app/frameConsoleMessages.h"
#include "app/frameConvertCommand.h"

int main(int argc, char** argv) {
  frameConsoleMessages messages(stdout, stderr, frameConsoleMessages::StandardErrorIsTerminal());
  vMessageSink::install(&messages);
  const int status = frameDocweaveCommand(std::vector<std::string>(argv + 1, argv + argc));
  vMessageSink::install(nullptr);
  return status;
}
