// The setup's steps in their order, with the outcome each failure gives.
#include "installer/kvSetup.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "installer/kvCopyList.h"
#include "installer/kvNotesEntry.h"
#include "support/vFileSystem.h"
#include "support/vProfile.h"

namespace {

namespace fs = std::filesystem;

// Runs the setup from the choice of the source directory to the final dialog. kvRunSetup checks
// the source, lets install do the work and picks the end dialog from the outcome. install asks the
// user before it writes, then registers the plug-in, copies the sections and makes the notes item;
// it returns at the first failure and undoes no earlier step. When a source directory was given,
// the temporary copy is removed whatever the outcome.
std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A failed setup operation: the "C-Setup API Error" box, "Failed: NAME (ARGS)" and the reason.
int apiError(kvSetupDialogs& dialogs, const std::string& call, const std::string& reason) {
  dialogs.error("C-Setup API Error", "Failed: " + call + (reason.empty() ? "" : "\n" + reason));
  return kvFailed;
}

// Shows `number` until it ends with CONTINUE; another ending asks whether to leave. True when
// the user left.
bool leftIn(int number, kvSetupDialogs& dialogs) {
  // Back and Reactivate lead to the quit question just as Exit does, and there only Exit leaves.
  // The answers "b", "c", "c" at the welcome dialog show it, ask whether to leave, show it again
  // and go on.
  while (dialogs.show(number, {}) != kvDialogEvent::kContinue) {
    if (dialogs.show(kvQuitDialog, {}) == kvDialogEvent::kExit) return true;
  }
  return false;
}

int install(const std::string& sourceDir, const std::string& infPath, kvSetupDialogs& dialogs,
            std::string* destination) {
  vProfile info;
  // A directory or device of that name is refused before load is tried.
  auto st = vFileSystem::status(infPath);
  if (!st || (st->mode & vFileSystem::kTypeMask) != vFileSystem::kRegularType ||
      !info.load(infPath)) {
    dialogs.warning("Failed to read " + infPath);
    return kvFailed;
  }
  // Nothing has been written up to here, which is what the quit dialogs tell the user. Leaving the
  // first dialog skips the second.
  if (leftIn(kvWelcomeDialog, dialogs) || leftIn(kvReadyDialog, dialogs)) return kvLeft;

  std::string message;
  auto dest = kvDestination(&message);
  if (!dest) {
    dialogs.warning(message);
    return kvFailed;
  }
  *destination = *dest;

  const std::string makerIni = *dest + "maker.ini";
  vProfile maker;
  // The result is not checked, so a destination that has no maker.ini yet still gets one from
  // save.
  maker.load(makerIni);
  // The directory is tested before save, so an FMHome that does not exist ends the run here with
  // nothing created.
  if (!maker.set(kvApiClientsSection, kvApiClientKey, kvApiClientValue) ||
      !fs::is_directory(*dest) || !maker.save(makerIni)) {
    return apiError(dialogs,
                    std::string("WritePrivateProfileString (") + kvApiClientsSection + ", " +
                        kvApiClientKey + ", " + kvApiClientValue + ", " + makerIni + ")",
                    "cannot write " + makerIni);
  }

  kvCopyList list(&info);
  const std::string docs = *dest + "fminit/docweave/";
  struct Step {
    const char* section;
    std::string to;
  };
  for (const Step& step :
       {Step{"maker5", *dest}, Step{"fminit", *dest + "fminit/"}, Step{"docs", docs}}) {
    // The docs folder is made ahead of its copy so that a failure is reported as CreateDir; for
    // the other sections copy creates what is missing.
    if (step.to == docs) {
      std::error_code ec;
      fs::create_directories(docs, ec);
      // The test on the directory decides, not the error code: an existing folder is fine, and a
      // plain file in its place fails even when no code was set.
      if (!fs::is_directory(docs)) {
        return apiError(dialogs, "CreateDir (" + docs + ")",
                        ec ? docs + ": " + ec.message() : docs + " is not a directory");
      }
    }
    // Without this, each step would copy the files of the earlier sections again and report their
    // failures under its own name.
    list.clear();
    std::string error;
    const std::string args =
        std::string(" (") + step.section + ", " + sourceDir + ", " + step.to + ")";
    if (!list.addSection(step.section, sourceDir, step.to, &error)) {
      return apiError(dialogs, "AddSectionFilesToCopyList" + args, error);
    }
    if (!list.copy(&error)) return apiError(dialogs, "CopyFilesInCopyList" + args, error);
  }

  const std::string readme = docs + "readme.wri";
  std::string error;
  if (!kvCreateNotesEntry(readme, &error)) {
    return apiError(dialogs,
                    "CreateProgmanItem (Frame Products, Docweave Notes, xdg-open " + readme + ")",
                    error);
  }
  return kvInstalled;
}

}  // namespace

