#include <gtest/gtest.h>

#include "ui/toolkit/frame.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

// One focused field, laid out at 60 frames a second of simulated time.
class Caret : public ::testing::Test {
 protected:
  void SetUp() override {
    field.Text = "text";
    frame();
    // A click in the field gives it the focus.
    hl.MoveMouse(20, 8);
    hl.MouseButton(true);
    frame();
    hl.MouseButton(false);
    frame();
    ASSERT_TRUE(field.Focused());
  }

  uint64_t frame() {
    hl.BeginFrame();
    field.Layout(EditorStyle{}, "hint", 300);
    hl.EndFrame();
    vertices = ImGui::GetDrawData()->TotalVtxCount;
    return HashDrawData(ImGui::GetDrawData());
  }

  // How often the picture changes over the next seconds; remembers the most
  // vertices a frame had (the caret drawn).
  int changes(double seconds) {
    uint64_t last = frame();
    int n = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      const uint64_t h = frame();
      n += h != last;
      last = h;
      mostVertices = std::max(mostVertices, vertices);
    }
    return n;
  }

  Headless hl{400, 200};
  Editor field;
  int vertices = 0;
  int mostVertices = 0;
};

TEST_F(Caret, BlinksAfterAClickThenStaysSolid) {
  // On 0.8 s, off 0.4 s: two changes a period while it blinks.
  EXPECT_GE(changes(CaretBlinkSeconds - 0.5), 12);
  changes(1);
  EXPECT_EQ(changes(5), 0);
  // At rest the caret is drawn, not hidden.
  EXPECT_EQ(vertices, mostVertices);
}

TEST_F(Caret, AKeyStartsTheBlinkingAgain) {
  changes(CaretBlinkSeconds + 1);
  ASSERT_EQ(changes(2), 0);
  hl.Key(KeyEvent{"A", {}});
  EXPECT_GE(changes(3), 4);
  changes(CaretBlinkSeconds);
  EXPECT_EQ(changes(3), 0);
}

}  // namespace
}  // namespace zelmora::ui::toolkit
