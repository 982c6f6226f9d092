// The application object's start-up reading of profile and environment, and its operations.
#include "support/vApp.h"

#include <cstdlib>

#include "support/vFileSystem.h"
#include "support/vMessageSink.h"
#include "support/vProfile.h"

namespace {

// Fills one application object from the profile and environment during construction and makes it
// reachable through a process-wide pointer. The most recently constructed object is the current
// one. The pointer does not own it, so callers must not use it after destruction.
vApp* currentApp = nullptr;

vString environmentText(const char* name) {
  auto value = vFileSystem::environment(name);
  return value ? vString(*value) : vString();
}

}  // namespace

vApp::vApp(const vString& product, const vString& edition, const vString& version,
           const vString& settingsName, const vHash* defaults) {
  currentApp = this;

  product_ = product;
  edition_ = edition;
  version_ = version;
  settingsName_ = settingsName;
  platform_ = "posix";
  // Must be built before the profile read below, which looks up the install directory in this
  // section.
  profileSection_ = product + " " + edition + " version " + version;
  installDirectory_ =
      vProfile::read(kProfileFile, profileSection_.view(), kInstallKey, kDefaultInstallDirectory);
  vFileSystem::setEnvironment("VELTRANEHOME", installDirectory_.str());

  processor_ = vFileSystem::processorName();
  operatingSystem_ = vFileSystem::systemName();
  environmentRead_ = true;

  auto user = vFileSystem::environment("USERNAME");
  if (!user) user = vFileSystem::environment("USER");
  if (user) userName_ = *user;
  auto drive = vFileSystem::environment("HOMEDRIVE");
  auto path = vFileSystem::environment("HOMEPATH");
  // Either variable is enough, and a missing one counts as empty; HOME is consulted only when both
  // are absent.
  if (drive || path) {
    homeDirectory_ = vString(drive.value_or("")) + path.value_or("");
  } else {
    homeDirectory_ = environmentText("HOME");
  }

  if (defaults != nullptr) merge(*defaults);
}

vApp::~vApp() {
  // Destroying an older object leaves a newer current one in place.
  if (currentApp == this) currentApp = nullptr;
}

vApp* vApp::current() {
  return currentApp;
}

void vApp::message(const vString& text) {
  vMessageSink::status(text.view());
}

void vApp::fatalError() {
  vMessageSink::current().show(vMessageKind::kFatal, kFatalText);
  std::exit(-1);
}

void vApp::exit() {
  std::exit(0);
}
