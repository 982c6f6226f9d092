// The plug-ins (API clients) that FMHome's maker.ini registers in [APIClients]: each entry reads
// "Type, Description, Path"; standard clients are loaded with the system's loader, checked for
// every entry point, offered the interface version and started. One that is missing, broken or
// refuses is reported and skipped; the others still load.
#ifndef DOCWEAVE_HOST_HOSTCLIENTS_H_
#define DOCWEAVE_HOST_HOSTCLIENTS_H_

#include <string>
#include <vector>

#include "plugin/dwHostSession.h"

struct hostClient {
  std::string name;  // the key in [APIClients]
  std::string path;
  void* library = nullptr;
  dwVersionValidateFn versionValidate = nullptr;
  dwStartupFn startup = nullptr;
  dwInitializeFn initialize = nullptr;
  dwNotifyFn notify = nullptr;
  dwCommandFn command = nullptr;
  dwMessageFn message = nullptr;
  dwDialogFn dialog = nullptr;
  dwShutdownFn shutdown = nullptr;
};

// One registered client, loaded and checked (not yet started). False with the reason.
bool hostLoadClient(const std::string& home, const std::string& name, const std::string& entry,
                    hostClient* client, std::string* error);
// Unloads a client that hostLoadClient loaded.
void hostUnloadClient(hostClient* client);

#endif  // DOCWEAVE_HOST_HOSTCLIENTS_H_
