// Tests of the macro expander: the examples template authors rely on, argument lists, filters,
// the callback contract, error reporting and the one-expansion-at-a-time guard.
#include "template/kdtMacro.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/vLog.h"
#include "support/vSlist.h"
#include "tests/support/vTestScratch.h"

namespace {

// A callback over a table of names; records every call as "kind:NAME(arg|arg)".
struct Names {
  // A name without an entry leaves the output empty, as a callback should for names it gives no
  // meaning.
  std::map<std::string, std::string> values;
  std::vector<std::string> calls;

  // Static because kdtMacroCallback is a plain function pointer with no room for an object; the
  // Names object travels through userData, which must therefore point to one.
  static void Callback(int kind, const vString& name, const vSlist& arguments, vString& output,
                       void* userData) {
    auto* self = static_cast<Names*>(userData);
    std::string call = std::to_string(kind) + ":" + name.str();
    // Calls get parentheses even around an empty argument, so "$A();" is recorded as "1:A()" and
    // "$A;" as "2:A". Two empty arguments show as "1:A(|)".
    if (kind == kdtMacroCall || kind == kdtMacroSilentCall) {
      call += "(";
      for (std::size_t i = 0; i < arguments.size(); ++i)
        call += (i ? "|" : "") + std::string(kdtMacroArgument(arguments, i));
      call += ")";
    } else {
      EXPECT_TRUE(arguments.empty());
    }
    // Recorded before the lookup, so names without a value appear in the list too.
    self->calls.push_back(call);
    auto it = self->values.find(name.str());
    if (it != self->values.end()) output = vString(it->second);
  }
};

struct Result {
  std::string text;
  std::string error;
};

// Expands a copy of the text in place and gathers both outcomes. The object is declared before the
// expander, which keeps a reference to it. Each use also checks that HasError and ErrorText agree.
Result Expand(std::string_view text, Names& names) {
  vString object(text);
  kdtMacro macro(object);
  macro.Expand(&Names::Callback, &names);
  EXPECT_EQ(macro.HasError(), !macro.ErrorText().empty());
  return {object.str(), macro.ErrorText().str()};
}

struct ExpandCase {
  const char* name;
  std::string text;
  std::map<std::string, std::string> values;
  std::string expected;
  std::string error;  // empty: no error
};

class ExpandTable : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTable, Output) {
  Names names{GetParam().values, {}};
  Result r = Expand(GetParam().text, names);
  EXPECT_EQ(r.text, GetParam().expected);
  EXPECT_EQ(r.error, GetParam().error);
}

