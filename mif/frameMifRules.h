// The declarative form of a MIF scanner: its contexts, the statement keywords each context
// recognises, its value table and its token codes. The four scanners are four constant rule sets
// read by one engine (frameMifScanner); a rule set is the place to read what a scanner accepts.
#ifndef DOCWEAVE_MIF_FRAMEMIFRULES_H_
#define DOCWEAVE_MIF_FRAMEMIFRULES_H_

#include <cstdint>
#include <span>
#include <string_view>

// How a context reads its text.
enum class frameMifKind : std::uint8_t {
  kList,        // a statement body: keywords; ">" pops and returns the end code
  kInteger,     // argument contexts: one lexeme each; ">" pops without a token
  kFixed,       //   digits "." digits (the version)
  kString,      //   a backquote opens the string body
  kValue,       //   a word of the value table
  kNone,        //   no argument
  kStringBody,  // inside a string, up to its straight quote
  kFacetData,   // the data lines of an imported object's facet
  kSkip,        // an unknown statement, skipped as a whole
  kSkipString,  // a string inside a skipped statement
  kRaw,         // a raw-data block of "=" lines, up to "=EndInset"
  kRecovery,    // after an unbalanced ">": no keyword is recognised
  kArgumentList,  // filter scanners: a statement body copied as it stands, whose strings are
                  //   read as strings (a ">" in one closes nothing); ">" pops and returns the end
};

// Flags of a keyword.
enum : std::uint8_t {
  kMifNoCopy = 1,         // filter scanners: the keyword text is not copied through
  kMifNoSpace = 2,        // matched without the trailing whitespace character
  kMifSkipStatement = 4,  // after the keyword the rest of the statement is skipped (copied)
};

// One statement a context recognises: "<" name, then one whitespace character.
struct frameMifKeyword {
  std::string_view name;
  int code;
  int body;      // context entered
  int ret = -1;  // context pushed, to which the closing ">" returns; -1: the current one
  std::uint8_t flags = 0;
};

struct frameMifContext {
  std::string_view name;
  frameMifKind kind;
  std::span<const frameMifKeyword> keywords = {};
  bool facets = false;  // a line that begins with "=" starts a facet (imported objects)
};

struct frameMifValue {
  std::string_view word;
  int code;
};

struct frameMifRuleSet {
  const char* prefix;  // "frameMifscan": names the scanner in its fatal messages
  bool filter;         // copies what it does not return into the pass-through buffer
  std::span<const frameMifContext> contexts;
  int top;                           // context made current by BeginScanner
  std::span<const int> acceptAtEnd;  // contexts in which the input may end
  std::span<const frameMifValue> values;
  int integerCode, fixedCode, stringCode, endCode;
  int valueFollowsCode;  // filter scanners: returned before a value word; -1: none
  // Facet tokens (frameMifscan's ImportObject): -1 where the scanner has none.
  int facetFrameImage = -1, facetGif = -1, facetOther = -1, facetEnd = -1;
  int facetBackslashes = -1, facetHex = -1, facetData = -1;
  int facetReturn = -1;  // context after "=EndInset"
};

// Filter scanners' code: the pass-through buffer holds 1024 characters or more; take it.
inline constexpr int kMifBufferFull = 1;

#endif  // DOCWEAVE_MIF_FRAMEMIFRULES_H_
