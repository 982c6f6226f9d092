// A page's body in chunks and a page in pieces: the text is the text appended, in order.
#include "passes/framePageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts of every size around the chunks' room, so that some fill a chunk exactly, some start
// the next and some are larger than any chunk; then again into the room the first page left.
TEST(framePageBody, HoldsWhatWasAppendedAcrossChunksAndPages) {
  const std::size_t sizes[] = {1, 100, 64 * 1024 - 101, 1, 64 * 1024, 3, 5 * 1024 * 1024, 7, 0};
  framePageBody body;
  for (int page = 0; page < 2; ++page) {
    std::string expected;
    char fill = 'a';
    for (std::size_t size : sizes) {
      const std::string text(size, fill++);
      body += text;
      expected += text;
    }
    framePageText pieces;
    body.AddTo(pieces);
    EXPECT_EQ(pieces.size(), expected.size());
    ASSERT_EQ(pieces.str().str(), expected) << "page " << page;
    ASSERT_EQ(body.str().str(), expected) << "page " << page;
    body.clear();
    EXPECT_EQ(body.str().str(), "");
  }
}

}  // namespace
