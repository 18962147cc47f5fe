/*
 * Drives two Editor fields and a sticky scroll area through a Headless window, one ImGui frame per
 * input step, and checks focus, submission, clipboard copies and scroll offsets. Each frame the
 * Fields fixture lays out a single-line submit field at the top and a read-only multi-line log
 * below it. Its click, key and type helpers change ImGui's IO and then run frames, and tests read
 * the editors' state between those frames.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "ui/toolkit/layout.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

// Indices into io.KeysDown. SetUp maps ImGui's Enter, A and C keys to them, so a test presses a
// key by setting its index.
constexpr int enterKey = 13, ctrlA = 'A', ctrlC = 'C';

// Fields keyed and clicked as a person does, one frame a step.
class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = enterKey;
    io.KeyMap[ImGuiKey_A] = ctrlA;
    io.KeyMap[ImGuiKey_C] = ctrlC;
    submit.Submit = true;
    frame();
  }
  void frame() {
    hl.BeginFrame();
    if (showSubmit) {
      SetCursor(ImVec2(0, 0));
      submit.Layout(EditorStyle{}, "", 300);
    }
    // The log spans y 40 to 140, so a click at y 8 lands on the submit field and one at y 48 on
    // the log.
    SetCursor(ImVec2(0, 40));
    log.Layout(EditorStyle{}, "", 300, 100);
    hl.EndFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Moving, pressing and releasing each take a frame of their own, because ImGui reads the mouse
  // as a state per frame.
  void click(float x, float y) {
    hl.MoveMouse(x, y);
    frame();
    hl.MouseButton(true);
    frame();
    hl.MouseButton(false);
    frame();
  }
  void key(int k, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[k] = true;
    frame();
    io.KeysDown[k] = false;
    io.KeyCtrl = false;
    frame();
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
  }

  Headless hl{400, 200};
  Editor submit;
  Editor log = [] {
    Editor e;
    e.ReadOnly = true;
    e.SingleLine = false;
    return e;
  }();
  bool showSubmit = true;
};

TEST_F(Fields, EnterSubmitsAndTheFieldKeepsTheKeyboard) {
  click(20, 8);
  ASSERT_TRUE(submit.Focused());
  type("one");
  key(enterKey);
  EXPECT_TRUE(submit.Submitted());
  // Submitted reports each Enter once, so a second read with no new Enter is false.
  EXPECT_FALSE(submit.Submitted());
  submit.SetText("");
  frames(2);
  EXPECT_TRUE(submit.Focused());
  type("two");
  EXPECT_EQ(submit.Text, "two");
  key(enterKey);
  EXPECT_TRUE(submit.Submitted());
  frames(2);
  EXPECT_TRUE(submit.Focused());
}

TEST_F(Fields, AFieldGoneAfterItsSubmitDoesNotTakeTheKeyboardLater) {
  click(20, 8);
  type("x");
  key(enterKey);
  EXPECT_TRUE(submit.Submitted());
  // The field is left out of three frames after its submit and then laid out again, and it must
  // come back without the keyboard.
  showSubmit = false;
  frames(3);
  showSubmit = true;
  frames(3);
  EXPECT_FALSE(submit.Focused());
}

// A read-only text copies as its bytes, characters ImGui cannot hold
// included, or as what CopyOf makes of the bytes selected.
TEST_F(Fields, AReadOnlyFieldCopiesItsBytesExactly) {
  struct Case {
    std::string text;
    bool mapped;
    std::string want;
  };
  const std::string rocket = "\xF0\x9F\x9A\x80", e = "\xC3\xA9";
  // The second case's text is seven bytes long, so Ctrl+A selects [0,7), and the copy is what
  // CopyOf returns for those offsets.
  for (const Case& c : std::vector<Case>{
           {"caf" + e + " " + rocket + "\nnext line", false,
            "caf" + e + " " + rocket + "\nnext line"},
           {"ab" + rocket + "c", true, "[0,7)"},
       }) {
    SCOPED_TRACE(c.want);
    log.SetText(c.text);
    log.CopyOf = nullptr;
    if (c.mapped)
      log.CopyOf = [](size_t b, size_t e) {
        return "[" + std::to_string(b) + "," + std::to_string(e) + ")";
      };
    ImGui::SetClipboardText("");
    click(20, 48);
    ASSERT_TRUE(log.Focused());
    key(ctrlA, true);
    key(ctrlC, true);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), c.want);
  }
}

// Text added to a read-only field while it is selected shows at once and
// leaves the selection as it was.
TEST_F(Fields, AReadOnlyFieldKeepsItsSelectionWhileItsTextGrows) {
  log.SetText("first\n");
  click(20, 48);
  key(ctrlA, true);
  // The text is appended straight to Text rather than through SetText, while the selection is
  // held.
  log.Text += "second\n";
  frames(2);
  EXPECT_TRUE(log.Focused());
  key(ctrlC, true);
  EXPECT_EQ(std::string(ImGui::GetClipboardText()), "first\n");
  key(ctrlA, true);
  key(ctrlC, true);
  EXPECT_EQ(std::string(ImGui::GetClipboardText()), "first\nsecond\n");
}

// A scroll area sticking to its end: at the bottom it follows rows added;
// scrolled up by the wheel it stays where it is.
TEST(StickyScroll, FollowsTheEndOnlyFromTheBottom) {
  // Rows are 20 high in a view 100 high, so End is the content height less the view: 10 rows give
  // 200 - 100 = 100, 15 rows give 200, and 20 rows give 300.
  Headless hl{400, 200};
  int rows = 10;
  ScrollSpot spot;
  const auto frame = [&] {
    hl.BeginFrame();
    SetCursor(ImVec2(0, 0));
    BeginScroll("##s", ImVec2(300, 100), false, true, true);
    InlineList(rows, 20, [](int) {});
    spot = EndScroll();
    hl.EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(spot.End, 100);
  EXPECT_EQ(spot.Offset, 100);
  rows = 15;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(spot.End, 200);
  EXPECT_EQ(spot.Offset, 200);

  hl.MoveMouse(100, 50);
  frame();
  ImGui::GetIO().MouseWheel = 1;
  frame();
  for (int i = 0; i < 2; ++i) frame();
  // The offset reached by the wheel lies short of the end, and adding rows must leave it where it
  // is.
  const float up = spot.Offset;
  ASSERT_LT(up, 200);
  rows = 20;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(spot.End, 300);
  EXPECT_EQ(spot.Offset, up);
}

}  // namespace
}  // namespace zelmora::ui::toolkit
