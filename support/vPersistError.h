// The replaceable process-wide hook that the persistence layer reports its errors to.  The
// default shows the message as a fatal error and ends the process with status 1; file probing
// and the fuzz target replace it with one that only records the failure.
#pragma once

#include <functional>
#include <string_view>

using vPersistErrorHook = std::function<void(std::string_view message)>;

// Installs `hook` (an empty hook restores the default) and returns the previous one.
vPersistErrorHook vSetPersistErrorHook(vPersistErrorHook hook);
// Reports `message` to the installed hook.  Callers must leave their stream failed afterwards,
// since a replaced hook returns.
void vReportPersistError(std::string_view message);
// The default hook: "Fatal Error" and the message on standard error, then exit status 1.
void vDefaultPersistErrorHook(std::string_view message);
