// Marker type names, hypertext classification and link-target parsing.
#include "passes/frameLinkCommand.h"

#include <array>
#include <string>

#include "support/vPattern.h"

namespace {

// The patterns of the link commands, compiled once for the process.
struct LinkPatterns {
  vPattern leadingWord{"^[^ \t\r\n]+"};
  vPattern word{"[^ \t\r\n]+"};
  vPattern rest{"[^ \t\r\n].*"};
  // Not anchored, so it also finds the page word behind a file name, as in "chap.fm:firstpage".
  vPattern page{"lastpage|firstpage"};
  vPattern file{"[^: \t\n]+"};
  vPattern digit{"[0-9]"};
  vPattern number{"[0-9A-Za-z]+"};
  vPattern tag{"[^: \t\n\r].*"};
  vPattern beforeColon{"^[^:]+"};
};

const LinkPatterns& Patterns() {
  // Built on the first call and shared afterwards; the language makes this initialisation safe
  // across threads.
  static const LinkPatterns kPatterns;
  return kPatterns;
}

// The text of the first match of `pattern` at or after `*from`; moves `*from` past it. When
// there is no match, `*from` moves past the end so that later searches find nothing either.
std::string_view Next(std::string_view text, const vPattern& pattern, std::size_t* from) {
  // A position equal to the size may still be searched; only the size plus one, set below after a
  // failed search, ends the chain.
  if (*from > text.size()) return {};
  vMatch m = pattern.search(text, static_cast<std::ptrdiff_t>(*from));
  if (!m.found()) {
    *from = text.size() + 1;
    return {};
  }
  *from = static_cast<std::size_t>(m.end());
  // The result is a view into `text`, so it must not outlive the caller's buffer.
  return text.substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.length));
}

}  // namespace

vString frameMarkerTypeName(int mtype) {
  static constexpr std::array<std::string_view, 11> kNames = {
      "Header/Footer 1", "Header/Footer 2", "Index",     "Comment", "Subject",         "Author",
      "Glossary",        "Equation",        "Hypertext", "X-Ref",   "Conditional Text"};
  // The lower bound matters too: -3 must not index the table and becomes "Type -3".
  if (mtype >= 0 && mtype < static_cast<int>(kNames.size())) return vString(kNames[mtype]);
  return vString("Type " + std::to_string(mtype));
}

frameMarkerClass frameClassifyMarker(const vString& type, std::string_view text) {
  frameMarkerClass result;
  result.type = type;
  if (type == "X-Ref") {
    result.type = vString(frameXRefTag);
    return result;
  }
  if (type != "Hypertext") return result;

  const LinkPatterns& p = Patterns();
  std::size_t at = 0;
  std::string_view command = Next(text, p.leadingWord, &at);
  // Without a leading command word the argument stays empty, and the marker ends up as "Hyper
  // Unknown".
  std::string_view argument = command.empty() ? std::string_view() : Next(text, p.rest, &at);
  if (command == "openlink" || command == "gotolink" || command == "gotoObjectId" ||
      command == "openObjectId") {
    // A page word means the jump needs no tag: "gotolink firstpage" gives "Hyper Goto File",
    // "openlink Intro" gives "Hyper Goto File&Tag".
    bool page = p.page.search(argument, 0).found();
    result.type = vString(page ? frameHyperGotoFile : frameHyperGotoFileTag);
    result.pending = true;
  } else if (command == "newlink") {
    result.type = vString(frameHyperTag);
  } else if (command == "nextpage" || command == "previouspage") {
    result.type = vString(frameHyperGotoFile);
    result.pending = true;
  } else {
    result.type = vString(frameHyperUnknown);
  }
  return result;
}

void frameParseLinkTarget(std::string_view text, vString* file, vString* tag) {
  *file = vString();
  *tag = vString();
  const LinkPatterns& p = Patterns();
  std::size_t at = 0;
  std::string_view word = Next(text, p.word, &at);
  std::string_view rest = Next(text, p.rest, &at);
  // With no colon there is no file part, so the whole rest is the tag. A newlink takes this path
  // even with a colon: "newlink a:b" gives the tag "a:b".
  if (word.find("newlink") != std::string_view::npos || rest.find(':') == std::string_view::npos) {
    *tag = vString(rest);
    return;
  }
  // The search for `rest` has moved `at` beyond the file name, so scanning restarts and skips the
  // command word again. For "gotolink chap2.fm:Intro" the file search then stops at the colon, and
  // the tag search steps over it to "Intro".
  at = 0;
  Next(text, p.word, &at);
  *file = vString(Next(text, p.file, &at));
  if (word.find("ObjectId") != std::string_view::npos) {
    // Skips the single digit after the colon: in "chap2.fm:2 4711" it consumes "2" and the next
    // search yields "4711". If no digit follows, the position moves past the end and the tag stays
    // empty.
    Next(text, p.digit, &at);
    *tag = vString(Next(text, p.number, &at));
  } else {
    *tag = vString(Next(text, p.tag, &at));
  }
}

vString frameTagBeforeColon(std::string_view text) {
  std::size_t at = 0;
  // Text starting with a colon cannot match at the anchor, so the result is empty.
  return vString(Next(text, Patterns().beforeColon, &at));
}
