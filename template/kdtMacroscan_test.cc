// Tests of the macro scanner: token boundaries, positions, filter strings, the error state and
// the token-buffer limit.
#include "template/kdtMacroscan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One token as "K:text" (K = kind letter, text = what the token stands for, or the name for the
// "$"/"@" kinds).
std::string Describe(const kdtMacroscanToken& t) {
  switch (t.kind) {
    case kdtMacroscanKind::kEnd:
      return "END";
    case kdtMacroscanKind::kText:
      return "T:" + std::string(t.text);
    case kdtMacroscanKind::kEscaped:
      return "E:" + std::string(t.text);
    case kdtMacroscanKind::kCall:
      return "C:" + std::string(t.name);
    case kdtMacroscanKind::kReference:
      return "R:" + std::string(t.name);
    case kdtMacroscanKind::kSilentReference:
      return "SR:" + std::string(t.name);
    case kdtMacroscanKind::kSilentCall:
      return "SC:" + std::string(t.name);
    case kdtMacroscanKind::kFilteredReference:
      return "FR:" + std::string(t.name);
    case kdtMacroscanKind::kEndOfCall:
      return "EC";
    case kdtMacroscanKind::kFilteredEndOfCall:
      return "FEC";
    case kdtMacroscanKind::kSeparator:
      return "SEP";
    case kdtMacroscanKind::kEndOfFilter:
      return "EF";
    case kdtMacroscanKind::kFilterText:
      return "F:" + std::string(t.text);
    // The offending byte is left out here, so the table cases check only that an error came and
    // where in the sequence; ErrorTokenPositionAndStop checks the byte itself.
    case kdtMacroscanKind::kError:
      return "ERR";
  }
  // Each enumerator returns from its own case, so only a value outside the enumeration gets here.
  // A new kind needs a case of its own, or it would show up as "?".
  return "?";
}

// The end token is not recorded, and since next() returns kEnd after an error token, "ERR" can
// only be the last entry. Describe() copies the characters, so the result may outlive the text.
// The guard bounds the loop: a scanner that never reached the end would give a wrong list instead
// of hanging the test.
std::vector<std::string> Scan(std::string_view text) {
  kdtMacroscan scanner(text);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100000; ++guard) {
    kdtMacroscanToken t = scanner.next();
    if (t.kind == kdtMacroscanKind::kEnd) break;
    out.push_back(Describe(t));
  }
  return out;
}

using Tokens = std::vector<std::string>;

// GoogleTest builds the test name from `name`, so it must be unique in the table and hold only
// letters, digits and underscores. `text` is a std::string because a case may contain a NUL.
struct ScanCase {
  const char* name;
  std::string text;
  Tokens tokens;
};

class ScanTable : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, Tokens) {
  EXPECT_EQ(Scan(GetParam().text), GetParam().tokens);
}

// NulIsText gives explicit lengths, 3 and 5, because construction from a plain literal would stop
// at the NUL. HighByte splits its literal because "\xE9cd" would read c and d as further hex
// digits. In FilterEscapes only the backslash before a quote is dropped; the pairs "\." and "\\"
// reach the filter whole, as the regular expression needs them. A line break inside a filter
// vanishes, but one after a backslash stays together with that backslash.
const ScanCase kScanCases[] = {
    {"Reference", "<P>$Default;</P>", {"T:<P>", "R:Default", "T:</P>"}},
    {"Call", "$FILE(html, name);", {"C:FILE", "T:html", "SEP", "T: name", "EC"}},
    {"SilentForms", "@A;@B(x);", {"SR:A", "SC:B", "T:x", "EC"}},
    {"LoneClosers",
     "a)b f(x) a;b [c] ]",
     {"T:a", "T:)", "T:b f", "T:(", "T:x", "T:)", "T: a", "T:;", "T:b ", "T:[", "T:c", "T:]",
      "T: ", "T:]"}},
    {"ClosingPairs", ");)x];", {"EC", "T:)", "T:x", "EF"}},
    {"NameCharacters", "$a_Z9;", {"R:a_Z9"}},
    {"LineBreaks", "a\nb\r\nc\rd", {"T:a", "T:\n", "T:b", "T:\r\n", "T:c", "T:\r", "T:d"}},
    {"Escapes", "\\$A;\\@\\\\\\ \\\t", {"E:$", "T:A", "T:;", "E:@", "E:\\", "E: ", "E:\t"}},
    {"ContinuedLine", "a\\\nb\\\r\nc", {"T:a", "T:b", "T:c"}},
    {"NulIsText", std::string("a\0b", 3), {std::string("T:a\0b", 5)}},
    {"FilteredReference", "$A[\"b+\"];", {"FR:A", "F:b+", "EF"}},
    {"FilteredEndOfCall", "$A(x)[\"y\"];", {"C:A", "T:x", "FEC", "F:y", "EF"}},
    {"FilterEscapes",
     "$A[\"a\\\"b\\.c\\\\\"];",
     {"FR:A", "F:a", "F:\"", "F:b", "F:\\.", "F:c", "F:\\\\", "EF"}},
    {"FilterDropsLineBreaks", "$A[\"a\nb\r\nc\"];", {"FR:A", "F:a", "F:b", "F:c", "EF"}},
    {"FilterKeepsEscapedLineBreak", "$A[\"a\\\nb\"];", {"FR:A", "F:a", "F:\\\n", "F:b", "EF"}},
    {"FilterWithoutQuote", "$A[ \"b\"];", {"FR:A", "ERR"}},
    {"FilteredEndWithoutQuote", "$A(x)[y];z", {"C:A", "T:x", "FEC", "ERR"}},
    {"FilterOpenAtEnd", "$A[", {"FR:A"}},
    {"UnterminatedFilter", "$A[\"ab", {"FR:A", "F:ab"}},
    {"SpaceAfterDollar", "x$ A;", {"T:x", "ERR"}},
    {"SpaceBeforeDelimiter", "$A ;", {"ERR"}},
    {"MailAddress", "<a>me@host.com</a>", {"T:<a>me", "ERR"}},
    {"AtAfterLetters", "@A[", {"ERR"}},
    {"HighByte",
     "ab\xE9"
     "cd$A;",
     {"T:ab", "ERR"}},
    {"HighByteInFilter", "$A[\"b\xE9\"];x", {"FR:A", "F:b", "ERR"}},
    {"HighByteEscaped", "\\\xE9", {"ERR"}},
    {"BackslashAtEnd", "ab\\", {"T:ab", "ERR"}},
    {"BackslashBeforeLoneCR", "a\\\rb", {"T:a", "ERR"}},
    {"DollarAtEnd", "a$", {"T:a", "ERR"}},
};

