// The frames of the command channel and of the host's socket: every message of a conversation
// (initiate, acknowledgement, execute, the channel's own notice) is one frame of a fixed header
// and a short payload. The reader takes bytes as they arrive and never trusts a length it reads.
#ifndef DOCWEAVE_CHANNEL_CHANNELFRAME_H_
#define DOCWEAVE_CHANNEL_CHANNELFRAME_H_

#include <cstdint>
#include <string>
#include <string_view>

enum class channelType : std::uint32_t {
  kInitiate = 1,        // payload: application name, a zero byte, topic name
  kAck = 2,             // answer to an initiate (payload: the names) or an execute (w: status)
  kExecute = 3,         // payload: the command text
  kKorvaneMessage = 4,  // w and l as the conversation gives them; no payload
};

// The status of an acknowledged execute.
inline constexpr std::uint32_t channelAccepted = 0x8000;
// A command text is at most 1023 bytes (it travelled in a zero-terminated block of 1024).
inline constexpr std::size_t channelMaxText = 1023;
// Four big-endian 32-bit words: type, w, l, payload length.
inline constexpr std::size_t channelHeaderSize = 16;

struct channelFrame {
  channelType type = channelType::kKorvaneMessage;
  std::uint32_t w = 0;
  std::uint32_t l = 0;
  std::string payload;
};

// The bytes of one frame. The payload must not be longer than channelMaxText.
std::string channelEncode(const channelFrame& frame);

// An initiate's payload and its two names; false when it is not two names joined by one zero byte.
std::string channelNames(std::string_view application, std::string_view topic);
bool channelSplitNames(std::string_view payload, std::string* application, std::string* topic);

// Collects bytes and hands out whole frames.
class channelFrameReader {
 public:
  enum class Result { kFrame, kMore, kBad };

  void Append(std::string_view bytes) { buffer_.append(bytes); }
  // kFrame with the next frame; kMore until one is complete; kBad (with the reason) for an
  // unknown type or a payload longer than channelMaxText, after which the reader stays bad.
  Result Next(channelFrame* frame, std::string* error);
  // Bytes received that are not yet a whole frame.
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::string buffer_;
  bool bad_ = false;
};

#endif  // DOCWEAVE_CHANNEL_CHANNELFRAME_H_
