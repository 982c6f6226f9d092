// SendCommand: the client's end of the command channel, for the plug-in and `docweave send`. It
// finds the converter (waiting for it in rounds when it is still starting), takes up the
// conversation, hands over one command text and returns once the converter has acknowledged it,
// without waiting for the command to run unless asked to.
#ifndef DOCWEAVE_CHANNEL_SENDCOMMAND_H_
#define DOCWEAVE_CHANNEL_SENDCOMMAND_H_

#include <string>

struct SendOptions {
  int rounds = 20;           // how often to look for a converter that does not answer yet
  int roundMs = 1000;        // the length of one round
  int answerMs = 120000;     // how long a converter busy with another command may take to answer
  bool wait = false;         // keep the connection until the command has run
};

enum class SendResult {
  kDelivered,    // the converter acknowledged the command (and, with wait, ran it)
  kNoConverter,  // no converter answered within the rounds
  kRefused,      // the text is too long, or the converter did not take it up
};

// Sends `text` (at most 1023 bytes; a longer text is refused, never cut). `error` says why when
// the result is not kDelivered; `status`, with `wait`, receives the handler's result.
SendResult SendCommand(const std::string& text, const SendOptions& options, std::string* error,
                       int* status = nullptr);

#endif  // DOCWEAVE_CHANNEL_SENDCOMMAND_H_
