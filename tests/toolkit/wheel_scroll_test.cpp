#include "ui/toolkit/wheel_scroll.h"

#include <gtest/gtest.h>

#include "tests/toolkit/raster.h"
#include "ui/toolkit/context.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/wrap.h"

namespace zelmora::ui::toolkit {
namespace {

using testing::Image;
using testing::Rasterise;

constexpr Color band = Rgb(0x3F, 0xB9, 0x50);
const Rect area{ImVec2(0, 20), ImVec2(300, 220)};  // 200 high

// A page of bands 40 high, one every 50, inside area, with or without the
// wheel scroll around it; an optional list of its own (a child window) in
// the top half of the area, longer than it is high when asked.
class PageScroll : public ::testing::Test {
 protected:
  Image frame(int bands, bool scrolled, bool innerList = false, bool innerLong = false,
              unsigned long view = 0) {
    hl.BeginFrame();
    PushRegion(area);
    SetCursor(area.Min);
    const auto page = [&] {
      if (innerList) {
        BeginScroll("##inner", ImVec2(300, 100));
        Space(ImVec2(280, innerLong ? 400.0f : 50.0f));
        EndScroll();
      }
      for (int i = 0; i < bands; ++i) {
        const ImVec2 at = Cursor();
        FillRect(Rect{at, ImVec2(at.x + 200, at.y + 40)}, band);
        Space(ImVec2(200, 50));
      }
    };
    if (scrolled)
      WheelScrolled(scroll, view, page);
    else
      page();
    PopRegion();
    hl.EndFrame();
    return Rasterise(ImGui::GetDrawData());
  }
  Image settle(int bands, bool scrolled = true, bool innerList = false, bool innerLong = false,
               unsigned long view = 0) {
    Image img;
    for (int i = 0; i < 3; ++i) img = frame(bands, scrolled, innerList, innerLong, view);
    return img;
  }
  void wheel(float notches) { ImGui::GetIO().MouseWheel = notches; }

  Headless hl{300, 260};
  WheelScroll scroll;
};

TEST_F(PageScroll, ContentThatFitsIsDrawnExactlyAsWithoutAndTheWheelLeavesIt) {
  hl.MoveMouse(100, 100);
  const Image plain = settle(4, false);
  EXPECT_EQ(settle(4), plain);
  wheel(-2);
  EXPECT_EQ(settle(4), plain);
  EXPECT_EQ(scroll.Offset(), 0);
}

TEST_F(PageScroll, ContentTallerThanTheAreaScrollsToItsEndAndNoFurther) {
  hl.MoveMouse(100, 100);
  const Image top = settle(10);  // 500 high in 200
  EXPECT_TRUE(scroll.Overflows());
  // Cut at the area's bottom edge: the fifth band starts at 220.
  EXPECT_NE(top.At(50, 200), 0u);
  EXPECT_EQ(top.At(50, 230), 0u);
  wheel(-1);
  const Image moved = settle(10);
  EXPECT_GT(scroll.Offset(), 0);
  EXPECT_NE(moved, top);
  for (int i = 0; i < 20; ++i) {
    wheel(-1);
    frame(10, true);
  }
  settle(10);
  EXPECT_FLOAT_EQ(scroll.Offset(), 300);  // the last band's foot at the area's foot
  wheel(5);
  settle(10);
  EXPECT_EQ(scroll.Offset(), 0);
  EXPECT_EQ(settle(10), top);

  // The wheel outside the area does nothing; another view starts at the top.
  hl.MoveMouse(100, 240);
  wheel(-3);
  settle(10);
  EXPECT_EQ(scroll.Offset(), 0);
  hl.MoveMouse(100, 100);
  wheel(-3);
  settle(10);
  EXPECT_GT(scroll.Offset(), 0);
  settle(10, true, false, false, 1);
  EXPECT_EQ(scroll.Offset(), 0);
}

TEST_F(PageScroll, AListThatScrollsItselfKeepsTheWheelAndOneThatCannotPassesItOn) {
  hl.MoveMouse(100, 60);  // over the inner list
  settle(10, true, true, true);
  wheel(-1);
  settle(10, true, true, true);
  EXPECT_EQ(scroll.Offset(), 0);
  settle(10, true, true, false);
  wheel(-1);
  settle(10, true, true, false);
  EXPECT_GT(scroll.Offset(), 0);
}

TEST(KeepWords, OnlyWordsWiderThanTheWidthAreCut) {
  Headless hl;
  hl.BeginFrame();
  TextStyle s;
  s.Size = 10.5f;
  const float active = MeasureText("Active", s).x;
  const std::string dots = "\xE2\x80\xA6";
  EXPECT_EQ(KeepWords("Active", s, active + 2), "Active");
  const std::string cut = KeepWords("Active", s, active / 2);
  EXPECT_EQ(cut.substr(cut.size() - dots.size()), dots);
  EXPECT_LE(MeasureText(cut, s).x, active / 2);
  // Each word for itself; the blanks between them stay.
  const std::string two = KeepWords("Last  Authentication", s, active);
  EXPECT_EQ(two.rfind("Last  ", 0), 0u);
  EXPECT_NE(two.find(dots), std::string::npos);
  // Wrapped at the width, no line ends inside a word.
  const auto lines = WrapLines(two, s, active);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(two.substr(lines[0].first, lines[0].second - lines[0].first).rfind("Last", 0), 0u);
  hl.EndFrame();
}

}  // namespace
}  // namespace zelmora::ui::toolkit