INSTANTIATE_TEST_SUITE_P(kdtMacroscan, ScanTable, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& i) { return i.param.name; });

// A ")[" that closes no call is plain text: only a double quote after it opens a filter string.
TEST(kdtMacroscan, BracketDeclaredTextFallsBackToTheNormalRules) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  // In the third text the declaration lets the space and "$A;" after the first ")[" scan by the
  // normal rules. It covers that bracket alone: the second ")[" is followed by 2 instead of a
  // quote and ends in an error.
  const Case cases[] = {
      {"f(x)[1]", {"T:f", "T:(", "T:x", "FEC", "T:1", "T:]"}},
      {"f(x)[\"1\"];", {"T:f", "T:(", "T:x", "FEC", "F:1", "EF"}},
      {"f(x)[ $A;)[2", {"T:f", "T:(", "T:x", "FEC", "T: ", "R:A", "FEC", "ERR"}},
  };
  // Declared too early, it leaves a later "[" alone.
  {
    // A new scanner is in State::kNormal and bracketMayBeText() sets its flag only in
    // State::kFilterOpen, so this call stores nothing. The b after "$A[" is therefore still an
    // error.
    kdtMacroscan s("a$A[b");
    s.bracketMayBeText();
    Tokens tokens;
    for (kdtMacroscanToken t = s.next(); t.kind != kdtMacroscanKind::kEnd; t = s.next())
      tokens.push_back(Describe(t));
    EXPECT_EQ(tokens, (Tokens{"T:a", "FR:A", "ERR"}));
  }
  for (const Case& c : cases) {
    kdtMacroscan s(c.text);
    Tokens tokens;
    bool first = true;
    for (kdtMacroscanToken t = s.next(); t.kind != kdtMacroscanKind::kEnd; t = s.next()) {
      tokens.push_back(Describe(t));
      // Only the first ")[" is declared text; the second one expects its quote.
      if (t.kind == kdtMacroscanKind::kFilteredEndOfCall && first) s.bracketMayBeText();
      // Cleared only after the test above has used it; the other way round, no bracket would ever
      // be declared text.
      if (t.kind == kdtMacroscanKind::kFilteredEndOfCall) first = false;
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
}

TEST(kdtMacroscan, PositionsFollowLinesAndColumns) {
  kdtMacroscan s("ab $X;\n  $Y(\\\n,z);");
  struct Want {
    kdtMacroscanKind kind;
    int line, column;
  };
  const Want want[] = {
      {kdtMacroscanKind::kText, 1, 1}, {kdtMacroscanKind::kReference, 1, 4},
      {kdtMacroscanKind::kText, 1, 7}, {kdtMacroscanKind::kText, 2, 1},
      {kdtMacroscanKind::kCall, 2, 3}, {kdtMacroscanKind::kSeparator, 3, 1},
      {kdtMacroscanKind::kText, 3, 2}, {kdtMacroscanKind::kEndOfCall, 3, 3},
      {kdtMacroscanKind::kEnd, 3, 5},
  };
  for (const Want& w : want) {
    kdtMacroscanToken t = s.next();
    EXPECT_EQ(t.kind, w.kind);
    EXPECT_EQ(t.line, w.line) << Describe(t);
    EXPECT_EQ(t.column, w.column) << Describe(t);
  }
}

TEST(kdtMacroscan, OffsetsPointIntoTheText) {
  const std::string text = "ab\\\n$X;)[\"q\"]";
  kdtMacroscan s(text);
  std::vector<std::size_t> offsets;
  for (kdtMacroscanToken t = s.next();; t = s.next()) {
    // Stored before the test for the end, so that the last offset, the text's length of 13, is
    // checked too. The step from 0 to 4 covers "ab" and the two bytes of the continued line.
    offsets.push_back(t.offset);
    if (t.kind == kdtMacroscanKind::kEnd) break;
  }
  // "ab", "$X;", ")[", filter "q" (inside the quotes), "]", end.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 4, 7, 10, 12, 13}));
}

TEST(kdtMacroscan, LinesCountInsideFilterStrings) {
  kdtMacroscan s("$A[\"a\n\nb\"];\n \xE9");
  // Only an error token ends this loop, because kEnd would repeat for ever; the text must
  // therefore contain a character that no rule accepts.
  while (s.next().kind != kdtMacroscanKind::kError) {
  }
  EXPECT_EQ(s.line(), 4);
}

TEST(kdtMacroscan, ErrorTokenPositionAndStop) {
  kdtMacroscan s("ok\n  $ A;$B;");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.next().kind, kdtMacroscanKind::kText);
  kdtMacroscanToken e = s.next();
  EXPECT_EQ(e.kind, kdtMacroscanKind::kError);
  EXPECT_EQ(e.line, 2);
  EXPECT_EQ(e.column, 3);
  EXPECT_EQ(e.text, "$");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.next().kind, kdtMacroscanKind::kEnd);
}

