// `docweave send COMMAND [DOCUMENT [MIF]]`: hands one command to the running windowed converter
// over the command channel, as the host plug-in does, so that scripts can drive it.
#ifndef DOCWEAVE_APP_FRAMESENDCOMMAND_H_
#define DOCWEAVE_APP_FRAMESENDCOMMAND_H_

#include <string>
#include <vector>

// The usage text of `docweave send`.
std::string frameSendUsage();

// Runs `docweave send` with the arguments after "send": 0 when the command was delivered (with
// --wait: it has run), 1 when no converter answered within the rounds or the converter did not
// take the command, 2 for a usage error or a command text longer than 1023 bytes.
// DOCWEAVE_SEND_ROUND_MS, when set, replaces the 1000 ms length of a round.
int frameSendCommand(const std::vector<std::string>& args);

#endif  // DOCWEAVE_APP_FRAMESENDCOMMAND_H_
