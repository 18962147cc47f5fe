/*
 * Checks how chip rows are planned and then laid out. PlanChips gets an item count, the row width,
 * a gap of 10, a line limit, and callbacks that give each item's width and the label's width. It
 * returns lines of placed items plus a hidden count. The tests check that each line fits, that no
 * item is lost between placed and hidden, and that widths are asked for sparingly. ChipRow then
 * lays out a headless frame, calls the draw callback only for the chips shown, and reports their
 * boxes in ChipRowLaid.
 */
#include "ui/toolkit/chip_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

// One planner input, with the line ends and hidden count it should give.
struct PlanCase {
  std::string name;
  std::vector<float> widths;  // the last one repeats up to count
  int count;
  float width;
  int maxLines;
  std::vector<int> lineEnds;  // each line's end
  int hidden;
};

// Items 10 apart; the "+N more" label is 30 wide whatever N.
TEST(ChipPlan, PlacesWhatFitsThenCountsTheRest) {
  // With 4 items of 40 in 140, three would fill the row exactly (40+10+40+10+40), leaving no room
  // for the label. Two chips take 90, plus a gap of 10 and the label's 30 make 130, so the line
  // ends at 2 and 2 are hidden.
  const std::vector<PlanCase> cases = {
      {"none", {40}, 0, 140, 1, {}, 0},
      {"one", {40}, 1, 140, 1, {1}, 0},
      {"one wider than the row, narrowed", {500}, 1, 140, 1, {1}, 0},
      {"exactly fits", {40}, 3, 140, 1, {3}, 0},
      {"one too many: room kept for the label", {40}, 4, 140, 1, {2}, 2},
      {"the last item needs no label after it", {50}, 3, 170, 1, {3}, 0},
      {"the label fits exactly behind the chips", {50}, 3, 150, 1, {2}, 1},
      {"nothing fits beside the label", {130, 10}, 2, 140, 1, {0}, 2},
      {"many", {40}, 100000, 140, 1, {2}, 99998},
      {"two lines, the first full", {40}, 10, 140, 2, {3, 5}, 5},
      {"two lines, all fit", {40}, 5, 140, 2, {3, 5}, 0},
      {"a wide item alone on the first line", {500, 40}, 3, 140, 2, {1, 3}, 0},
  };
  for (const PlanCase& c : cases) {
    int asked = 0;
    const auto width = [&](int i) {
      ++asked;
      // The index is clamped to the last entry, so {40} gives every item a width of 40.
      return c.widths[std::min(static_cast<size_t>(i), c.widths.size() - 1)];
    };
    const ChipPlan p = PlanChips(c.count, c.width, 10, c.maxLines, width, [](int) { return 30; });
    std::vector<int> ends;
    int placed = 0;
    for (const ChipLine& l : p.Lines) {
      ends.push_back(l.End);
      placed += l.End - l.Begin;
      float x = 0;
      for (float w : l.Widths) {
        EXPECT_LE(w, c.width) << c.name;
        x += w;
      }
      // A line of n chips has n-1 gaps of 10; the label's width is not counted here.
      x += 10 * static_cast<float>(l.Widths.size() > 0 ? l.Widths.size() - 1 : 0);
      EXPECT_LE(x, c.width) << c.name;
    }
    EXPECT_EQ(ends, c.lineEnds) << c.name;
    EXPECT_EQ(p.Hidden, c.hidden) << c.name;
    EXPECT_EQ(placed + p.Hidden, c.count) << c.name;
    // Each item placed, and the one that did not fit, measured once.
    EXPECT_LE(asked, placed + 1) << c.name;
  }
}

TEST(ChipPlan, MoreText) {
  EXPECT_EQ(MoreText(1), "+1 more");
  EXPECT_EQ(MoreText(99993), "+99993 more");
}

// Laid out in a frame, only the chips shown are drawn, all on one line and
// inside the region, with the label after the last of them.
TEST(ChipRowLayout, DrawsOnlyTheChipsShown) {
  Headless hl(600, 400);
  // The same frame runs twice, so every expectation must hold on a repeated frame too.
  for (int frame = 0; frame < 2; ++frame) {
    hl.BeginFrame();
    SetCursor(ImVec2(20, 30));
    PushRegion(Rect{ImVec2(20, 30), ImVec2(520, 400)});
    int drawn = 0;
    ChipRowLaid laid;
    ChipRowStyle s;
    const Rect row = ChipRow(
        100000, 24, s, [](int i) { return i % 2 ? 60.0f : 90.0f; },
        [&](int, const Rect& box) {
          ++drawn;
          // Each chip is drawn inside a region that spans its own box across.
          EXPECT_EQ(Region().Min.x, box.Min.x);
          EXPECT_EQ(Region().Max.x, box.Max.x);
        },
        &laid);
    PopRegion();
    hl.EndFrame();
    ASSERT_FALSE(laid.Chips.empty());
    EXPECT_EQ(drawn, static_cast<int>(laid.Chips.size()));
    // Together, the drawn and hidden chips account for all 100000 items.
    EXPECT_EQ(laid.Hidden, 100000 - drawn);
    EXPECT_EQ(laid.MoreLabel, MoreText(laid.Hidden));
    for (const Rect& c : laid.Chips) {
      EXPECT_EQ(c.Min.y, 30);
      EXPECT_EQ(c.H(), 24);
    }
    EXPECT_GT(laid.More.Min.x, laid.Chips.back().Max.x);
    EXPECT_LE(laid.More.Max.x, 520);
    EXPECT_EQ(row.Min.y, 30);
    EXPECT_EQ(row.H(), 24);
  }
}

}  // namespace
}  // namespace zelmora::ui::toolkit
