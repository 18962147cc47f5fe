#pragma once
// A bounded flow of chips: one element per item, side by side on at most a
// few lines, then "+N more" for the rest. Only the items that are drawn are
// measured or laid out, so a row over 100,000 items costs what its visible
// few do.
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/layout.h"
#include "ui/toolkit/widgets.h"

namespace zelmora::ui::toolkit {

// Items [Begin, End) on one line, and each one's width as placed (pixels).
struct ChipLine {
  int Begin = 0, End = 0;
  std::vector<float> Widths;
};

struct ChipPlan {
  std::vector<ChipLine> Lines;
  int Hidden = 0;  // items after the last line, counted by the "+N more" label
};

// Places count items of itemWidth(i) pixels, gapPx apart, on at most maxLines
// lines of widthPx. An item wider than a line is narrowed to it. On the last
// line an item stays only when the label moreWidth(n) for the n items after it
// still fits behind it, so the label always ends the row. itemWidth is asked
// only for the items placed and the first one that is not.
ChipPlan PlanChips(int count, float widthPx, float gapPx, int maxLines,
                   const std::function<float(int)>& itemWidth,
                   const std::function<float(int)>& moreWidth);

// The label that counts the n items left out: "+N more".
std::string MoreText(int n);

struct ChipRowStyle {
  float GapDp = 8;      // between chips, and between the last one and the label
  float LineGapDp = 8;  // between lines
  int MaxLines = 1;
  TextStyle More;  // the "+N more" label
};

// What a chip row laid out, for the debug server's detail form.
struct ChipRowLaid {
  std::vector<Rect> Chips;  // in item order
  Rect More;                // empty without a label
  std::string MoreLabel;
  int Hidden = 0;
};

// Lays out the chips at the cursor: width(i) is chip i's width in pixels,
// chip(i, box) draws it within box. Every chip is heightPx high, so all of a
// line's chips stand on one baseline. Returns the row's box.
Rect ChipRow(int count, float heightPx, const ChipRowStyle& s,
             const std::function<float(int)>& width,
             const std::function<void(int, const Rect&)>& chip, ChipRowLaid* laid = nullptr);

}  // namespace zelmora::ui::toolkit
