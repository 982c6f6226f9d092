// Splitting and dispatching command messages.
#include "app/frameCommandHandler.h"

#include "support/vPattern.h"

// Cuts a message into at most three fields and dispatches on the first. Each search resumes where
// the previous match ended, so a short message ends the loop early with the remaining fields
// empty, and text after the third line is ignored. The commands run inside HandleCommand, before
// it returns.
frameCommandMessage frameSplitCommand(std::string_view text) {
  static const vPattern line("[^\n\r]+");
  frameCommandMessage message;
  std::string* const fields[] = {&message.command, &message.document, &message.mifFile};
  vPatternScan scan(line, text);
  std::ptrdiff_t at = 0;
  for (std::string* field : fields) {
    const vMatch match = scan.search(at);
    if (!match.found()) break;
    field->assign(text.substr(match.start, match.length));
    at = match.end();
  }
  return message;
}

int frameCommandHandler::HandleCommand(std::string_view text) {
  const frameCommandMessage message = frameSplitCommand(text);
  // Independent tests, as the command words exclude each other anyway.
  if (message.command == "convert") Convert(message.document, message.mifFile);
  if (message.command == "mapping") Mapping(message.document, message.mifFile);
  if (message.command == "exiting") Exiting();
  return 0;
}
