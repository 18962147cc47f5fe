// Click states under the press guard, headless: frames at 60 a second of the
// frame clock, so the double-click time is 30 frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/toolkit/context.h"
#include "ui/toolkit/press_guard.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

const ImVec2 at(20, 20);
const ImVec2 spot(40, 30);  // on the button, whatever its label

// A button in a card, and the frames and presses of a test.
struct Scene {
  // One frame: the button, or what a closing dialog leaves there (another
  // button), with a card around it all.
  void frame() {
    hl.BeginFrame();
    SetCursor(at);
    ClickArea(card, [&] {
      if (covered)
        Button(behind, "Behind the dialog", ButtonStyle{});
      else
        Button(btn, btn.Armed() ? "Confirm Delete?" : label, ButtonStyle{});
    });
    hl.EndFrame();
  }
  // Frames for this many seconds of the frame clock.
  void pass(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  void press(ImVec2 p) {
    hl.MoveMouse(p.x, p.y);
    hl.MouseButton(true);
    frame();
  }
  void release() {
    hl.MouseButton(false);
    frame();
  }
  // A press and release at p: two frames.
  void click(ImVec2 p) {
    press(p);
    release();
  }
  int clicks(Clickable& c) {
    int n = 0;
    while (c.Clicked()) ++n;
    return n;
  }

  Headless hl{400, 200};
  Clickable btn, behind, card;
  std::string label = "Delete";
  bool covered = false;
};

TEST(Clickable, TheSecondPressOfADoubleClickThatChangedWhatLayUnderItIsDropped) {
  struct Case {
    std::string name;
    std::function<void(Scene&)> between;  // after the first click
    double gap;                           // seconds from that click to the next press
    ImVec2 second;
    int buttonClicks, behindClicks;
  };
  const Case cases[] = {
      {"nothing changed: two clicks", [](Scene&) {}, 0.1, spot, 2, 0},
      {"the route changed", [](Scene&) { ChangedUnderPointer(); }, 0.1, spot, 1, 0},
      {"the route changed, then the double-click time passed",
       [](Scene&) { ChangedUnderPointer(); }, 0.5, spot, 2, 0},
      {"the route changed, and the press aims elsewhere on the button",
       [](Scene&) { ChangedUnderPointer(); }, 0.1, ImVec2(60, 30), 2, 0},
      {"the dialog closed onto another button", [](Scene& t) { t.covered = true; }, 0.1, spot, 1,
       0},
      {"and later that button takes its click", [](Scene& t) { t.covered = true; }, 0.5, spot, 1,
       1},
      {"the button shows another label", [](Scene& t) { t.label = "Creating..."; }, 0.1, spot, 1,
       0},
      {"a key typed between",
       [](Scene& t) {
         ChangedUnderPointer();
         t.hl.Key(KeyEvent{"A", {}});
       },
       0.1, spot, 2, 0},
  };
  for (const Case& c : cases) {
    Scene t;
    t.frame();
    t.click(spot);
    c.between(t);
    t.pass(c.gap - 2.0 / 60);
    t.click(c.second);
    t.frame();
    EXPECT_EQ(t.clicks(t.btn), c.buttonClicks) << c.name;
    EXPECT_EQ(t.clicks(t.behind), c.behindClicks) << c.name;
    // A press the button dropped stays its own: the card around takes none.
    EXPECT_EQ(t.clicks(t.card), 0) << c.name;
  }
}

TEST(Clickable, AnArmedConfirmationTakesNoPressUntilTheDoubleClickTimeHasPassed) {
  struct Case {
    double after;  // seconds from arming to the press
    ImVec2 where;
    bool confirms;
  };
  // Elsewhere on the wider armed button too: arming holds every press.
  const Case cases[] = {
      {0.1, spot, false},
      {0.1, ImVec2(90, 30), false},
      {0.45, ImVec2(90, 30), false},
      {0.5, ImVec2(90, 30), true},
      {0.6, spot, true},
  };
  for (const Case& c : cases) {
    Scene t;
    t.frame();
    t.click(spot);
    ASSERT_EQ(t.clicks(t.btn), 1);
    t.btn.Arm();
    EXPECT_TRUE(t.btn.Inert());
    t.pass(c.after);
    EXPECT_EQ(t.btn.Inert(), c.after < DoubleClickSeconds) << c.after;
    t.click(c.where);
    t.frame();
    EXPECT_EQ(t.clicks(t.btn), c.confirms ? 1 : 0) << c.after << " at " << c.where.x;
  }
}

TEST(Clickable, APressHeldWhileArmedOrWhileThingsChangedNeverClicks) {
  const std::function<void(Scene&)> during[] = {
      [](Scene& t) { t.btn.Arm(); },
      [](Scene&) { ChangedUnderPointer(); },
  };
  for (const auto& d : during) {
    Scene t;
    t.frame();
    t.press(spot);
    t.frame();
    d(t);
    t.pass(1);  // held for longer than the double-click time
    t.release();
    t.frame();
    EXPECT_EQ(t.clicks(t.btn), 0);
    // The next press is a click of its own.
    t.click(spot);
    t.frame();
    EXPECT_EQ(t.clicks(t.btn), 1);
  }
}

TEST(Clickable, ArmingDropsWaitingClicksAndACommandIsNoDoubleClick) {
  Scene t;
  t.frame();
  t.btn.Click();
  t.btn.Click();
  t.btn.Arm();
  EXPECT_FALSE(t.btn.Clicked());
  // Automation confirms at once: a command is no double-click.
  t.btn.Click();
  EXPECT_TRUE(t.btn.Inert());
  EXPECT_TRUE(t.btn.Clicked());
  t.btn.Disarm();
  EXPECT_FALSE(t.btn.Armed());
  EXPECT_FALSE(t.btn.Inert());
}

TEST(Clickable, EveryPressThatEndsIsCounted) {
  Scene t;
  t.frame();
  t.click(spot);
  ChangedUnderPointer();
  t.click(spot);
  t.click(ImVec2(300, 150));  // on nothing
  EXPECT_EQ(Presses().PressesEnded(), 3);
  EXPECT_EQ(Presses().PressesDropped(), 1);
}

}  // namespace
}  // namespace zelmora::ui::toolkit
