// Keystroke texts in SendKeys notation, as the converter types them into the host: "%" Alt,
// "+" Shift and "^" Ctrl hold for the next key or a group in parentheses, "~" is Enter, and keys
// in braces are named ("{tab}", "{enter}", "{tab 5}") or are one of the signs written literally
// ("{%}", "{+}", "{^}", "{~}", "{(}", "{)}", "{{}", "{}}").
#ifndef DOCWEAVE_HOST_HOSTSENDKEYS_H_
#define DOCWEAVE_HOST_HOSTSENDKEYS_H_

#include <string>
#include <string_view>
#include <vector>

struct hostKey {
  enum Kind { kChar, kTab, kEnter, kEscape, kBackspace };
  Kind kind = kChar;
  char ch = 0;  // for kChar, as typed (the shift state does not change it)
  bool alt = false, shift = false, ctrl = false;
  bool operator==(const hostKey&) const = default;
};

// The keys of `text`; false with the reason (and the position) when the notation is broken.
bool hostParseSendKeys(std::string_view text, std::vector<hostKey>* keys, std::string* error);

#endif  // DOCWEAVE_HOST_HOSTSENDKEYS_H_
