// The host stand-in `frame`: a terminal host that loads the plug-ins of its maker.ini, keeps
// MIF documents open and runs a line script from standard input or a file.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "host/hostFrame.h"
#include "support/vFileSystem.h"

namespace {

// Turns the command line into one descriptor to read commands from and hands it to a hostFrame,
// whose Run result becomes the exit status. Arguments are checked and the script is opened before
// the frame is built, so those errors end with 2 and touch no socket. From there the order
// matters: the socket opens first, and if that fails the program ends with 1 before a plug-in is
// loaded; then the clients load, and Run starts last.
const char* kUsage =
    "usage: frame [--script FILE | --serve] [--home DIR]\n"
    "\n"
    "A host stand-in for docweave: it loads the plug-ins that DIR/maker.ini registers in\n"
    "[APIClients] (DIR is the program's own directory unless --home names another), keeps MIF\n"
    "documents open and answers on the socket FrameFamily4.0MdiFrame in the runtime directory.\n"
    "It reads one command a line from standard input, or from FILE:\n"
    "  open PATH            open a MIF file; it becomes the active document\n"
    "  new                  an untitled document\n"
    "  close                close the active document\n"
    "  menu TAG             choose a menu command by its tag (HTMLConvert, HTMLMappings, "
    "HTMLInfo)\n"
    "  save-answer PATH     the answer to the next save dialog (or: save-answer cancel)\n"
    "  keys TEXT            type keys in SendKeys notation (%F opens the File menu)\n"
    "  wait SECONDS         answer the socket for that long\n"
    "  quit                 tell the plug-ins and end (also at the end of the script)\n"
    "With --serve it reads no script and answers its socket until it is told to exit (%Fx).\n"
    "Lines starting with # are comments. What a user would see is printed as lines such as\n"
    "\"alert: TEXT\", \"menu: TAG LABEL\", \"open: PATH\", \"save: PATH\", \"print: PATH\".\n"
    "Exit status: 0, 1 when a script line failed or another host answers on the socket, 2 for\n"
    "a usage error. See docs/host.md.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string script, home = vFileSystem::executableDirectory();
  bool serve = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--serve") {
      serve = true;
      continue;
    }
    // An option given last, without a value, fails the i + 1 < argc test and falls through to the
    // unexpected-argument error. A repeated option keeps its last value.
    if ((arg == "--script" || arg == "--home") && i + 1 < argc) {
      (arg == "--script" ? script : home) = argv[++i];
      continue;
    }
    std::cerr << "frame: unexpected argument \"" << arg << "\"\n" << kUsage;
    return 2;
  }
  // -1 stands for no script and 0 for standard input, which an empty --script value also leaves in
  // place.
  int fd = serve ? -1 : 0;
  if (serve && !script.empty()) {
    std::cerr << "frame: --serve reads no script\n" << kUsage;
    return 2;
  }
  if (!script.empty()) {
    fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::cerr << "frame: cannot read the script " << script << std::endl;
      return 2;
    }
  }
  hostFrame frame(home, std::cout, std::cerr);
  if (!frame.OpenSocket()) return 1;
  frame.LoadClients();
  const int status = frame.Run(fd, serve ? "--serve" : script.empty() ? "stdin" : script);
  // Closes just a script opened above; standard input (0) and the -1 of --serve are left alone.
  if (fd > 0) ::close(fd);
  return status;
}
