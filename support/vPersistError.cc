// The persistence error hook and its default.
#include "support/vPersistError.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {
vPersistErrorHook& installedHook() {
  static vPersistErrorHook hook;
  return hook;
}
}  // namespace

vPersistErrorHook vSetPersistErrorHook(vPersistErrorHook hook) {
  return std::exchange(installedHook(), std::move(hook));
}

void vReportPersistError(std::string_view message) {
  // Copy, so a hook that replaces itself does not destroy the running function object.
  vPersistErrorHook hook = installedHook();
  if (hook)
    hook(message);
  else
    vDefaultPersistErrorHook(message);
}

void vDefaultPersistErrorHook(std::string_view message) {
  std::string text = "Fatal Error: ";
  text.append(message);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::exit(1);
}
