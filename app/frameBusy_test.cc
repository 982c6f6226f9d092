// The busy counter nests the wait cursor.
#include "app/frameBusy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class frameBusyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(frameBusy::Count(), 0);
    previous_ = frameBusy::SetCursorTarget([this](bool wait) { cursor_.push_back(wait); });
  }
  void TearDown() override { frameBusy::SetCursorTarget(previous_); }

  std::vector<bool> cursor_;  // every cursor change, true for the wait cursor
  frameBusy::CursorTarget previous_;
};

TEST_F(frameBusyTest, NestedPairsShowOneWaitCursor) {
  frameBusy::On();
  frameBusy::On();
  frameBusy::Off();
  EXPECT_EQ(cursor_, std::vector<bool>{true}) << "the inner off keeps the wait cursor";
  EXPECT_EQ(frameBusy::Count(), 1);
  frameBusy::Off();
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
  EXPECT_EQ(frameBusy::Count(), 0);
}

TEST_F(frameBusyTest, AnUnmatchedOffSetsTheArrowAndTheNextOnWaitsAgain) {
  frameBusy::Off();
  EXPECT_EQ(frameBusy::Count(), -1);
  frameBusy::On();  // back to 0: no wait cursor, the counter is signed and not clamped
  frameBusy::On();
  EXPECT_EQ(cursor_, (std::vector<bool>{false, true}));
  frameBusy::Off();
}

TEST_F(frameBusyTest, ScopeIsOnePair) {
  {
    frameBusyScope busy;
    EXPECT_EQ(frameBusy::Count(), 1);
  }
  EXPECT_EQ(frameBusy::Count(), 0);
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
}

}  // namespace
