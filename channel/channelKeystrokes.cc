// Keystroke request texts.
#include "channel/channelKeystrokes.h"

namespace {

// Wraps keys in the request text, takes them out again, and escapes plain text for use as keys.
// The wrapping does not escape anything itself.
constexpr std::string_view kHead = "[SendKeys(";
constexpr std::string_view kTail = ")]";

}  // namespace

std::string channelSendKeysRequest(std::string_view keys) {
  return std::string(kHead) + std::string(keys) + std::string(kTail);
}

bool channelSendKeysOf(std::string_view request, std::string* keys) {
  // The size test comes first so that head and tail cannot overlap; the shortest match,
  // "[SendKeys()]", has 12 characters and gives empty keys.
  if (request.size() < kHead.size() + kTail.size() || request.substr(0, kHead.size()) != kHead ||
      request.substr(request.size() - kTail.size()) != kTail) {
    return false;
  }
  *keys = std::string(request.substr(kHead.size(), request.size() - kHead.size() - kTail.size()));
  return true;
}

std::string channelSendKeysLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (channelSendKeysSigns.find(c) != std::string_view::npos) {
      out += '{';
      out += c;
      out += '}';
    } else {
      out += c;
    }
  }
  return out;
}
