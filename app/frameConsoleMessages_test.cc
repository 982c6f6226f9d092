// The command line's message sink: which stream each kind of message reaches.
#include "app/frameConsoleMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The bytes written to a temporary stream.
std::string contents(std::FILE* stream) {
  // The stream was just written, so it has to be repositioned before it is read; rewinding does
  // that and makes the result cover the whole output from the first byte.
  std::rewind(stream);
  std::string text;
  // `c` is an int so that EOF stays distinct from the byte 0xFF.
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A fresh pair for each run, so that what one pass of the loop writes cannot show up in the next.
struct Streams {
  Streams() : out(std::tmpfile()), err(std::tmpfile()) {}
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
  }
  std::FILE* out;
  std::FILE* err;
};

// The second status text is empty and must leave no blank line, even when progress is on.
void showAll(frameConsoleMessages& sink) {
  sink.show(vMessageKind::kStatus, "Translating chap1.mif");
  sink.show(vMessageKind::kStatus, "");
  sink.show(vMessageKind::kError, "Cannot process files of type `ascii'.\n");
  sink.show(vMessageKind::kInfo, "HTML conversion complete.");
  sink.show(vMessageKind::kFatal, "Sorry, a fatal error occured.  Exiting...");
}

TEST(frameConsoleMessagesTest, ProgressOnlyWhenWatched) {
  for (bool progress : {false, true}) {
    Streams streams;
    frameConsoleMessages sink(streams.out, streams.err, progress);
    showAll(sink);
    EXPECT_EQ(contents(streams.out),
              "HTML conversion complete.\nSorry, a fatal error occured.  Exiting...\n");
    EXPECT_EQ(contents(streams.err), std::string(progress ? "Translating chap1.mif\n" : "") +
                                         "Cannot process files of type `ascii'.\n")
        << "a text that ends with a line feed gets no second one";
  }
}

}  // namespace
