/*
 * Checks the debug store. Nothing is kept until Enable. After Enable, Log and Logf fill a ring of
 * the last 200 events, and SetState and SetTree publish what GetState and GetTree return.
 * ResetForTest runs before and after each test, so every test starts switched off and empty.
 */
#include "ui/debug/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForTest(); }
  void TearDown() override { ResetForTest(); }
};

TEST_F(StoreTest, KeepsNothingWhileSwitchedOff) {
  Log("app", "init", "x");
  Logf("app", "init", "%d", 1);
  State s;
  s.Route = "dashboard";
  SetState(s);
  SetTree({TreeNode{"app", "", {}, {}}});
  EXPECT_TRUE(GetEvents().empty());
  EXPECT_EQ(GetState().Route, "");
  EXPECT_TRUE(GetTree().empty());

  // The same calls after Enable are now kept, and one Log gives one event.
  Enable();
  Log("app", "init", "x");
  SetState(s);
  SetTree({TreeNode{"app", "", {}, {}}});
  EXPECT_EQ(GetEvents().size(), 1u);
  EXPECT_EQ(GetState().Route, "dashboard");
  ASSERT_EQ(GetTree().size(), 1u);
  EXPECT_EQ(GetTree()[0].Type, "app");
}

TEST_F(StoreTest, RingKeepsTheLastTwoHundredOldestFirst) {
  struct Case {
    int logged;
    size_t kept;
    int first;
  };
  // Each case gives the calls logged, the events kept and the first detail kept: 450 logged keeps
  // 200, starting at 450 - 200 = 250.
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{199, 199, 0}, Case{200, 200, 0},
                       Case{201, 200, 1}, Case{450, 200, 250}}) {
    // Reset per case, since the ring would otherwise still hold the previous case's events.
    ResetForTest();
    Enable();
    for (int i = 0; i < c.logged; ++i) Log("src", "act", std::to_string(i));
    const auto events = GetEvents();
    ASSERT_EQ(events.size(), c.kept) << c.logged << " logged";
    for (size_t i = 0; i < events.size(); ++i)
      ASSERT_EQ(events[i].Detail, std::to_string(c.first + static_cast<int>(i)))
          << c.logged << " logged, index " << i;
  }
}

TEST_F(StoreTest, EventsCarryTimeOfDayAndFormattedDetail) {
  Enable();
  Logf("vault", "loaded", "count=%d sealed=%v path=%q %-4s|", 3, true, "a b", "x");
  const auto events = GetEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Source, "vault");
  EXPECT_EQ(events[0].Action, "loaded");
  // %v of true prints true, %q quotes "a b", and %-4s pads "x" on the right to four characters
  // before the bar.
  EXPECT_EQ(events[0].Detail, "count=3 sealed=true path=\"a b\" x   |");
  EXPECT_THAT(events[0].Time,
              ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9][0-9][0-9]"));
}

TEST_F(StoreTest, PublishedStateIsCopiedWhole) {
  Enable();
  State s;
  s.Route = "admin";
  s.Sidebar = -1;
  s.Screen = {{"count", int64_t{4}}, {"profile", true}, {"profile_user", std::string("ann")}};
  SetState(s);
  const State got = GetState();
  EXPECT_EQ(got.Route, "admin");
  EXPECT_EQ(got.Sidebar, -1);
  EXPECT_EQ(got.Screen, s.Screen);
}

}  // namespace
}  // namespace zelmora::ui::debug
