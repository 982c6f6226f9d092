// kvsetup: installs docweave, its FrameMaker plug-in and their documents from an installation set
// into the FrameMaker home directory that the profile names.
#include <fcntl.h>

#include <cstdio>
#include <string>

#include "installer/kvSetup.h"
#include "support/vFileSystem.h"

namespace {

const char kUsage[] =
    "Usage: kvsetup [--yes] [SOURCEDIR]\n"
    "Install docweave, its FrameMaker plug-in and their documents into the FrameMaker home\n"
    "directory named by [FrameMaker5] FMHome in the profile's win.ini, and register the plug-in\n"
    "in that directory's maker.ini ([APIClients] KorvaneDocweave).\n"
    "\n"
    "  SOURCEDIR   the installation set (the folder with SMPSETUP.INF); default: the folder\n"
    "              that holds kvsetup. A run given SOURCEDIR is one from a temporary copy:\n"
    "              at the end it removes the files that copylist.kvs in the current folder\n"
    "              lists, the list itself and then the folder when it is empty.\n"
    "  -y, --yes   unattended: answer Continue in every dialog\n"
    "  -h, --help  show this help;  --version  show the version\n"
    "\n"
    "The profile directory is $KORVANE_PROFILE_DIR, else $XDG_CONFIG_HOME/korvane, else\n"
    "$HOME/.config/korvane. The \"Docweave Notes\" entry goes to $XDG_DATA_HOME/applications\n"
    "(else ~/.local/share/applications).\n"
    "\n"
    "Exit status: 0 installed; 1 Setup could not start; 2 an error ended Setup (outcome 1024);\n"
    "3 Setup was left or the source directory was refused (outcome 1025).\n";

bool isOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

}  // namespace

int main(int argc, char** argv) {
  bool unattended = false;
  kvSetupOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("kvsetup %s\n", DOCWEAVE_VERSION);
      return 0;
    }
    if (arg == "-y" || arg == "--yes") {
      unattended = true;
    } else if (arg.starts_with('-') && arg != "-") {
      std::fprintf(stderr, "kvsetup: unknown option %s\n%s", arg.c_str(), kUsage);
      return 1;
    } else if (!options.sourceDir) {
      options.sourceDir = arg;  // the first word; others are ignored as the setup always did
    }
  }
  kvTerminalDialogs dialogs(stdin, stdout, stderr, unattended);
  // The setup's frame is the terminal: without an output, or an input when it must ask, it has
  // none.
  if (!isOpen(1) || (!unattended && !isOpen(0))) {
    dialogs.warning("No main window");
    return 1;
  }
  std::printf("Korvane Docweave Setup\n");
  options.defaultSourceDir = vFileSystem::executableDirectory();
  const int outcome = kvRunSetup(options, dialogs);
  return outcome == kvInstalled ? 0 : outcome == kvLeft ? 3 : 2;
}
