// The setup run: finds the installation set, shows the welcome and ready dialogs, reads the host's
// home directory from the profile, registers the plug-in in its maker.ini, copies the three
// sections of the set, makes the notes item, shows the final dialog and, for a run from a
// temporary copy, removes that copy.
#ifndef DOCWEAVE_INSTALLER_KVSETUP_H_
#define DOCWEAVE_INSTALLER_KVSETUP_H_

#include <optional>
#include <string>

#include "installer/kvSetupDialogs.h"

// How a run ended: installed, ended by an error, or left by the user (or a bad source directory).
enum kvOutcome : int { kvInstalled = 0, kvFailed = 1024, kvLeft = 1025 };

// The registration that the setup writes into the destination's maker.ini.
inline constexpr const char kvApiClientsSection[] = "APIClients";
inline constexpr const char kvApiClientKey[] = "KorvaneDocweave";
inline constexpr const char kvApiClientValue[] =
    "Standard,Convert Frame documents to HTML,fminit/docweave.so";

struct kvSetupOptions {
  // The source directory from the command line; given, the run counts as one from a temporary
  // copy in the current directory, which is removed at the end.
  std::optional<std::string> sourceDir;
  // The source directory otherwise: the folder that holds the setup program.
  std::string defaultSourceDir;
};

// Runs the setup and returns its outcome.
int kvRunSetup(const kvSetupOptions& options, kvSetupDialogs& dialogs);

// The destination from the profile: win.ini's [FrameMaker5] FMHome with a "/" appended when it
// has none, made absolute against the current directory. Nothing, with the message to show, when
// the key is missing or empty.
std::optional<std::string> kvDestination(std::string* message);

// Removes the temporary copy in the current directory as "copylist.kvs" lists it: the second word
// of each line names a file there. Only plain file names are removed, and the directory only when
// it is then empty. Does nothing when there is no copylist.kvs. Problems go to `dialogs`.
void kvRemoveTemporaryCopy(kvSetupDialogs& dialogs);

#endif  // DOCWEAVE_INSTALLER_KVSETUP_H_