TEST(kdtMacroscan, LongTextRunsAreSplitAtTheBufferSize) {
  // 2 * 1023 + 5 gives 2051 characters, which come as pieces of 1023, 1023 and 5. The semicolon is
  // a token of its own at column 2052.
  std::string run(2 * kdtMacroscan::kTokenMax + 5, 'x');
  std::string text = run + ";";
  kdtMacroscan s(text);
  std::vector<std::size_t> sizes;
  std::vector<int> columns;
  for (kdtMacroscanToken t = s.next(); t.kind != kdtMacroscanKind::kEnd; t = s.next()) {
    EXPECT_EQ(t.kind, kdtMacroscanKind::kText);
    sizes.push_back(t.text.size());
    columns.push_back(t.column);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1023, 1023, 5, 1}));
  EXPECT_EQ(columns, (std::vector<int>{1, 1024, 2047, 2052}));

  std::string filter = "$A[\"" + run + "\"];";
  Tokens tokens = Scan(filter);
  // The filter is split in the same way: "$A[", three pieces and "];" make five tokens. The extra
  // 2 in the size below is the "F:" that Describe() puts in front.
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[1].size(), 2 + kdtMacroscan::kTokenMax);
}

TEST(kdtMacroscan, NamesLongerThanTheBufferAreErrors) {
  // The limit counts the sign and the delimiter too: 1 + 1021 + 1 is exactly 1023. The second name
  // has 1022 letters, which makes 1024 and turns the "$" into an error.
  std::string fits = "$" + std::string(kdtMacroscan::kTokenMax - 2, 'N') + ";";
  EXPECT_EQ(Scan(fits).size(), 1u);
  EXPECT_EQ(Scan(fits)[0][0], 'R');
  std::string tooLong = "a$" + std::string(kdtMacroscan::kTokenMax - 1, 'N') + "(";
  EXPECT_EQ(Scan(tooLong), (Tokens{"T:a", "ERR"}));
}

TEST(kdtMacroscanDeathTest, FatalFaultsEndWithStatusOne) {
  // EXPECT_EXIT runs the call in a child process, as it would otherwise end the test program. The
  // pattern also checks the padding of "%4d,%3d": 3 becomes "   3" and 14 becomes " 14".
  EXPECT_EXIT(kdtMacroscan_Fatal(3, 14, kdtMacroscanFault::kInternalError),
              testing::ExitedWithCode(1), "^   3, 14: kdtMacroscan: internal error\n$");
  EXPECT_EXIT(kdtMacroscan_Fatal(1, 1, kdtMacroscanFault::kOutOfMemory), testing::ExitedWithCode(1),
              "^   1,  1: kdtMacroscan: out of memory\n$");
}

}  // namespace
