// The message interface: the console sink's streams and replacing the current sink.
#include "support/vMessageSink.h"

#include <gtest/gtest.h>

#include "tests/support/vMessageCapture.h"

namespace {

// Checks which standard stream the console sink uses for each kind of message, and how captures
// replace the current sink. Captures nest by scope: each takes over when built and hands back to
// the one before when it ends.
TEST(vMessageSinkTest, ConsoleSendsErrorsToStandardError) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  vConsoleMessages console;
  console.show(vMessageKind::kStatus, "Processing External Files ...");
  console.show(vMessageKind::kError, "No such template");
  console.show(vMessageKind::kInfo, "HTML conversion complete.");
  // A fatal message goes to standard output with the status lines; of the four kinds here only
  // kError reaches standard error.
  console.show(vMessageKind::kFatal, "bye");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No such template\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Processing External Files ...\nHTML conversion complete.\nbye\n");
}

TEST(vMessageSinkTest, CaptureNestsAndPutsThePreviousSinkBack) {
  vMessageSink* console = &vMessageSink::current();
  {
    vMessageCapture outer;
    vMessageSink::info("one");
    {
      vMessageCapture inner;
      EXPECT_EQ(&vMessageSink::current(), &inner);
      vMessageSink::error("two");
      // ASSERT rather than EXPECT, so an empty list ends the test before it is indexed.
      ASSERT_EQ(inner.messages().size(), 1u);
      EXPECT_EQ(inner.messages()[0], std::make_pair(vMessageKind::kError, std::string("two")));
    }
    EXPECT_EQ(&vMessageSink::current(), &outer);
    vMessageSink::status("three");
    ASSERT_EQ(outer.messages().size(), 2u);
    EXPECT_EQ(outer.messages()[0], std::make_pair(vMessageKind::kInfo, std::string("one")));
    EXPECT_EQ(outer.messages()[1], std::make_pair(vMessageKind::kStatus, std::string("three")));
  }
  EXPECT_EQ(&vMessageSink::current(), console);
  vMessageCapture capture;
  // Installing null brings back the console, and install() returns the sink it replaced.
  EXPECT_EQ(vMessageSink::install(nullptr), &capture);
  EXPECT_EQ(&vMessageSink::current(), console);
  vMessageSink::install(&capture);
}

}  // namespace
