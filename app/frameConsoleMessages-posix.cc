// Whether the converter's standard error is a terminal.
#include <unistd.h>

#include "app/frameConsoleMessages.h"

bool frameConsoleMessages::StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}
