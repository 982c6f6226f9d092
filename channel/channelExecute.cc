// One execute request over the conversation: initiate, answer, execute, acknowledgement.
#include "channel/channelSocket.h"

// Runs a whole conversation for one text on a connection of its own: initiate, check of the names
// that come back, execute, then a wait for the acknowledgement. The connection is a local object,
// so every return closes it.
bool channelExecute(const std::string& socketName, const std::string& application,
                    const std::string& topic, const std::string& text, int timeoutMs,
                    std::string* error) {
  if (text.size() > channelMaxText) {
    *error = "the command text has " + std::to_string(text.size()) + " bytes, more than " +
             std::to_string(channelMaxText);
    return false;
  }
  channelConnection connection;
  if (!connection.Connect(socketName, error)) return false;
  if (!connection.Send({channelType::kInitiate, 0, 0, channelNames(application, topic)}, error)) {
    return false;
  }
  channelFrame answer;
  std::string app, top;
  if (!connection.Receive(&answer, timeoutMs, error)) return false;
  // The payload must split into two names and both must match; the split comes first because app
  // and top are only filled when it succeeds.
  if (answer.type != channelType::kAck || !channelSplitNames(answer.payload, &app, &top) ||
      app != application || top != topic) {
    *error = "the listener did not take up the conversation " + application + "/" + topic;
    return false;
  }
  if (!connection.Send({channelType::kExecute, 0, 0, text}, error)) return false;
  // The acknowledgement of the execute; notices in between are passed over.
  for (;;) {
    if (!connection.Receive(&answer, timeoutMs, error)) return false;
    // Each pass calls Receive with the full timeoutMs again.
    if (answer.type != channelType::kAck) continue;
    if (answer.w & channelAccepted) return true;
    *error = "the listener refused the command";
    return false;
  }
}
