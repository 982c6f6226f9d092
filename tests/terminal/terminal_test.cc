// `docweave convert` on a terminal: progress texts appear on standard error while it works (on
// a file they do not: the golden cases compare an empty standard error).
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
const fs::path kTemplateTool = fs::path(DOCWEAVE_BINARY_DIR) / "bin/kdt";
const fs::path kTemplateSource =
    fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/templates/basic.kdts";

// Runs the converter in a child on a pseudo-terminal, collects all it writes there until the
// terminal closes, then checks the exit status and the collected text.
TEST(TerminalProgress, StatusTextsGoToATerminal) {
  const fs::path scratch = fs::path(DOCWEAVE_BINARY_DIR) / "terminal-scratch";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "profile");
  const fs::path templateFile = scratch / "basic.kdt";
  ASSERT_EQ(testrun::run({kTemplateTool.string(), "build", kTemplateSource.string(), "-o",
                          templateFile.string()},
                         scratch, scratch, {})
                .status,
            0);
  // The paragraph line names text rectangle 1, the one the body page declares, so the two IDs must
  // stay equal.
  ASSERT_TRUE(testrun::writeFile(scratch / "doc.mif",
                                 "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 1>>>\n"
                                 "<TextFlow <Para <ParaLine <TextRectID 1> <String `x'>>>>\n"));

  int terminal = -1;
  // The child gets the new terminal as its standard streams; the parent reads the other end
  // through `terminal`.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard error stays on the terminal; the result line goes elsewhere.
    if (!freopen("/dev/null", "w", stdout) || chdir(scratch.c_str()) != 0) _exit(127);
    setenv("KORVANE_PROFILE_DIR", (scratch / "profile").c_str(), 1);
    unsetenv("VLOG");
    // The alarm outlasts execl, so a hung converter is killed, which also ends the parent's read
    // loop.
    alarm(testrun::kTimeLimitSeconds);
    execl(kConverter.c_str(), kConverter.c_str(), "convert", "--template", templateFile.c_str(),
          "doc.mif", static_cast<char*>(nullptr));
    // Reached only when execl fails; status 127 then fails the exit check below.
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  // Read to the end before waitpid: a child blocked on a full terminal buffer would never exit by
  // itself.
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0) {
      seen.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed the terminal
    }
  }
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  // Searching for substrings keeps the checks independent of the line ends the terminal writes.
  EXPECT_NE(seen.find("Translating \"doc.mif\" ..."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Generating NewFile: doc.htm"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("HTML conversion complete."), std::string::npos) << "that is standard output";
  // After a failure the folder stays for inspection; the next run clears it at its start.
  if (!HasFailure()) fs::remove_all(scratch);
}

}  // namespace
