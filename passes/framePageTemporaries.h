// The hidden temporary files of pages being written. While a page's bytes are on their way they
// live under ".PAGE.PID.XXXXXXXX" beside it; this registry lets an interrupted converter
// (SIGINT, SIGTERM) remove them before it ends, and lets a later conversion recognise the ones
// that a converter which no longer runs left behind.
#ifndef DOCWEAVE_PASSES_FRAMEPAGETEMPORARIES_H_
#define DOCWEAVE_PASSES_FRAMEPAGETEMPORARIES_H_

#include <string>
#include <string_view>

// Registers a temporary file; unless the program has chosen its own handling of SIGINT and
// SIGTERM (or the handlers are in place already), installs handlers that remove every registered file and then end the
// process by the same signal. The converter is single-threaded: registration and the handlers
// never run at the same time on two threads.
void framePageTemporaryAdd(const std::string& path);
// Forgets a temporary file (renamed into place, or removed).
void framePageTemporaryRemove(const std::string& path);

// The name of a temporary file for page file name `base` made by process `pid`, with the random
// part `random`.
std::string framePageTemporaryName(std::string_view base, long pid, std::string_view random);

// Removes, in `directory` (ending in a separator, or empty for the current one), the temporary
// files of page `base` that a converter left which no longer runs: names of our form whose
// process is gone, ordinary files of this user. Returns how many were removed.
int framePageTemporaryRemoveStale(const std::string& directory, std::string_view base);

#endif  // DOCWEAVE_PASSES_FRAMEPAGETEMPORARIES_H_