// Columns count bytes from 1 and point at the offending token: in "ab$A;c" followed by the byte
// E9, that byte is the seventh. An error does not always stop the text: in FilterNotClosedAtOnce
// the "]" at column 7 is reported, yet the filter still yields "b" and "] ;" follows as text. An
// unterminated call is no error; it just gives nothing. AgreesWithTheExpander runs these rows as
// well, so a row added here also tests the plan.
const ExpandCase kExpandCases[] = {
    {"ElementReference", "<P>$Default;</P>", {{"Default", "x"}}, "<P>x</P>", ""},
    {"LoneParenthesesAreText", "a)b f(x) g(y);", {}, "a)b f(x) g(y);", ""},
    {"ClosersAtTopLevelAreText", "); , ]; [", {}, "); , ]; [", ""},
    {"EscapedReference", "\\$A;", {{"A", "no"}}, "$A;", ""},
    {"EscapedAtSign", "me\\@host.com", {}, "me@host.com", ""},
    {"ContinuedLine", "one \\\ntwo\\\r\n three", {}, "one two three", ""},
    {"LineBreaksKept", "a\r\nb\nc\r", {}, "a\r\nb\nc\r", ""},
    {"Filter", "<$A[\"b+\"];>", {{"A", "abbc"}}, "<bb>", ""},
    {"FilterWithoutMatch", "<$A[\"b+\"];>", {{"A", "ac"}}, "<>", ""},
    {"FilterAlternativesLongerWins", "$A[\"ab|abc\"];", {{"A", "xabcd"}}, "abc", ""},
    {"FilterEscapedQuote", "$A[\"\\\"[^\\\"]*\\\"\"];", {{"A", "say \"hi\" now"}}, "\"hi\"", ""},
    {"FilterInvalidPatternMatchesNothing", "<$A[\"[b\"];>", {{"A", "[b"}}, "<>", ""},
    {"FilterOnCall", "$A(x)[\"[0-9]+\"];", {{"A", "ab12cd"}}, "12", ""},
    {"SpaceAfterDollar", "$ A;", {{"A", "x"}}, "", "Invalid macro at line: 1, column: 1"},
    {"UnterminatedCall", "x $A(1, 2", {{"A", "no"}}, "x ", ""},
    {"HighByteStops",
     "ab$A;c\xE9$A;d",
     {{"A", "x"}},
     "abxc",
     "Invalid macro at line: 1, column: 7"},
    {"MailAddress", "<p>me@host.com</p>", {}, "<p>me", "Invalid macro at line: 1, column: 6"},
    {"ErrorOnLaterLine",
     "a\n\n  $A ;",
     {{"A", "x"}},
     "a\n\n  ",
     "Invalid macro at line: 3, column: 3"},
    {"ErrorInsideCallEndsIt",
     "x$A(1\xE9);y",
     {{"A", "no"}},
     "x",
     "Invalid macro at line: 1, column: 6"},
    {"TopLevelFilteredEndIsText", "f(x)[1]", {}, "f(x)[1]", ""},
    {"TopLevelFilteredEndKeepsQuotes", "f(x)[\"a\\\"b\n\"];", {}, "f(x)[\"a\\\"b\n\"];", ""},
    {"SilentFormsDiscard", "<@S;@T(a);>", {{"S", "s"}, {"T", "t"}}, "<>", ""},
    {"ArgumentErrorSkipsToken",
     "$A(x];y);z",
     {{"A", "r"}},
     "rz",
     "Invalid macro at line: 1, column: 5"},
    {"MissingFilterQuote", "x$A[b];y", {{"A", "abc"}}, "x", "Invalid macro at line: 1, column: 5"},
    {"SpaceBeforeFilterQuote",
     "x$A[ \"b\"];y",
     {{"A", "abc"}},
     "x",
     "Invalid macro at line: 1, column: 5"},
    {"MissingQuoteAfterCall",
     "x$A(1)[b];y",
     {{"A", "abc"}},
     "x",
     "Invalid macro at line: 1, column: 8"},
    {"MissingQuoteInsideArgument",
     "x$B(<$A[b];>);y",
     {{"A", "abc"}, {"B", "no"}},
     "x",
     "Invalid macro at line: 1, column: 9"},
    {"MissingQuoteAtEnd", "x$A[", {{"A", "abc"}}, "x", "Invalid macro at line: 1, column: 5"},
    {"UnterminatedFilter", "x$A[\"b", {{"A", "abc"}}, "x", "Invalid macro at line: 1, column: 7"},
    {"FilterEndsAtTheText",
     "x$A[\"b\"",
     {{"A", "abc"}},
     "x",
     "Invalid macro at line: 1, column: 8"},
    {"HighByteInFilter",
     "x$A[\"b\xE9\"];",
     {{"A", "abc"}},
     "x",
     "Invalid macro at line: 1, column: 7"},
    {"HighByteInFilterOfCall",
     "x$A(1)[\"b\xE9\"];",
     {{"A", "abc"}},
     "x",
     "Invalid macro at line: 1, column: 10"},
    {"ErrorAfterContinuedLine", "a\\\n  $ A;", {}, "a  ", "Invalid macro at line: 2, column: 3"},
    {"ErrorAfterCarriageReturns",
     "a\r\n\r\rb$ A;",
     {},
     "a\r\n\r\rb",
     "Invalid macro at line: 4, column: 2"},
    {"ErrorAfterFilterLines",
     "$A[\"a\n\nb\"];\n $ A;",
     {{"A", "xaby"}},
     "ab\n ",
     "Invalid macro at line: 4, column: 2"},
    {"TabIsOneColumn", "\t\t$ A;", {}, "\t\t", "Invalid macro at line: 1, column: 3"},
    {"FilterNotClosedAtOnce",
     "$A[\"b\"] ;",
     {{"A", "abc"}},
     "b] ;",
     "Invalid macro at line: 1, column: 7"},
    {"OnlyFirstErrorReported",
     "x$A[\"b\"] $ B;",
     {{"A", "abc"}},
     "xb] ",
     "Invalid macro at line: 1, column: 8"},
    {"NestedCalls",
     "$A($B;, $C(1)[\"[a-z]\"];, @D;$E(2););",
     {{"A", "A"}, {"B", "b"}, {"C", "9c"}, {"E", "e"}},
     "A",
     ""},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// characters googletest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(kdtMacro, ExpandTable, testing::ValuesIn(kExpandCases),
                         [](const testing::TestParamInfo<ExpandCase>& i) { return i.param.name; });