std::optional<std::string> kvDestination(std::string* message) {
  const std::string winIni = vProfile::pathOf("win.ini");
  if (winIni.empty()) {
    *message =
        "No profile directory: set KORVANE_PROFILE_DIR or HOME, so that Setup finds "
        "win.ini and its key FMHome of section [FrameMaker5]";
    return std::nullopt;
  }
  vProfile profile;
  // A win.ini that cannot be loaded is not reported by itself; it ends in the message about the
  // missing key below.
  profile.load(winIni);
  std::string home = profile.value("FrameMaker5", "FMHome");
  if (home.empty()) {
    *message = "The key FMHome of section [FrameMaker5] is missing in " + winIni +
               ": it names the FrameMaker home directory that Setup installs into";
    return std::nullopt;
  }
  std::error_code ec;
  // With "maker5" as FMHome and /opt as the current directory this gives "/opt/maker5", returned
  // as "/opt/maker5/". If it fails, the value is used as written.
  fs::path absolute = fs::absolute(home, ec);
  if (!ec) home = absolute.string();
  return withSlash(home);
}

void kvRemoveTemporaryCopy(kvSetupDialogs& dialogs) {
  // The names used here are relative, so the current directory must still be the folder of the
  // temporary copy.
  auto list = vFileSystem::readPrefix("copylist.kvs", 1 << 20);
  if (!list) return;
  std::size_t pos = 0;
  while (pos < list->size()) {
    std::size_t end = list->find('\n', pos);
    if (end == std::string::npos) end = list->size();
    const std::string line = list->substr(pos, end - pos);
    // For a last line without a line feed this goes past the size and ends the loop.
    pos = end + 1;
    // Words are separated by blanks, "=" and line ends; the second one names the file.
    std::vector<std::string> words;
    std::size_t i = 0;
    // "1 = kvsetup" and "2=mscuistf.so" both give two words, the second being the file. Counting
    // "\r" as a separator keeps it out of the name when lines end in CR LF.
    while (words.size() < 2 && i < line.size()) {
      i = line.find_first_not_of(" \t\r=", i);
      if (i == std::string::npos) break;
      std::size_t j = line.find_first_of(" \t\r=", i);
      if (j == std::string::npos) j = line.size();
      words.push_back(line.substr(i, j - i));
      i = j;
    }
    if (words.size() < 2) continue;
    const std::string& name = words[1];
    // A name with a separator, such as "../keep", would reach outside this folder; it is reported
    // and the next line is read.
    if (name == "." || name == ".." || name == "copylist.kvs" ||
        name.find_first_of("/\\") != std::string::npos) {
      dialogs.warning("copylist.kvs: not removed, not a file of this folder: " + name);
      continue;
    }
    vFileSystem::removeFile(name);
  }
  vFileSystem::removeFile("copylist.kvs");
  const std::string here = vFileSystem::currentDirectory();
  // The process steps out of the folder before removing it, and stays in the parent afterwards.
  if (!here.empty() && vFileSystem::changeDirectory("..")) {
    std::error_code ec;
    // is_empty gives false on an error, so a folder that cannot be read is left alone.
    if (fs::is_empty(here, ec)) fs::remove(here, ec);
  }
}

int kvRunSetup(const kvSetupOptions& options, kvSetupDialogs& dialogs) {
  // Stands for "no objection yet" until install returns the real outcome.
  int outcome = kvInstalled;
  std::string source = withSlash(options.defaultSourceDir);
  std::string detail;
  std::string destination;
  if (options.sourceDir) {
    source = withSlash(*options.sourceDir);
    // The empty argument needs its own test, since withSlash turns it into "/", which is a
    // directory.
    if (options.sourceDir->empty() || !fs::is_directory(source)) {
      outcome = kvLeft;
      detail = "The source directory " + *options.sourceDir + " is not a directory.";
    }
  }
  if (outcome == kvInstalled) {
    outcome = install(source, source + "SMPSETUP.INF", dialogs, &destination);
  }
  const int final = outcome == kvInstalled ? kvFinishedDialog
                    : outcome == kvLeft    ? kvQuitEndDialog
                                           : kvErrorEndDialog;
  if (outcome == kvInstalled) detail = "Installed in " + destination;
  // Only an answer that was not understood repeats the dialog; Back, Exit and the end of the input
  // finish it like Continue.
  while (dialogs.show(final, detail) == kvDialogEvent::kReactivate) {
  }
  // This comes last because it can change the current directory, against which a relative source
  // directory is resolved.
  if (options.sourceDir) kvRemoveTemporaryCopy(dialogs);
  return outcome;
}
