// SendKeys notation read into keys.
#include "host/hostSendKeys.h"

#include <algorithm>
#include <cctype>

#include "channel/channelKeystrokes.h"

namespace {

struct Named {
  const char* name;
  hostKey::Kind kind;
};
// The named keys the host's menus and dialogs take, with the notation's other spellings.
constexpr Named kNamed[] = {
    {"tab", hostKey::kTab},       {"enter", hostKey::kEnter},         {"esc", hostKey::kEscape},
    {"escape", hostKey::kEscape}, {"backspace", hostKey::kBackspace}, {"bs", hostKey::kBackspace},
    {"bksp", hostKey::kBackspace}};

// Lets key names match in any case, so {TAB} and {Tab} both find "tab"; the names in kNamed must
// therefore be lower case.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// Reads the text left to right, collecting modifiers until a key takes them. Positions in errors
// are one-based. On failure *keys may hold the keys read so far, so use it only when the result is
// true.
bool hostParseSendKeys(std::string_view text, std::vector<hostKey>* keys, std::string* error) {
  keys->clear();
  hostKey held;          // modifiers waiting for their key
  bool inGroup = false;  // modifiers held for a group in parentheses
  hostKey group;
  auto where = [&](std::size_t i) { return " at position " + std::to_string(i + 1); };
  // Adds a key with the modifiers in effect, then drops the held ones, so "%fo" is Alt+f and a
  // plain o while "%(fo)" is Alt with both. Repeats all carry the modifier: "+{TAB 2}" is
  // Shift+Tab twice.
  auto emit = [&](hostKey key, int count) {
    const hostKey& mods = inGroup ? group : held;
    key.alt = key.alt || mods.alt;
    key.shift = key.shift || mods.shift;
    key.ctrl = key.ctrl || mods.ctrl;
    for (int n = 0; n < count; ++n) keys->push_back(key);
    held = hostKey();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' || c == '+' || c == '^') {
      (c == '%' ? held.alt : c == '+' ? held.shift : held.ctrl) = true;
      continue;
    }
    if (c == '(') {
      if (inGroup) {
        *error = "a group inside a group" + where(i);
        return false;
      }
      inGroup = true;
      // The modifiers move from held to group so that they last until the closing parenthesis and
      // do not reach the key after it.
      group = held;
      held = hostKey();
      continue;
    }
    if (c == ')') {
      if (!inGroup) {
        *error = "\")\" without \"(\"" + where(i);
        return false;
      }
      inGroup = false;
      group = hostKey();
      continue;
    }
    if (c == '~') {
      emit({hostKey::kEnter}, 1);
      continue;
    }
    if (c == '}') {
      *error = "\"}\" without \"{\"" + where(i);
      return false;
    }
    if (c != '{') {
      emit({hostKey::kChar, c}, 1);
      continue;
    }
    // A key in braces; "}" may itself be the key ("{}}").
    const std::size_t close = text.find('}', i + 2);
    if (close == std::string_view::npos) {
      *error = "\"{\" without \"}\"" + where(i);
      return false;
    }
    // The search for the closing brace starts two characters on, so "{}}" yields "}" here instead
    // of an empty name.
    std::string_view inside = text.substr(i + 1, close - i - 1);
    i = close;
    int count = 1;
    const std::size_t blank = inside.find(' ');
    // A blank in first place is not a separator, as no key name would stand before it.
    if (blank != std::string_view::npos && blank > 0) {
      const std::string_view number = inside.substr(blank + 1);
      count = 0;
      for (char d : number) {
        // The limit is tested before each further digit, which keeps count from overflowing: 9999
        // is accepted, while 12345 is refused at the 5.
        if (d < '0' || d > '9' || count > 999) {
          *error = "the count of {" + std::string(inside) + "} is not a number" + where(close);
          return false;
        }
        count = count * 10 + (d - '0');
      }
      // "{TAB }" means one Tab; without this the count would stay 0 and no key would be added.
      if (number.empty()) count = 1;
      inside = inside.substr(0, blank);
    }
    if (inside.size() == 1 && channelSendKeysSigns.find(inside[0]) != std::string_view::npos) {
      emit({hostKey::kChar, inside[0]}, count);
      continue;
    }
    const std::string name = lower(inside);
    const Named* named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                      [&](const Named& n) { return name == n.name; });
    if (named == std::end(kNamed)) {
      *error = "no key is called {" + std::string(inside) + "}" + where(close);
      return false;
    }
    emit({named->kind}, count);
  }
  if (inGroup) {
    *error = "\"(\" without \")\"";
    return false;
  }
  // Modifiers with no key after them, as in "a%", would otherwise vanish unnoticed.
  if (held.alt || held.shift || held.ctrl) {
    *error = "a modifier at the end without its key";
    return false;
  }
  return true;
}
