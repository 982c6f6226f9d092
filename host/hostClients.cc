// Loading registered plug-ins with dlopen.
#include "host/hostClients.h"

#include <dlfcn.h>
#include <strings.h>

#include <sstream>

namespace {

// Turns one registration entry into a hostClient with an open library and resolved entry points.
// The entry is split at commas and trimmed, its type checked and its path built before the library
// is opened; the version is offered last, once each function is known to exist. A failure fills
// the error text and returns false, and one that comes after the library was opened also unloads
// it.
std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// F takes the type of the field, so the untyped address from dlsym is cast to the right signature.
// Missing names gather in one list, parted by ", ".
template <typename F>
bool find(void* library, const char* name, F* out, std::string* missing) {
  *out = reinterpret_cast<F>(::dlsym(library, name));
  if (!*out) *missing += std::string(missing->empty() ? "" : ", ") + name;
  return *out != nullptr;
}

}  // namespace

bool hostLoadClient(const std::string& home, const std::string& name, const std::string& entry,
                    hostClient* client, std::string* error) {
  std::vector<std::string> fields;
  std::stringstream in(entry);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(trim(field));
  // "Standard, Tool, " does yield a third field, but trimming empties it, hence the second test.
  // Fields after the third are ignored.
  if (fields.size() < 3 || fields[2].empty()) {
    *error = "the entry is not \"Type, Description, Path\"";
    return false;
  }
  if (::strcasecmp(fields[0].c_str(), "Standard") != 0) {
    *error = "a client of type \"" + fields[0] + "\", which this host does not run";
    return false;
  }
  client->name = name;
  // With home "/opt/fm", "x.so" becomes "/opt/fm/x.so", while "/lib/x.so" stays as it is.
  client->path = fields[2][0] == '/'                  ? fields[2]
                 : home.empty() || home.back() == '/' ? home + fields[2]
                                                      : home + "/" + fields[2];
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // one plug-in's symbols from resolving another's.
  client->library = ::dlopen(client->path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!client->library) {
    const char* why = ::dlerror();
    *error = "cannot load " + client->path + ": " + (why ? why : "unknown reason");
    return false;
  }
  std::string missing;
  void* l = client->library;
  // Every lookup runs, so the report names all that are missing.
  bool all = find(l, "ApiClientVersionValidate", &client->versionValidate, &missing);
  // find must stay left of &&, or the first miss would skip the remaining lookups.
  all = find(l, "ApiClientStartup", &client->startup, &missing) && all;
  all = find(l, "ApiClientInitialize", &client->initialize, &missing) && all;
  all = find(l, "ApiClientNotify", &client->notify, &missing) && all;
  all = find(l, "ApiClientCommand", &client->command, &missing) && all;
  all = find(l, "ApiClientMessage", &client->message, &missing) && all;
  all = find(l, "ApiClientDialog", &client->dialog, &missing) && all;
  all = find(l, "ApiClientShutdown", &client->shutdown, &missing) && all;
  if (!all) {
    *error = client->path + " lacks the entry points " + missing;
    hostUnloadClient(client);
    return false;
  }
  if (client->versionValidate(DW_HOST_VERSION_MAJOR, DW_HOST_VERSION_MINOR) != 0) {
    *error = client->path + " does not accept this host's interface version";
    hostUnloadClient(client);
    return false;
  }
  return true;
}

void hostUnloadClient(hostClient* client) {
  if (client->library) ::dlclose(client->library);
  // A null handle makes a second unload harmless. The function pointers are not reset and must not
  // be called after this.
  client->library = nullptr;
}