struct CallCase {
  const char* name;
  std::string text;
  // The expected records in the order the callback is called, in the form Names::Callback writes.
  std::vector<std::string> calls;
};

class CallTable : public testing::TestWithParam<CallCase> {};

TEST_P(CallTable, CallbackSees) {
  // These values serve every row. A has none, so what A's calls give is empty and only their
  // arguments are of interest.
  Names names{{{"B", "b"}, {"C", "9c"}, {"E", "e"}}, {}};
  Expand(GetParam().text, names);
  EXPECT_EQ(names.calls, GetParam().calls);
}

// In ArgumentsBeforeTheCall, B gives "b", C's "9c" is filtered to "c", D is silent and E gives
// "e", so A comes last and receives b, c and e. In UnterminatedCallIsNotCalled, B is still called,
// since a reference is expanded when it is read, while A waits for an end that does not come. A
// closing parenthesis just before the record's own belongs to the argument, as in "1:A(x)y)".
const CallCase kCallCases[] = {
    {"TrimmedArguments", "$FILE( html ,\tname\r\n);", {"1:FILE(html|name)"}},
    {"OneEmptyArgument", "$A();", {"1:A()"}},
    {"TwoEmptyArguments", "$A(,);", {"1:A(|)"}},
    {"ParenthesisInsideArgument", "$A(x)y);", {"1:A(x)y)"}},
    {"KindsInOrder", "$R;@S;$C(1);@T(2);", {"2:R", "3:S", "1:C(1)", "4:T(2)"}},
    {"ArgumentsBeforeTheCall",
     "$A($B;, $C(1)[\"[a-z]\"];, @D;$E(2););",
     {"2:B", "1:C(1)", "3:D", "1:E(2)", "1:A(b|c|e)"}},
    {"SilentCallInsideArgument", "$A(<@D(x);>);", {"4:D(x)", "1:A(<>)"}},
    {"EscapesInArguments", "$A(a\\,b\\));", {"1:A(a,b))"}},
    {"NamesAreExact", "$file;$FILE;", {"2:file", "2:FILE"}},
    {"UnterminatedCallIsNotCalled", "$A(1, $B;", {"2:B"}},
    {"ErrorTokenInsideCall", "$A($ B;);", {}},
};

INSTANTIATE_TEST_SUITE_P(kdtMacro, CallTable, testing::ValuesIn(kCallCases),
                         [](const testing::TestParamInfo<CallCase>& i) { return i.param.name; });

