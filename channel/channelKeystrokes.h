// The keystroke request on the host's socket, for whoever drives the host by keys: the request
// text that carries SendKeys notation, and a file name written so that it types as itself.
#ifndef DOCWEAVE_CHANNEL_CHANNELKEYSTROKES_H_
#define DOCWEAVE_CHANNEL_CHANNELKEYSTROKES_H_

#include <string>
#include <string_view>

// The signs that SendKeys notation gives a meaning ("%" Alt, "+" Shift, "^" Ctrl, "~" Enter,
// groups and named keys).
inline constexpr std::string_view channelSendKeysSigns = "%+^~(){}";

// The execute text of a keystroke request: "[SendKeys(" + keys + ")]".
std::string channelSendKeysRequest(std::string_view keys);
// The keys inside a keystroke request; false when `request` is none.
bool channelSendKeysOf(std::string_view request, std::string* keys);

// `text` with every sign of the notation put in braces ("a+b" becomes "a{+}b"), so that a path
// typed into a dialog arrives as it is.
std::string channelSendKeysLiteral(std::string_view text);

#endif  // DOCWEAVE_CHANNEL_CHANNELKEYSTROKES_H_
