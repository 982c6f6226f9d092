// Program start: command-line words and the failed flag.
#include "support/vRunProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/vFileSystem.h"
#include "tests/support/vTestScratch.h"

namespace {

// Checks how a command line becomes words, and then what starting a program reports and which
// program is chosen. The splitting test only compares word lists; the others start real programs
// and look for a marker file as proof that they ran. They wait for the program to end, since the
// marker could otherwise be looked for too early.
TEST(vRunProgramTest, SplitsLikeThePlatformCommandLine) {
  using Words = std::vector<std::string>;
  // The literals double each backslash. The row with three has a\\\"b as its text: 3 / 2 gives one
  // backslash, and the odd one left makes the quote literal.
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"frame", {"frame"}},
      {"  convert\tC:\\docs\\a.gif  out.gif ", {"convert", "C:\\docs\\a.gif", "out.gif"}},
      {"tool \"C:\\My Docs\\a b.mif\" x", {"tool", "C:\\My Docs\\a b.mif", "x"}},
      {"a \"\" b", {"a", "", "b"}},
      {"say \"he said \"\"hi\"\"\"", {"say", "he said \"hi\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},    // 2 backslashes + quote: one backslash, quote opens
      {"a\\\"b", {"a\"b"}},            // 1 backslash + quote: a literal quote
      {"a\\\\\\\"b", {"a\\\"b"}},      // 3 backslashes + quote
      {"dir\\sub\\", {"dir\\sub\\"}},  // trailing backslashes stay
      {"x;rm -rf /;$(id)", {"x;rm", "-rf", "/;$(id)"}},  // no shell meaning
      {"\"unterminated arg", {"unterminated arg"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(vSplitCommandLine(c.line), c.words) << c.line;
}

TEST(vRunProgramTest, FailedFlag) {
  vScratchDirectory dir;
  std::string marker = dir / "made";
  // The result is a failed flag, so false means that the program was started.
  EXPECT_FALSE(vRunProgram(vString("touch \"" + marker + "\""), true));
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_TRUE(vRunProgram("docweave-no-such-program-xyz --help", true));
  EXPECT_TRUE(vRunProgram("", false));
  // Shell syntax is not interpreted: this runs "true" with two odd arguments.
  std::string other = dir / "injected";
  EXPECT_FALSE(vRunProgram(vString("true ; touch " + other), true));
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(vRunProgramTest, BareNameFoundBesideTheRunningProgram) {
  vScratchDirectory dir;
  std::string marker = dir / "ran";
  // The process id keeps test runs at the same time from using each other's file.
  std::string name = "docweave-beside-" + std::to_string(::getpid());
  std::string program = vFileSystem::executableDirectory() + "/" + name;
  {
    // The stream closes at the end of this block, so the script is complete on disk before it is
    // started.
    std::ofstream out(program);
    out << "#!/bin/sh\ntouch \"$1\"\n";
  }
  ::chmod(program.c_str(), 0700);
  bool failed = vRunProgram(vString(name + " " + marker), true);
  // Removed before the checks, so the script does not stay beside the test program when one fails.
  std::filesystem::remove(program);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