// A plan gives what the expander gives, callbacks included, for every text it accepts; it
// accepts text and references only.
TEST(kdtMacroPlan, AgreesWithTheExpander) {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> texts;
  for (const ExpandCase& c : kExpandCases) texts.emplace_back(c.text, c.values);
  // Without values each result is empty, so these rows compare the order of the callbacks and
  // their arguments rather than substituted text.
  for (const CallCase& c : kCallCases)
    texts.emplace_back(c.text, std::map<std::string, std::string>{});
  // Mixes a name used twice, a name without a value, a silent reference and line breaks between
  // literal pieces.
  texts.push_back({"<p id=\"$AUTOTAG;\">$PGFNUMBER;$Body;</p>\r\n\r\n@S;$Body;",
                   {{"AUTOTAG", "12"}, {"Body", "text"}, {"S", "s"}}});
  texts.push_back({std::string(3000, 'x') + "$A;" + std::string(2000, 'y'), {{"A", "a"}}});
  int compiled = 0;
  for (const auto& [text, values] : texts) {
    SCOPED_TRACE(text);
    std::optional<kdtMacroPlan> plan = kdtMacroPlan::Compile(text);
    Names general{values, {}};
    // The expander finishes before the plan starts, as both take the same process-wide guard. Its
    // run is also the reference the plan is measured against.
    Result expected = Expand(text, general);
    // Declining is allowed, since such texts go through kdtMacro; the count at the end catches a
    // Compile that declines too much.
    if (!plan) continue;
    ++compiled;
    // A plan has no means of reporting an error, so a text that gives one must not compile.
    EXPECT_EQ(expected.error, "");
    Names planned{values, {}};
    // Starts with content to show that Expand replaces the text instead of appending to it.
    vString out("left over");
    plan->Expand(&Names::Callback, &planned, out);
    EXPECT_EQ(out.str(), expected.text);
    // Has to be compared before the second expansion, which adds its own records to planned.calls.
    EXPECT_EQ(planned.calls, general.calls);
    // A plan is expanded again and again with the same result.
    plan->Expand(&Names::Callback, &planned, out);
    EXPECT_EQ(out.str(), expected.text);
  }
  EXPECT_GE(compiled, 8);  // the plain texts of the tables were compared, not skipped
}

TEST(kdtMacroPlan, TakesTextReferencesAndPlainCallsOnly) {
  // "$A(1" is declined because the text ends inside the argument list. "f(x)[1]" is declined
  // although the expander copies it as text: Compile gives up on a closing parenthesis followed by
  // a bracket, and the slower route handles it.
  const struct {
    const char* text;
    bool compiles;
  } cases[] = {
      {"", true},
      {"plain <p>; ) , ]; [ \\$A;", true},
      {"$A;@B;", true},
      {"$A(1);", true},
      {"@A(1);", true},
      {"<a href=\"$LINKFILE(html, relative);#$LINKTAG;\">", true},
      {"$A(a\\,b\\));", true},
      {"$A($B;);", false},
      {"$A(@B(1););", false},
      {"$A(1)[\"b\"];", false},
      {"$A(1, $B;", false},
      {"$A(1", false},
      {"$A[\"b\"];", false},
      {"f(x)[1]", false},
      {"$ A;", false},
      {"a\xE9", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kdtMacroPlan::Compile(c.text).has_value(), c.compiles) << c.text;
}

TEST(kdtMacroPlan, NullCallbackProducesNothingForReferences) {
  vString out;
  // The optional is dereferenced unchecked, which holds only while this text compiles. It is a
  // temporary, but lives until the whole statement ends.
  kdtMacroPlan::Compile("<$A;|@B;>")->Expand(nullptr, nullptr, out);
  EXPECT_EQ(out, "<|>");
}

TEST(kdtMacro, NullCallbackProducesNothingForReferences) {
  vString text("<$A;|$B(x);|$C[\"a\"];|@D;>");
  kdtMacro macro(text);
  macro.Expand(nullptr, nullptr);
  // Each of the four forms leaves nothing behind, so just the literal characters remain; a filter
  // on an empty result finds no match and is no error.
  EXPECT_EQ(text, "<|||>");
  EXPECT_FALSE(macro.HasError());
}

// A callback that leaves the output alone for names it does not know must not repeat an
// earlier result.
TEST(kdtMacro, OutputArrivesEmpty) {
  // One result buffer serves all callbacks of an expansion. If it were not cleared between them, B
  // and C would repeat the "a" before them and the text would be "aaaa".
  auto callback = [](int, const vString& name, const vSlist&, vString& output, void*) {
    EXPECT_TRUE(output.empty());
    if (name == "A") output = "a";
  };
  vString text("$A;$B;$A(1);$C(2);");
  kdtMacro macro(text);
  macro.Expand(callback, nullptr);
  EXPECT_EQ(text, "aa");
}

TEST(kdtMacro, ErrorTextClearsOnTheNextExpansion) {
  vString text("$ A;");
  kdtMacro macro(text);
  macro.Expand(nullptr, nullptr);
  EXPECT_TRUE(macro.HasError());
  // The expander refers to this object and does not copy it, so giving it new text is enough to
  // use the same expander again.
  text = "fine";
  macro.Expand(nullptr, nullptr);
  EXPECT_FALSE(macro.HasError());
  EXPECT_EQ(macro.ErrorText(), "");
  EXPECT_EQ(text, "fine");
}

TEST(kdtMacro, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "$A(";
  text += "x";
  for (int i = 0; i < kDepth; ++i) text += ");";
  int calls = 0;
  auto callback = [](int kind, const vString&, const vSlist& arguments, vString& output,
                     void* userData) {
    ++*static_cast<int*>(userData);
    // The innermost call sees "x" and answers "y", and each call around it should see that "y". A
    // lost or altered argument at some level turns into "?", which every outer level passes on, so
    // the final text vouches for all 100000 levels. The count goes through userData because a
    // lambda with a capture does not convert to the callback type.
    output =
        kdtMacroArgument(arguments, 0) == "x" || kdtMacroArgument(arguments, 0) == "y" ? "y" : "?";
  };
  vString object(text);
  kdtMacro macro(object);
  macro.Expand(callback, &calls);
  EXPECT_EQ(calls, kDepth);
  EXPECT_EQ(object, "y");
  EXPECT_FALSE(macro.HasError());
}

// `times` must not be negative: it is converted to an unsigned size for the reservation.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Pathological {
  const char* name;
  std::string text;
  std::string expected;
  bool error;
};

