// SendKeys notation as the converter writes it, and the broken texts the host refuses.
#include "host/hostSendKeys.h"

#include <gtest/gtest.h>

#include "channel/channelKeystrokes.h"

namespace {

// Checks the SendKeys parser by writing its key list as one readable line and comparing that with
// what each text should give. The modifiers go before the key in the fixed order C-, A-, S-, so a
// single string comparison covers kind, character and modifiers. Refused texts are matched by
// their reason, and a path sent through channelSendKeysLiteral and then the parser shows that the
// two agree.
std::string describe(const std::vector<hostKey>& keys) {
  std::string out;
  for (const hostKey& k : keys) {
    if (!out.empty()) out += ' ';
    if (k.ctrl) out += "C-";
    if (k.alt) out += "A-";
    if (k.shift) out += "S-";
    switch (k.kind) {
      case hostKey::kChar:
        out += k.ch;
        break;
      case hostKey::kTab:
        out += "TAB";
        break;
      case hostKey::kEnter:
        out += "ENTER";
        break;
      case hostKey::kEscape:
        out += "ESC";
        break;
      case hostKey::kBackspace:
        out += "BS";
        break;
    }
  }
  return out;
}

TEST(hostParseSendKeys, ReadsModifiersGroupsNamedKeysAndLiterals) {
  // A blank in the text is a key itself, so with a separator on each side "a b" is expected as
  // "a", three blanks and "b". In "%(fc)n" Alt ends with the group and n stays plain.
  const struct {
    const char* text;
    const char* keys;
  } cases[] = {
      {"%FO/a b{enter}", "A-F O / a   b ENTER"},
      {"%FPP+{tab}+{tab}x", "A-F P P S-TAB S-TAB x"},
      {"{TAB 3}I~", "TAB TAB TAB I ENTER"},
      {"%(fc)n", "A-f A-c n"},
      {"^{esc}{bs}", "C-ESC BS"},
      {"{+}{%}{^}{~}{(}{)}{{}{}}", "+ % ^ ~ ( ) { }"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::vector<hostKey> keys;
    std::string error;
    ASSERT_TRUE(hostParseSendKeys(c.text, &keys, &error)) << c.text << ": " << error;
    EXPECT_EQ(describe(keys), c.keys) << c.text;
  }
}

TEST(hostParseSendKeys, RefusesBrokenNotationAndSaysWhere) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"%F{enter", "\"{\" without \"}\""}, {"{nosuch}", "no key is called {nosuch}"},
      {"{tab x}", "not a number"},         {"a)", "\")\" without \"(\""},
      {"(ab", "\"(\" without \")\""},      {"((a))", "a group inside a group"},
      {"ab%", "a modifier at the end"},    {"}", "\"}\" without \"{\""},
  };
  for (const auto& c : cases) {
    std::vector<hostKey> keys;
    std::string error;
    EXPECT_FALSE(hostParseSendKeys(c.text, &keys, &error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
}

TEST(hostParseSendKeys, GivesBackEveryCharacterOfAPath) {
  // The path holds each sign that has a meaning in the notation, and a blank.
  const std::string path = "/tmp/a+b%c^d~e(f)g{h}i j.mif";
  std::vector<hostKey> keys;
  std::string error;
  ASSERT_TRUE(hostParseSendKeys(channelSendKeysLiteral(path), &keys, &error)) << error;
  std::string typed;
  for (const hostKey& k : keys) {
    // A sign that reached the parser unescaped could act as a modifier on the key after it.
    EXPECT_FALSE(k.alt || k.shift || k.ctrl);
    typed += k.ch;
  }
  EXPECT_EQ(typed, path);
}

}  // namespace
