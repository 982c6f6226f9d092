// Tests of `kdt expand`: the macro examples template authors try, the meanings the command line
// gives names, and its exit statuses.
#include "template/kdtExpandCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/vTestScratch.h"

namespace {

// Runs the command in-process on string streams and compares its exit status, output and error
// text. Expand turns a list of strings into the argc and argv the command expects and gathers the
// three results in an Outcome. Most behaviour is pinned by the rows of kCommandCases, each of
// which becomes a test of its own through CommandTable. Usage errors and imports that need a real
// file have separate tests.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Takes the strings by value because argv needs writable char pointers. They point into `args`,
// which must not change before the command returns. No null pointer ends the array, so the command
// has to rely on argc alone.
Outcome Expand(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  int status = kdtExpandCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int status;
  std::string err;
};

class CommandTable : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandTable, Expands) {
  Outcome r = Expand(GetParam().args);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.err, GetParam().err);
}

// Columns in the expected errors count from 1. In "x$A[b];y" the "b" that stands where a quote is
// due is column 5, and in the unterminated "x$A[\"b" column 7 is just past the last character.
// Text ahead of the error is still expected in `out`. An unterminated call, unlike an unterminated
// filter, ends the output quietly with status 0.
const CommandCase kCommandCases[] = {
    {"ElementContent", {"--element", "Default=x", "<P>$Default;</P>"}, "<P>x</P>", 0, ""},
    {"PlainParentheses", {"a)b f(x)"}, "a)b f(x)", 0, ""},
    {"ParenthesisInArgument",
     {"--file", "A=page.html", "[$A(x)y);]"},
     "[" + std::string(std::filesystem::current_path() / "page.html") + "]",
     0,
     ""},
    {"EscapedReference", {"--set", "A=no", "\\$A;"}, "$A;", 0, ""},
    {"ContinuedLine", {"one\\\ntwo"}, "onetwo", 0, ""},
    {"Filter", {"--set", "A=abbc", "$A[\"b+\"];"}, "bb", 0, ""},
    {"FilterWithoutMatch", {"--set", "A=ac", "<$A[\"b+\"];>"}, "<>", 0, ""},
    {"SpaceAfterDollar", {"$ A;"}, "", 1, "Invalid macro at line: 1, column: 1\n"},
    {"MissingFilterQuote",
     {"--set", "A=abc", "x$A[b];y"},
     "x",
     1,
     "Invalid macro at line: 1, column: 5\n"},
    {"UnterminatedFilter",
     {"--set", "A=abc", "x$A[\"b"},
     "x",
     1,
     "Invalid macro at line: 1, column: 7\n"},
    {"BracketAfterParenthesisIsText", {"f(x)[1] g(y)[\"2\"];"}, "f(x)[1] g(y)[\"2\"];", 0, ""},
    {"UnterminatedCall", {"--set", "A=no", "x $A(1, 2"}, "x ", 0, ""},
    {"HighByte", {"caf\xE9 $A;"}, "caf", 1, "Invalid macro at line: 1, column: 4\n"},
    {"MailAddress", {"mail me@host.com"}, "mail me", 1, "Invalid macro at line: 1, column: 8\n"},
    {"EscapedAtSign", {"mail me\\@host.com"}, "mail me@host.com", 0, ""},
    {"ElementBeforeSet", {"--set", "E=set", "--element", "E=element", "$E;"}, "element", 0, ""},
    {"SetNamesAndLastWins",
     {"--set", "A=1", "--set", "B=2", "--set", "A=3", "$A;$B;$C;"},
     "32",
     0,
     ""},
    {"SetValueMayHoldEquals", {"--set", "A=x=y", "$A;"}, "x=y", 0, ""},
    {"SetIsNotACall", {"--set", "A=1", "$A();"}, "", 0, ""},
    {"FileIsNotAReference", {"--file", "FILE=a.html", "[$FILE;]"}, "[]", 0, ""},
    {"FileArgumentsTrimmed",
     {"--file", "FILE=sub/a.html", "$FILE(html, name);"},
     "sub/a.html",
     0,
     ""},
    {"FileFormatted",
     {"--file", "FILE=sub/a.html", "$FILE(html, basename);|$FILE(unix,path);"},
     "a.html|sub",
     0,
     ""},
    {"FileRelativeToCurrentDirectory",
     {"--file", "FILE=sub/a.html", "$FILE(mif, relative);"},
     "<c\\>sub<c\\>a.html",
     0,
     ""},
    {"SilentFormsRunNothing", {"--set", "A=1", "<@A;@EXECUTE(touch x);>"}, "<>", 0, ""},
    {"DoubleDashEndsOptions", {"--", "--set"}, "--set", 0, ""},
    {"NoText",
     {"--set", "A=1"},
     "",
     2,
     "usage: kdt expand [--set NAME=VALUE]... [--element NAME=CONTENT] [--file NAME=PATH]... "
     "TEXT\n"},
};

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(kdtExpandCommand, CommandTable, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& i) { return i.param.name; });

TEST(kdtExpandCommand, UsageErrors) {
  // The rows cover no arguments at all, an option with nothing after it, a binding without "=", a
  // binding with an empty name, an unknown option and a second TEXT.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"--set"},
           {"--set", "noequals", "t"},
           {"--set", "=v", "t"},
           {"--element"},
           {"--file", "F", "t"},
           {"--bogus", "t"},
           {"one", "two"},
       }) {
    Outcome r = Expand(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    // Only the usage line is searched for, since the message ahead of it differs from row to row
    // and is absent when no arguments are given.
    EXPECT_NE(r.err.find("usage: kdt expand"), std::string::npos);
  }
}

TEST(kdtExpandCommand, ImportReadsTheFile) {
  vScratchDirectory dir;
  // The CR LF must survive unchanged, and "$A;" must stay as it is although A is set: imported
  // content is not expanded again.
  std::string path = dir.write("part.html", "<b>\r\nbold</b>$A;");
  Outcome r =
      Expand({"--set", "A=no", "[$IMPORT(" + path + ");][$IMPORT(" + path + "x);][$IMPORT;]"});
  // The second import names a file that does not exist, and "$IMPORT;" is a reference, not a call.
  // Both give nothing and leave the status at 0.
  EXPECT_EQ(r.out, "[<b>\r\nbold</b>$A;][][]");
  EXPECT_EQ(r.status, 0);
}

// "$A(x)y);" passes the single argument "x)y": here the name of the file to import.
TEST(kdtExpandCommand, ParenthesisStaysInTheArgument) {
  vScratchDirectory dir;
  std::string path = dir.write("x)y", "content");
  Outcome r = Expand({"<$IMPORT(" + dir.path() + "/x)y);>"});
  // If the call ended at the first ")", the path would stop at "x" and "y);" would be left over as
  // text.
  EXPECT_EQ(r.out, "<content>");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