// Huge and degenerate inputs: each must end, with the exact output, whatever its shape.
TEST(kdtMacro, PathologicalInputs) {
  const std::string longRun(1 << 20, 'x');
  std::string manyFilters;
  // The 97 distinct filters exceed the 32 the expander keeps compiled, so entries are dropped and
  // compiled again. The callback answers "0", which only the filter "0" matches; i % 97 is 0 for i
  // = 0, 97, ... 4947, which makes the 52 zeros expected.
  for (int i = 0; i < 5000; ++i) manyFilters += "$A[\"" + std::to_string(i % 97) + "\"];";
  // Unclosed calls end without an error and leave only the text before them, whereas an unclosed
  // filter string is an error. After a top-level ")[" a quoted string is plain text, so leaving it
  // open there is no error either.
  const Pathological cases[] = {
      {"LongRun", longRun, longRun, false},
      {"NulBytes", std::string(1 << 20, '\0'), std::string(1 << 20, '\0'), false},
      {"LoneBrackets", Repeat("[", 200000), Repeat("[", 200000), false},
      {"TopLevelFilteredEnds", Repeat(")[", 200000), Repeat(")[", 200000), false},
      {"UnterminatedQuotedAfterFilteredEnd", ")[\"" + longRun, ")[\"" + longRun, false},
      {"UnclosedCalls", "a" + Repeat("$A(", 200000), "a", false},
      {"UnclosedFilterString", "a$A[\"" + longRun, "a", true},
      {"ContinuedLines", Repeat("\\\n", 200000) + "z", "z", false},
      {"ManyReferences", Repeat("$A;", 200000), Repeat("0", 200000), false},
      {"ManyDistinctFilters", manyFilters, Repeat("0", 52), false},
      {"ErrorAtTheEnd", longRun + "$", longRun, true},
  };
  auto callback = [](int, const vString&, const vSlist&, vString& output, void*) { output = "0"; };
  for (const Pathological& c : cases) {
    vString text(c.text);
    kdtMacro macro(text);
    macro.Expand(callback, nullptr);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not a megabyte of text.
    EXPECT_TRUE(text == c.expected) << c.name << ": " << text.size() << " bytes";
    EXPECT_EQ(macro.HasError(), c.error) << c.name;
  }
}

