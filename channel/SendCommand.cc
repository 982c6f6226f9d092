// Finding the converter and handing it one command.
#include "channel/SendCommand.h"

#include <chrono>
#include <thread>

#include "channel/CommandChannel.h"
#include "channel/channelSocket.h"

// Hands one command text to the converter over a connection that closes when the function returns.
// The order is fixed: connect, initiate, names acknowledged, notice with the block size, execute,
// execute acknowledged, and with options.wait the closing notice. Up to the execute's
// acknowledgement, a frame other than the expected one ends the call with kRefused.
SendResult SendCommand(const std::string& text, const SendOptions& options, std::string* error,
                       int* status) {
  if (text.size() > channelMaxText) {
    *error = "the command text has " + std::to_string(text.size()) + " bytes; at most " +
             std::to_string(channelMaxText) + " can be sent";
    return SendResult::kRefused;
  }
  channelConnection connection;
  // Connect failures are collected here, so *error stays untouched when a later round succeeds.
  std::string why;
  bool found = connection.Connect(channelConverterSocket, &why);
  // The attempt above comes before any pause, so the defaults give up to 21 attempts with 20
  // pauses of 1000 ms between them; rounds = 0 tries just once.
  for (int round = 0; !found && round < options.rounds; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options.roundMs));
    found = connection.Connect(channelConverterSocket, &why);
  }
  if (!found) {
    *error = "no converter answered within " + std::to_string(options.rounds) + " rounds (" + why +
             ")";
    return SendResult::kNoConverter;
  }

  const std::string names = channelNames(channelApplication, channelTopic);
  channelFrame frame;
  if (!connection.Send({channelType::kInitiate, 0, 0, names}, error)) return SendResult::kRefused;
  // The acknowledgement naming the conversation, then the notice with the block size.
  if (!connection.Receive(&frame, options.answerMs, error)) return SendResult::kRefused;
  if (frame.type != channelType::kAck || frame.payload != names) {
    *error = "the converter did not take up the conversation";
    return SendResult::kRefused;
  }
  if (!connection.Receive(&frame, options.answerMs, error)) return SendResult::kRefused;
  if (frame.type != channelType::kKorvaneMessage || frame.l != channelBlockSize) {
    *error = "the converter's answer was not the channel's notice";
    return SendResult::kRefused;
  }
  if (!connection.Send({channelType::kExecute, 0, 0, text}, error)) return SendResult::kRefused;
  if (!connection.Receive(&frame, options.answerMs, error)) return SendResult::kRefused;
  if (frame.type != channelType::kAck || !(frame.w & channelAccepted)) {
    *error = "the converter did not acknowledge the command";
    return SendResult::kRefused;
  }
  if (!options.wait) return SendResult::kDelivered;
  // The notice the converter sends when the command has run; no time limit but the command's.
  for (;;) {
    if (!connection.Receive(&frame, -1, error)) {
      *error = "the converter closed the connection before the command ended (" + *error + ")";
      return SendResult::kRefused;
    }
    // Other frames are passed over; the one with l equal to 0 carries the command's result in w.
    if (frame.type == channelType::kKorvaneMessage && frame.l == 0) break;
  }
  // w is unsigned: 0xFFFFFFFF becomes -1 here. Without wait this is not reached and *status keeps
  // its old value.
  if (status) *status = static_cast<int>(frame.w);
  return SendResult::kDelivered;
}
