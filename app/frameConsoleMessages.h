// The message sink of the command-line converter: what a window would show in its boxes goes to
// the standard streams, and progress texts appear only when someone is watching a terminal.
#ifndef DOCWEAVE_APP_FRAMECONSOLEMESSAGES_H_
#define DOCWEAVE_APP_FRAMECONSOLEMESSAGES_H_

#include <cstdio>
#include <string_view>

#include "support/vMessageSink.h"

// Errors and warnings go to `err`, information and the fatal-error text to `out`, status texts
// to `err` only when `progress` is set. Each text is ended by one line feed unless it ends with
// one already (several of the converter's box texts do), and the stream is flushed at once.
class frameConsoleMessages : public vMessageSink {
 public:
  frameConsoleMessages(std::FILE* out, std::FILE* err, bool progress)
      : out_(out), err_(err), progress_(progress) {}
  void show(vMessageKind kind, std::string_view text) override;

  // True when standard error is a terminal: the command line then reports progress.
  static bool StandardErrorIsTerminal();

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool progress_;
};

#endif  // DOCWEAVE_APP_FRAMECONSOLEMESSAGES_H_
