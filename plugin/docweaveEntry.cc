// The plug-in library's exported entry points: the one plug-in of this load, made when the host
// starts the session and ended at shutdown. Nothing crosses the C boundary but return values.
#include <memory>

#include "plugin/docweavePlugin.h"
#include "plugin/dwHostSession.h"

namespace {

struct Loaded {
  dwHostSession session;
  std::unique_ptr<docweavePlugin> plugin;
};

// The host's session for this load of the library.
std::unique_ptr<Loaded>& loaded() {
  static std::unique_ptr<Loaded> instance;
  return instance;
}

docweavePlugin* plugin() {
  return loaded() ? loaded()->plugin.get() : nullptr;
}

}  // namespace

extern "C" {

int ApiClientVersionValidate(int major, int minor) {
  return major == 1 && minor >= 0 ? 0 : -1;
}

int ApiClientStartup(const dwHostSession* session) {
  if (loaded()) return 0;  // once per load
  if (!session || session->size < sizeof(dwHostSession)) return -1;
  auto made = std::make_unique<Loaded>();
  made->session = *session;
  made->plugin = std::make_unique<docweavePlugin>(made->session, docweaveSendOptions());
  loaded() = std::move(made);
  return 0;
}

int ApiClientInitialize(int code) {
  docweavePlugin* p = plugin();
  return p ? p->Initialize(code) : -1;
}

int ApiClientNotify(int notification, dwObject, const char*, int) {
  docweavePlugin* p = plugin();
  return p ? p->Notify(notification) : 0;
}

int ApiClientCommand(int command) {
  docweavePlugin* p = plugin();
  return p ? p->Command(command) : 0;
}

int ApiClientMessage(const char*, dwObject) {
  return 0;
}

int ApiClientDialog(dwObject, int, int) {
  return 0;
}

int ApiClientShutdown(void) {
  loaded().reset();
  return 0;
}

}  // extern "C"
