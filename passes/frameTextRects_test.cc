// Body, frame and other-page text rectangles.
#include "passes/frameTextRects.h"

#include <gtest/gtest.h>

namespace {

// Checks that rectangles are found by where they were noted and that pages take precedence over
// frames. The value only has to differ from frameValueBodyPage.
constexpr int kMasterPage = 57;

TEST(frameTextRects, BodyFrameAndOtherPages) {
  frameTextRects rects;
  rects.Note(frameStatementPage, frameValueBodyPage, 10, 0);
  rects.Note(frameStatementPage, kMasterPage, 20, 0);
  rects.Note(frameStatementAFrames, 0, 30, 7);
  rects.Note(frameStatementAFrames, 0, 30, 8);   // the first frame keeps the rectangle
  rects.Note(frameStatementTextFlow, 0, 40, 9);  // not recorded outside Pages and AFrames
  // No frame has this number, so it shows that lookups ending in body or nowhere leave the output
  // untouched.
  int frame = -1;
  EXPECT_EQ(rects.Locate(10, &frame), frameTextRects::Place::kBody);
  EXPECT_EQ(rects.Locate(20, &frame), frameTextRects::Place::kNone);
  EXPECT_EQ(rects.Locate(40, &frame), frameTextRects::Place::kNone);
  EXPECT_EQ(frame, -1);
  EXPECT_EQ(rects.Locate(30, &frame), frameTextRects::Place::kFrame);
  EXPECT_EQ(frame, 7);
}

TEST(frameTextRects, BodyWinsOverFrameAndOtherPageOverFrame) {
  frameTextRects rects;
  // The frame is noted before the page both times, so the result comes from the lookup order and
  // not from which call came first.
  rects.Note(frameStatementAFrames, 0, 5, 3);
  rects.Note(frameStatementPage, frameValueBodyPage, 5, 0);
  rects.Note(frameStatementAFrames, 0, 6, 3);
  rects.Note(frameStatementPage, kMasterPage, 6, 0);
  int frame = -1;
  EXPECT_EQ(rects.Locate(5, &frame), frameTextRects::Place::kBody);
  EXPECT_EQ(rects.Locate(6, &frame), frameTextRects::Place::kNone);
}

}  // namespace
