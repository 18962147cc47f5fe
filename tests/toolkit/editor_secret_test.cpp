#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

const std::string token = "zrt_Q7-xK2.v9+/mN3=pL8_wT4-rY6.cB1+dF5/hJ0=sG";

// A read-only field with a token above a plain one, clicked and keyed as a
// person would; ImGui keeps its own clipboard without a window.
class SecretField : public ::testing::Test {
 protected:
  void SetUp() override {
    shown.ReadOnly = true;
    shown.SetText(token);
    other.SetText("ab");
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Backspace] = 8;
    frame();
  }

  void frame() {
    hl.BeginFrame();
    SetCursor(ImVec2(0, 0));
    shown.Layout(EditorStyle{}, "", 300);
    SetCursor(ImVec2(0, 40));
    other.Layout(EditorStyle{}, "", 300);
    hl.EndFrame();
  }
  void click(float x, float y) {
    hl.MoveMouse(x, y);
    frame();
    hl.MouseButton(true);
    frame();
    hl.MouseButton(false);
    frame();
  }
  void ctrl(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = key != 8;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    frame();
  }
  // Whether any run of eight characters of the token is left in ImGui's
  // edit state, used or not.
  static bool stateHoldsToken() {
    const ImGuiInputTextState& st = GImGui->InputTextState;
    const auto holds = [](const auto& v) {
      for (size_t i = 0; i + 8 <= token.size(); ++i) {
        const auto* begin = v.Data;
        const auto* end = begin + v.Capacity;
        if (std::search(begin, end, token.begin() + static_cast<long>(i),
                        token.begin() + static_cast<long>(i) + 8) != end)
          return true;
      }
      return false;
    };
    return holds(st.TextW) || holds(st.TextA) || holds(st.InitialTextA);
  }

  Headless hl{400, 200};
  Editor shown, other;
};

TEST_F(SecretField, SelectsAndCopiesItsWholeTextAndKeepsIt) {
  click(20, 8);
  ASSERT_TRUE(shown.Focused());
  ctrl('A');
  ctrl('C');
  EXPECT_EQ(std::string(ImGui::GetClipboardText()), token);
  // Neither cutting nor erasing changes it.
  ctrl('X');
  ctrl(8);
  EXPECT_EQ(shown.Text, token);
  ImGui::SetClipboardText("");
  // Copying with nothing selected takes the whole line too.
  click(200, 8);
  ctrl('C');
  EXPECT_EQ(std::string(ImGui::GetClipboardText()), token);
}

TEST_F(SecretField, ADragOverItCopiesAllOfIt) {
  // From past its end back to before its start, a frame a step.
  hl.MoveMouse(299, 8);
  frame();
  hl.MouseButton(true);
  frame();
  for (float x = 280; x >= 0; x -= 40) {
    hl.MoveMouse(x, 8);
    frame();
  }
  hl.MouseButton(false);
  frame();
  ctrl('C');
  EXPECT_EQ(std::string(ImGui::GetClipboardText()), token);
}

TEST_F(SecretField, WipeLeavesNoCopyOfTheTextWithImGui) {
  // The field still being edited.
  click(20, 8);
  ASSERT_TRUE(stateHoldsToken());
  shown.Wipe();
  EXPECT_FALSE(stateHoldsToken());
  EXPECT_EQ(GImGui->ActiveId, 0u);
  EXPECT_EQ(shown.Text, "");
  frame();
  EXPECT_FALSE(shown.Focused());

  // Another field edited since took ImGui's state over, with its own shorter
  // text in front of what the token left.
  shown.SetText(token);
  frame();
  click(20, 8);
  click(20, 48);
  ASSERT_TRUE(other.Focused());
  ASSERT_TRUE(stateHoldsToken());
  shown.Wipe();
  EXPECT_FALSE(stateHoldsToken());
  frame();
  EXPECT_TRUE(other.Focused());
  EXPECT_EQ(other.Text, "ab");
}

}  // namespace
}  // namespace zelmora::ui::toolkit
