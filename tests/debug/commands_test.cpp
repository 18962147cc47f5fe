#include "ui/debug/commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

using namespace std::chrono_literals;

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForTest();
    Enable();
  }
  void TearDown() override { ResetForTest(); }
};

// Polls until cond holds; false after a generous limit so a fault fails
// instead of hanging.
template <class F>
bool eventually(F cond) {
  for (int i = 0; i < 2000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return cond();
}

TEST_F(CommandsTest, WakeHookLetsTheUIThreadAnswer) {
  std::atomic<int> wakes{0};
  // The hook drains the queue at once, as a frame started by it would.
  SetInvalidate([&] {
    ++wakes;
    while (auto cmd = NextCommand()) cmd->Answer("ok: " + cmd->Action + " " + cmd->Params["route"]);
  });
  EXPECT_EQ(SendCommand("navigate", {{"route", "kanban"}}), "ok: navigate kanban");
  EXPECT_EQ(wakes.load(), 1);
}

TEST_F(CommandsTest, UnansweredCommandTimesOutAndIsStillDelivered) {
  SetCommandWaitForTest(20ms);
  EXPECT_EQ(SendCommand("click", {{"target", "tab:1"}}), TimeoutAnswer);
  auto late = NextCommand();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->Action, "click");
  EXPECT_EQ(late->Params.at("target"), "tab:1");
  // Answering after the wait never blocks; a second answer finds the slot full.
  late->Answer("ok: switched to tab 1");
  EXPECT_FALSE(late->Result->Send("again"));
  EXPECT_FALSE(NextCommand());
}

TEST_F(CommandsTest, NoCommandIsHandedOutWhileSwitchedOff) {
  ResetForTest();
  std::string answer;
  std::thread sender([&] { answer = SendCommand("navigate", {{"route", "ai"}}); });
  ASSERT_TRUE(eventually([] { return QueuedCommandsForTest() == 1; }));
  EXPECT_FALSE(NextCommand());
  Enable();
  auto cmd = NextCommand();
  ASSERT_TRUE(cmd);
  cmd->Answer("ok: navigated to ai");
  sender.join();
  EXPECT_EQ(answer, "ok: navigated to ai");
}

}  // namespace
}  // namespace zelmora::ui::debug