TEST(kdtMacro, FirstErrorIsLoggedUnderItsCategory) {
  vScratchDirectory dir;
  std::string file = dir / "trace.log";
  {
    // Set before the log is restarted, and confined to this block so the variable does not outlast
    // the expansion.
    vScopedEnvironment regexp("VLOG_REGEXP", "kdtMacro");
    vLogRestart(file.c_str());
    vString text("ok\n $A(x];y];);@ D;");
    kdtMacro macro(text);
    macro.Expand(nullptr, nullptr);
  }
  const char* vlog = std::getenv("VLOG");
  // Turns the log away from the scratch file before that is read and its directory goes out of
  // scope. VLOG may be unset, in which case a null pointer is passed.
  vLogRestart(vlog);
  EXPECT_EQ(vScratchDirectory::read(file),
            "***Filtering on \"kdtMacro\"***\nInvalid macro at line: 2, column: 6\n");
}

TEST(kdtMacroDeathTest, NestedExpansionIsAnAssertionFailure) {
  auto callback = [](int, const vString&, const vSlist&, vString& output, void*) {
    vString inner("$B;");
    // The outer expansion still holds the guard while its callback runs, so this one fails as it
    // constructs its own, before any scanning.
    kdtMacro(inner).Expand(nullptr, nullptr);
    output = "unreachable";
  };
  vString text("$A;");
  // The statement runs in a child process, so neither the exit nor the guard left set there
  // reaches the other tests.
  EXPECT_EXIT(kdtMacro(text).Expand(callback, nullptr), testing::ExitedWithCode(255), "");
}

TEST(kdtMacro, GuardIsReleasedAfterAnExpansion) {
  // A guard still set after the first round would end the process with the assertion in the
  // second.
  for (int i = 0; i < 3; ++i) {
    vString text("$A;");
    kdtMacro(text).Expand(nullptr, nullptr);
    EXPECT_EQ(text, "");
  }
}

}  // namespace

namespace {

TEST(kdtMacro, ReferencesLeftOutAreHolesTheCallbackNeverSees) {
  // Holes are offsets in the output, not in the macro text: in the first case "<p>" puts the first
  // at 3 and the four bytes of "</p>" put the second at 7, as a hole itself takes no room. In the
  // second case the filter "B." cuts "Body" to "Bo". In the third the silent reference to Body
  // still reaches the callback and makes no hole.
  const struct {
    std::string text;
    std::string expected;
    std::vector<std::size_t> holes;
    std::vector<std::string> calls;
  } cases[] = {
      {"<p>$Body;</p>$Body;", "<p></p>", {3, 7}, {}},
      // Inside a call, or with a filter, the callback gives the text as always.
      {"$F($Body;);$Body[\"B.\"];", "(B)Bo", {}, {"2:Body", "1:F(Body)", "2:Body"}},
      {"$Other;$Body;@Body;", "o", {1}, {"2:Other", "3:Body"}},
  };
  for (const auto& c : cases) {
    Names names;
    names.values = {{"Body", "Body"}, {"Other", "o"}, {"F", "(B)"}};
    vString object(c.text);
    kdtMacro macro(object);
    // Must come before Expand, which reads the name while it runs. The expander keeps a view and
    // not a copy, so the name's characters have to last; a literal's do.
    macro.LeaveOut("Body");
    macro.Expand(&Names::Callback, &names);
    EXPECT_EQ(object.str(), c.expected) << c.text;
    EXPECT_EQ(macro.Holes(), c.holes) << c.text;
    EXPECT_EQ(names.calls, c.calls) << c.text;
  }
}

}  // namespace
