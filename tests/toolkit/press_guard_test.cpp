/*
 * Checks PressGuard, which answers for each press whether it counts, and drops a quick second
 * press at the same aim once something has changed under it. Each case plays presses, changes,
 * Shown calls and Interrupt calls into a fresh guard. It then compares each Take answer, and the
 * final PressesDropped count, with what the steps expect. In these cases the window ends half a
 * second after the last taken press, and a press counts as the same spot within 6 pixels.
 */
#include "ui/toolkit/press_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::ui::toolkit {
namespace {

// A press at {104, 104} is 4 off on each axis and is dropped, while one at {107, 100} is 7 off and
// is taken.
constexpr float slop = 6;
// Ids of two click states, where behind plays the card around the button.
constexpr unsigned button = 1, behind = 2;
const uint64_t label = FaceOf("Create"), busy = FaceOf("...");

// One thing that happens to the guard: a press with the answer it must get,
// a change under the pointer, a click state shown, or input between.
struct Step {
  // Taken is the answer Take must give, and Inert is passed to Take as it is.
  enum Kind { Press, Change, Show, Interrupt } What = Press;
  double T = 0;
  ImVec2 Pos{100, 100};
  unsigned Target = button;
  uint64_t Face = label;
  bool Taken = true;
  bool Inert = false;
};

Step press(double t, bool taken, unsigned target = button, ImVec2 pos = {100, 100},
           uint64_t face = label) {
  // Inert is left false here; the one inert press in the cases is built by hand.
  return {Step::Press, t, pos, target, face, taken};
}
Step change(double t) {
  return {Step::Change, t};
}

TEST(PressGuard, DropsTheSecondPressOfADoubleClickThatChangedWhatLayUnderIt) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a double-click that changed nothing is two clicks", {press(0, true), press(0.12, true)}},
      {"after a change, the second press is dropped",
       {press(0, true), change(0.01), press(0.12, false)}},
      {"and a third one too, measured from the press that changed things",
       {press(0, true), change(0.01), press(0.12, false), press(0.24, false), press(0.49, false),
        press(0.5, true)}},
      {"a press after the double-click time is taken",
       {press(0, true), change(0.01), press(0.5, true)}},
      {"a press farther than the slop is a new aim",
       {press(0, true), change(0.01), press(0.12, true, button, {107, 100})}},
      {"within the slop it is the same spot",
       {press(0, true), change(0.01), press(0.12, false, button, {104, 104})}},
      {"another click state under the pointer was not aimed at",
       {press(0, true), press(0.12, false, behind)}},
      {"nor the same one showing another label",
       {press(0, true), press(0.12, false, button, {100, 100}, busy)}},
      {"nor one whose label changed and changed back",
       {press(0, true),
        {Step::Show, 0.05, {}, button, busy},
        {Step::Show, 0.1, {}, button, label},
        press(0.12, false)}},
      {"another click state changing its label changes nothing here",
       {press(0, true), {Step::Show, 0.05, {}, behind, busy}, press(0.12, true)}},
      {"a key between makes two aims",
       {press(0, true), change(0.01), {Step::Interrupt}, press(0.12, true)}},
      {"a change with no press before it drops nothing", {change(0), press(0.1, true)}},
      {"an inert click state refuses the press, which then counts for nothing",
       {press(0, true),
        {Step::Press, 0.12, {100, 100}, button, label, false, true},
        press(0.24, true)}},
      {"the change after a taken second press counts from it",
       {press(0, true), press(0.3, true), change(0.31), press(0.7, false), press(0.8, true)}},
  };
  for (const Case& c : cases) {
    PressGuard g;
    // Each step expected to be refused adds one, the inert refusal included, so PressesDropped
    // counts every refused press.
    long wantDropped = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      switch (s.What) {
        case Step::Press:
          EXPECT_EQ(g.Take({s.T, s.Pos, s.Target, s.Face}, slop, s.Inert), s.Taken)
              << c.name << ", step " << i;
          wantDropped += !s.Taken;
          break;
        case Step::Change:
          g.Changed(s.T);
          break;
        case Step::Show:
          g.Shown(s.Target, s.Face);
          break;
        case Step::Interrupt:
          g.Interrupt();
          break;
      }
    }
    EXPECT_EQ(g.PressesDropped(), wantDropped) << c.name;
  }
}

TEST(PressGuard, AnAreaAroundTheOneAskedFirstGetsTheSameAnswerForTheSamePress) {
  PressGuard g;
  ASSERT_TRUE(g.Take({0, {100, 100}, button, label}, slop));
  g.Changed(0.01);
  EXPECT_FALSE(g.Take({0.12, {100, 100}, button, label}, slop));
  // The card around the button asks about the same press: still no, once.
  EXPECT_FALSE(g.Take({0.12, {100, 100}, behind, 0}, slop));
  // The card's question about the same press gets the same no but is not counted a second time.
  EXPECT_EQ(g.PressesDropped(), 1);
  EXPECT_DOUBLE_EQ(g.ChangedAt(), 0.01);
}

TEST(PressGuard, HoldsWhileASecondPressWouldBeDropped) {
  PressGuard g;
  EXPECT_FALSE(g.Holds(0));
  // The press is taken at 1 and the change comes at 1.05. Holds is true up to 1.49 and false from
  // 1.5, half a second after the press rather than after the change.
  ASSERT_TRUE(g.Take({1, {100, 100}, button, label}, slop));
  EXPECT_FALSE(g.Holds(1.1));  // nothing changed
  g.Changed(1.05);
  EXPECT_TRUE(g.Holds(1.1));
  EXPECT_TRUE(g.Holds(1.49));
  EXPECT_FALSE(g.Holds(1.5));
  g.Interrupt();
  EXPECT_FALSE(g.Holds(1.1));
}

TEST(PressGuard, FacesAreLabelsAndNoLabelIsZero) {
  EXPECT_EQ(FaceOf("Delete"), FaceOf(std::string("Delete")));
  EXPECT_NE(FaceOf("Delete"), FaceOf("Confirm Delete?"));
  // The empty label yields a nonzero face, which leaves 0 free for no label, as the card's press
  // passes it.
  EXPECT_NE(FaceOf(""), 0u);
}

}  // namespace
}  // namespace zelmora::ui::toolkit
