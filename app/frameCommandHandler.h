// The converter's command handler: takes one command message apart (command word, original
// document path, MIF path, one per line) and dispatches the commands "convert", "mapping" and
// "exiting". It knows no window and no event loop: the command channel, a window or the command
// line call it, and it runs each command to its end before returning.
#ifndef DOCWEAVE_APP_FRAMECOMMANDHANDLER_H_
#define DOCWEAVE_APP_FRAMECOMMANDHANDLER_H_

#include <string>
#include <string_view>

// The three lines of a command message. Lines are the matches of "[^\n\r]+", so "\r\n" and "\n"
// separate alike and empty lines do not count; a missing line is an empty string.
struct frameCommandMessage {
  std::string command;
  std::string document;
  std::string mifFile;
};

frameCommandMessage frameSplitCommand(std::string_view text);

class frameCommandHandler {
 public:
  virtual ~frameCommandHandler() = default;

  // Runs the command of one message. The command word is compared exactly and case-sensitively;
  // any other text does nothing. Always returns 0 (the value the channel posts back).
  int HandleCommand(std::string_view text);

  // The commands. Each runs synchronously; the handler does not look at their results.
  virtual void Convert(const std::string& document, const std::string& mifFile) = 0;
  virtual void Mapping(const std::string& document, const std::string& mifFile) = 0;
  virtual void Exiting() = 0;
};

#endif  // DOCWEAVE_APP_FRAMECOMMANDHANDLER_H_
