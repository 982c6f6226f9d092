// Trace log sink selection, category filtering, the discarding error log and assertion exit.
#include "support/vLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/vString.h"

namespace {

// Drives the process-wide trace log through its sinks and filter by setting environment variables,
// calling vLogRestart and comparing what reaches a file or standard output. The log's state is
// shared by the whole process, so the fixture records the variables when it is built and restores
// them, and the sink, after each test. Behaviour that ends a process, such as the assertion exit
// and the log's destructor, is exercised in a child process.
std::optional<std::string> getEnv(const char* name) {
  const char* v = std::getenv(name);
  // The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
  // An unset variable stays distinct from an empty one.
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void putEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test chooses its own VLOG / VLOG_REGEXP; the process's own setting is restored after.
class vLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run in parallel out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("vlog_test_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    putEnv("VLOG", vlog_);
    putEnv("VLOG_REGEXP", regexp_);
    putEnv("VLOG_TEST_DIR", testDir_);
    // Restarting closes any log file the test left open, so this comes before its directory is
    // removed.
    vLogRestart(vlog_ ? vlog_->c_str() : nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Runs `body` with VLOG=stdout and returns what reached standard output.
  template <typename F>
  std::string captureStdout(F body) {
    // The restart also drops buffered text and clears the last category decision, so each capture
    // starts from the same state.
    vLogRestart("stdout");
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
  }

  std::filesystem::path dir_;
  std::optional<std::string> vlog_ = getEnv("VLOG");
  std::optional<std::string> regexp_ = getEnv("VLOG_REGEXP");
  std::optional<std::string> testDir_ = getEnv("VLOG_TEST_DIR");
};

TEST_F(vLogTest, UnsetWritesNothingAnywhere) {
  // With no sink the log is bad and vLogCategory returns before it looks at the pattern, so a
  // matching pattern must make no difference.
  for (const char* regexp : {static_cast<const char*>(nullptr), "frame"}) {
    putEnv("VLOG_REGEXP", regexp ? std::optional<std::string>(regexp) : std::nullopt);
    vLogRestart(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(vLog.bad());
    vLog << "plain" << 42 << std::endl;
    vLogCategory("frameCommand") << "categorised" << std::endl;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST_F(vLogTest, DeliversOnFlushOnly) {
  auto file = dir_ / "trace.log";
  vLogRestart(file.c_str());
  vLog << "held";
  // The four characters are still in the log's 1024-byte buffer, so the file is empty until
  // std::endl flushes.
  EXPECT_EQ(readFile(file), "");
  vLog << " then " << 7 << ' ' << 2.5 << std::endl;
  EXPECT_EQ(readFile(file), "held then 7 2.5\n");
}

TEST_F(vLogTest, FullBufferIsDelivered) {
  // 5000 characters overflow the 1024-byte buffer four times, which delivers 4096, and the final
  // flush delivers the other 904.
  std::string big(5000, 'x');
  std::string out = captureStdout([&] {
    vLog << big;
    vLog.flush();
  });
  EXPECT_EQ(out, big);
}

TEST_F(vLogTest, CategoryFilter) {
  struct Case {
    std::optional<std::string> regexp;
    std::string expected;
  };
  // The pattern is searched for anywhere in the category, so "Comm" is enough. An unset variable
  // suppresses categorised output altogether.
  const Case cases[] = {
      {std::nullopt, ""},
      {"frameCommand", "***Filtering on \"frameCommand\"***\nOpening file a.fm.\n"},
      {"Comm", "***Filtering on \"frameCommand\"***\nOpening file a.fm.\n"},
      {"xyz|Com+and", "***Filtering on \"frameCommand\"***\nOpening file a.fm.\n"},
      {"vFileTrans", ""},
      {"[", ""},  // invalid: matches nothing
  };
  for (const Case& c : cases) {
    putEnv("VLOG_REGEXP", c.regexp);
    std::string out = captureStdout([] {
      vString name("a.fm");
      vLogCategory("frameCommand") << "Opening file " << name << "." << std::endl;
    });
    EXPECT_EQ(out, c.expected) << c.regexp.value_or("(unset)");
    // The overloads for the other string types decide alike.
    out = captureStdout([] {
      vLogCategory(vString("frameCommand")) << "Opening file a.fm." << std::endl;
      vLogCategory(std::string("frameCommand")) << "Opening file a.fm." << std::endl;
    });
    // Each matching call announces its category again, even when it is the same as before, so the
    // two calls give the full expected text twice.
    EXPECT_EQ(out, c.expected + c.expected) << c.regexp.value_or("(unset)");
  }
}

TEST_F(vLogTest, UncategorisedFollowsLastDecision) {
  // The filter is applied when the buffer is delivered, not when text is written. Each line
  // therefore ends with std::endl, so that it is judged by the decision in force before the next
  // category is announced.
  putEnv("VLOG_REGEXP", "frame");
  std::string out = captureStdout([] {
    vLog << "before any category" << std::endl;
    vLogCategory("vFileTrans") << "dropped" << std::endl;
    vLog << "dropped too" << std::endl;
    vLogCategory("frameCommand") << "kept" << std::endl;
    vLog << "kept too" << std::endl;
  });
  EXPECT_EQ(out, "before any category\n***Filtering on \"frameCommand\"***\nkept\nkept too\n");
}

TEST_F(vLogTest, ErrorLogDiscardsEverything) {
  testing::internal::CaptureStdout();
  vLogRestart("stdout");
  EXPECT_TRUE(vErrorLog.bad());
  vErrorLog << "ERROR: " << 12 << ": Expected t_MIFSTRING" << std::endl;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(vLogTest, FileSinkAppendsAcrossRuns) {
  auto file = dir_ / "trace.log";
  for (int run = 0; run < 2; ++run) {
    // The second restart closes the file and opens it again for appending, so the first run's line
    // survives.
    vLogRestart(file.c_str());
    EXPECT_TRUE(vLog.good());
    vLog << "run " << run << std::endl;
  }
  EXPECT_EQ(readFile(file), "run 0\nrun 1\n");
}

TEST_F(vLogTest, FileNamedThroughEnvironmentReferences) {
  setenv("VLOG_TEST_DIR", dir_.c_str(), 1);
  // Both reference styles, and the backslash, must resolve to the same file. The text logged is
  // the unexpanded name, which tells the two lines apart.
  for (const char* name : {"$VLOG_TEST_DIR/trace.log", "%VLOG_TEST_DIR%\\trace.log"}) {
    vLogRestart(name);
    vLog << name << std::endl;
  }
  EXPECT_EQ(readFile(dir_ / "trace.log"), "$VLOG_TEST_DIR/trace.log\n%VLOG_TEST_DIR%\\trace.log\n");
}

TEST_F(vLogTest, OtherCaseOfStdoutIsAFileName) {
  auto cwd = std::filesystem::current_path();
  // A relative log name is resolved against the current directory, so the test moves into its
  // scratch directory first.
  std::filesystem::current_path(dir_);
  std::string out = captureStdout([] {
    // This replaces the stdout sink that captureStdout has just chosen.
    vLogRestart("STDOUT");
    vLog << "to a file" << std::endl;
  });
  vLogRestart(nullptr);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(out, "");
  EXPECT_EQ(readFile(dir_ / "STDOUT"), "to a file\n");
}

TEST_F(vLogTest, UnopenableFileLosesOutputSilently) {
  vLogRestart((dir_ / "missing" / "trace.log").c_str());
  // The file sink counts as chosen even when its file could not be opened, so the stream stays
  // good and delivery drops the text.
  EXPECT_TRUE(vLog.good());
  testing::internal::CaptureStdout();
  vLog << "lost" << std::endl;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(vLogTest, AssertFailedExitsWithMinusOne) {
  // An exit status keeps only its low eight bits, so -1 is seen as 255. The empty pattern puts no
  // condition on standard error.
  EXPECT_EXIT(vAssertFailed("scanInProgress==FALSE", "frameMifPrep", 12),
              testing::ExitedWithCode(255), "");
}

// Runs `body` in a child process whose standard output is returned, exit handlers included.
template <typename F>
std::string childStdout(F body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  // Text still buffered in stdout would be inherited by the child and written a second time.
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    body();
    // std::exit runs static destructors, among them the one of vLog that writes the closing
    // newline.
    std::exit(0);
  }
  // The parent must give up its write end, or the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST_F(vLogTest, StdoutModeEndsWithAnEmptyLineAtExit) {
  std::string out = childStdout([] {
    vLogRestart("stdout");
    vLog << "last line" << std::endl;
  });
  // The first newline is from std::endl, the second from the log's destructor.
  EXPECT_EQ(out, "last line\n\n");
}

}  // namespace
