#include "ui/toolkit/ripple.h"

#include <gtest/gtest.h>

#include "tests/toolkit/raster.h"
#include "ui/toolkit/context.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

using testing::Image;
using testing::Rasterise;

constexpr Color fill = Rgb(0x16, 0x1B, 0x22);
constexpr float radius = 12;
const Rect card{ImVec2(20, 20), ImVec2(220, 120)};
constexpr int frames = static_cast<int>(RippleSeconds * 60);  // the ripple's run, at 60 a second

// One rounded card as the screens draw theirs, clickable, with the hover
// shade beneath its content, and a button beside it; frames at 60 a second
// of simulated time, pictures rasterised, frame requests counted.
class Ripple : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFrameRequester([this] { ++requests; });
  }
  void TearDown() override { SetFrameRequester(nullptr); }

  Image frame() {
    hl.BeginFrame();
    SetCursor(card.Min);
    ClickArea(area, radius, [&] {
      Behind([&] { Space(card.Size()); },
             [&](const Rect& r) {
               FillRoundRect(r, Dp(radius), fill);
               if (area.Hovered()) FillRoundRect(r, Dp(radius), HoverShade);
             });
    });
    SetCursor(ImVec2(260, 20));
    Button(button, "Button", ButtonStyle{});
    hl.EndFrame();
    return Rasterise(ImGui::GetDrawData());
  }
  Image settle(int n = 3) {
    Image img;
    for (int i = 0; i < n; ++i) img = frame();
    return img;
  }
  // A press and release at p; the picture of the press frame.
  Image click(ImVec2 p) {
    hl.MoveMouse(p.x, p.y);
    settle();
    hl.MouseButton(true);
    Image pressed = frame();
    hl.MouseButton(false);
    return pressed;
  }

  Headless hl{400, 200};
  Clickable area, button;
  int requests = 0;
};

TEST_F(Ripple, GrowsFromThePressWithinTheRoundedCardAndLeavesTheRestImage) {
  const ImVec2 p(60, 60);
  hl.MoveMouse(p.x, p.y);
  const Image rest = settle();
  click(p);
  requests = 0;
  std::vector<int> changed;
  Image mid;
  for (int i = 0; i < frames / 2; ++i) {
    mid = frame();
    changed.push_back(mid.Diff(rest));
  }
  // Under the press point and growing, frame after frame, to the far corner.
  EXPECT_NE(mid.At(60, 60), rest.At(60, 60));
  EXPECT_NE(mid.At(212, 112), rest.At(212, 112));
  for (size_t i = 1; i < 5; ++i) EXPECT_GT(changed[i], changed[i - 1]) << i;
  // Within the card's rounded shape: its corners and what lies around it stay.
  for (const auto& [x, y] : {std::pair{20, 20},
                             {21, 21},
                             {219, 119},
                             {218, 20},
                             {10, 60},
                             {230, 60},
                             {100, 10},
                             {100, 125}})
    EXPECT_EQ(mid.At(x, y), rest.At(x, y)) << x << "," << y;
  // The window keeps drawing while it runs.
  EXPECT_GE(requests, frames / 2);

  Image after;
  for (int i = 0; i < frames; ++i) after = frame();
  EXPECT_TRUE(after == rest) << after.Diff(rest) << " pixels differ";
  // Ended: nothing asks for a frame any more.
  requests = 0;
  settle(30);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(area.Clicked());
}

TEST_F(Ripple, AButtonHasNone) {
  // A button brightens while pressed and is at rest again once released.
  hl.MoveMouse(300, 30);
  const Image rest = settle();
  click(ImVec2(300, 30));
  frame();
  requests = 0;
  EXPECT_TRUE(settle(2) == rest);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(button.Clicked());
}

TEST_F(Ripple, EndsOnTimeWhenItsAreaWasNotDrawnMeanwhile) {
  click(ImVec2(200, 110));
  frame();
  // The screen went elsewhere for longer than the ripple runs.
  for (int i = 0; i < frames + 5; ++i) {
    hl.BeginFrame();
    hl.EndFrame();
  }
  // Back, with the pointer off it: its first frames show no ripple.
  hl.MoveMouse(390, 190);
  requests = 0;
  const Image back = settle(2);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(settle(2) == back);
}

TEST(ClipConvex, KeepsThePartInsideTheClipWhateverItsWinding) {
  const std::vector<ImVec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<ImVec2> reversed(square.rbegin(), square.rend());
  const auto area = [](const std::vector<ImVec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const ImVec2 u = p[i], v = p[(i + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
  };
  struct Case {
    std::vector<ImVec2> subject;
    float area;
  };
  const Case cases[] = {
      {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 25},       // overlaps one corner
      {{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, 100},  // covers all
      {{{2, 2}, {4, 2}, {4, 4}}, 2},                    // inside
      {{{20, 20}, {30, 20}, {30, 30}}, 0},              // apart
  };
  for (const auto& clip : {square, reversed})
    for (const Case& c : cases) EXPECT_FLOAT_EQ(area(ClipConvex(c.subject, clip)), c.area);
}

}  // namespace
}  // namespace zelmora::ui::toolkit
