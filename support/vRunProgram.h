// Starting another program: the host application without waiting, and the macro language's
// external commands with waiting. The command line is split into words here and handed to the
// system directly, so no shell ever interprets text that came from a document or a template.
#ifndef DOCWEAVE_SUPPORT_VRUNPROGRAM_H_
#define DOCWEAVE_SUPPORT_VRUNPROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/vString.h"

// Starts `commandLine` as a new program: the first word names the program (a name without "/"
// is looked for in the running program's own directory, then along PATH), the further words
// are its arguments. The program runs in a session of
// its own with no inherited files, in the caller's environment and current directory. With
// `wait` the call blocks, without a time limit, until the program ends. Returns the failed
// flag: true when the program could not be started (an empty command line included).
bool vRunProgram(const vString& commandLine, bool wait);

// The words of a command line, split as the platform's own command lines are: blanks and tabs
// separate words; double quotes group a word's text (a doubled quote inside quotes is a quote);
// 2n backslashes before a double quote are n backslashes, and 2n+1 are n backslashes and a
// literal quote; backslashes anywhere else are kept as they are (Windows-style paths survive).
std::vector<std::string> vSplitCommandLine(std::string_view commandLine);

#endif  // DOCWEAVE_SUPPORT_VRUNPROGRAM_H_
