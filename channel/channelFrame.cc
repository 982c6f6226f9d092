// Encoding and reading channel frames.
#include "channel/channelFrame.h"

namespace {

// Turns frames into bytes and back, with header words written high byte first so that both ends
// agree whatever their byte order. channelEncode builds the bytes for sending; channelFrameReader
// gathers received bytes in buffer_ and Next cuts frames off its front. A malformed header sets
// bad_, and from then on Next yields no more frames.
void putWord(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

std::uint32_t wordAt(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast keeps a byte such as 0xFF from being sign-extended and overwriting the higher bytes.
  // There is no bounds check, so the caller must hold at + 4 bytes.
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::string channelEncode(const channelFrame& frame) {
  std::string out;
  out.reserve(channelHeaderSize + frame.payload.size());
  putWord(out, static_cast<std::uint32_t>(frame.type));
  putWord(out, frame.w);
  putWord(out, frame.l);
  putWord(out, static_cast<std::uint32_t>(frame.payload.size()));
  out += frame.payload;
  return out;
}

std::string channelNames(std::string_view application, std::string_view topic) {
  std::string payload(application);
  payload.push_back('\0');
  payload += topic;
  return payload;
}

bool channelSplitNames(std::string_view payload, std::string* application, std::string* topic) {
  const std::size_t zero = payload.find('\0');
  // Exactly one zero byte is required: "a\0b" splits into "a" and "b", while "ab" and "a\0b\0c"
  // are refused. Either name may be empty.
  if (zero == std::string_view::npos || payload.find('\0', zero + 1) != std::string_view::npos) {
    return false;
  }
  *application = std::string(payload.substr(0, zero));
  *topic = std::string(payload.substr(zero + 1));
  return true;
}

channelFrameReader::Result channelFrameReader::Next(channelFrame* frame, std::string* error) {
  if (bad_) {
    *error = "the connection sent a malformed frame";
    return Result::kBad;
  }
  if (buffer_.size() < channelHeaderSize) return Result::kMore;
  const std::uint32_t type = wordAt(buffer_, 0);
  const std::uint32_t length = wordAt(buffer_, 12);
  if (type < 1 || type > 4) {
    bad_ = true;
    *error = "unknown frame type " + std::to_string(type);
    return Result::kBad;
  }
  // Checked before waiting for the payload, so a huge announced length is refused at once instead
  // of making the buffer grow towards it.
  if (length > channelMaxText) {
    bad_ = true;
    *error = "a frame of " + std::to_string(length) + " bytes (at most " +
             std::to_string(channelMaxText) + ")";
    return Result::kBad;
  }
  // Nothing has been removed yet, so the next call reads the same header again. A payload of 1023
  // bytes needs 1039 in the buffer.
  if (buffer_.size() < channelHeaderSize + length) return Result::kMore;
  frame->type = static_cast<channelType>(type);
  frame->w = wordAt(buffer_, 4);
  frame->l = wordAt(buffer_, 8);
  frame->payload = buffer_.substr(channelHeaderSize, length);
  // Bytes behind this frame stay and begin the next one.
  buffer_.erase(0, channelHeaderSize + length);
  return Result::kFrame;
}
