/*
 * Plans a bounded flow of chips from their widths alone, then draws it. PlanChips decides which
 * items go on which line and how many are hidden, asking for widths only as it needs them. ChipRow
 * turns that plan into one box per chip, calls the drawing callback inside each box, and places
 * the "+N more" label after the last line's chips.
 */
#include "ui/toolkit/chip_row.h"

#include <algorithm>
#include <cmath>

#include "ui/util/format.h"

namespace zelmora::ui::toolkit {

ChipPlan PlanChips(int count, float widthPx, float gapPx, int maxLines,
                   const std::function<float(int)>& itemWidth,
                   const std::function<float(int)>& moreWidth) {
  ChipPlan plan;
  const float width = std::max(0.0f, widthPx);
  maxLines = std::max(1, maxLines);
  // The item that ended a line is measured once and placed on the next.
  int measured = -1;
  float measuredW = 0;
  const auto widthOf = [&](int i) {
    if (i != measured) {
      measured = i;
      measuredW = std::clamp(itemWidth(i), 0.0f, width);
    }
    return measuredW;
  };
  int i = 0;
  for (int line = 0; line < maxLines && i < count; ++line) {
    // On the last line even the first item can be dropped, which leaves that line empty and every
    // remaining item hidden.
    const bool last = line == maxLines - 1;
    ChipLine l;
    l.Begin = i;
    float x = 0;
    while (i < count) {
      const float w = widthOf(i);
      const float start = l.Widths.empty() ? 0 : x + gapPx;
      float need = start + w;
      // For example, take a width of 100, a gap of 8, chips 40 wide, a label 30 wide and one line
      // of five items. Item 0 needs 40+8+30=78 and stays; item 1 needs 48+40+8+30=126 and breaks,
      // so Hidden is 4.
      if (last && i + 1 < count) need += gapPx + moreWidth(count - i - 1);
      // The first item of a line that is not the last always stays: it
      // has been narrowed to the line already.
      if (need > width && (last || !l.Widths.empty())) break;
      l.Widths.push_back(w);
      x = start + w;
      ++i;
    }
    l.End = i;
    plan.Lines.push_back(std::move(l));
  }
  plan.Hidden = std::max(0, count - i);
  return plan;
}

std::string MoreText(int n) {
  return util::Format("+%d more", n);
}

Rect ChipRow(int count, float heightPx, const ChipRowStyle& s,
             const std::function<float(int)>& width,
             const std::function<void(int, const Rect&)>& chip, ChipRowLaid* laid) {
  // The output is cleared first, so the caller sees only the boxes of this call.
  if (laid) *laid = ChipRowLaid{};
  const ImVec2 at = Cursor();
  const float avail = AvailWidth();
  const float gap = Dp(s.GapDp);
  const TextStyle more = OneLine(s.More);
  const ChipPlan plan = PlanChips(count, avail, gap, s.MaxLines, width,
                                  [&](int n) { return MeasureText(MoreText(n), more).x + 1; });
  float y = at.y, right = at.x;
  for (size_t l = 0; l < plan.Lines.size(); ++l) {
    const ChipLine& line = plan.Lines[l];
    if (l > 0) y += heightPx + Dp(s.LineGapDp);
    float x = at.x;
    for (int i = line.Begin; i < line.End; ++i) {
      const float w = line.Widths[static_cast<size_t>(i - line.Begin)];
      const Rect box{ImVec2(x, y), ImVec2(x + w, y + heightPx)};
      PushRegion(box);
      SetCursor(box.Min);
      // Each chip gets its own region, cursor and ID scope, so widgets with equal labels in
      // different chips do not clash.
      IDScope(i, [&] { chip(i, box); });
      PopRegion();
      if (laid) laid->Chips.push_back(box);
      right = x + w;
      x += w + gap;
    }
    if (l + 1 < plan.Lines.size() || plan.Hidden == 0) continue;
    // The label ends the last line, centred on its chips.
    const std::string text = MoreText(plan.Hidden);
    // After the last chip, x already includes one gap; on an empty last line the label starts the
    // line.
    const ImVec2 p(line.End > line.Begin ? x : at.x,
                   std::floor(y + (heightPx - PixelSize(more)) / 2));
    PushRegion(Rect{p, ImVec2(std::max(p.x, at.x + avail), p.y + heightPx)});
    SetCursor(p);
    const Rect r = Label(text, more);
    PopRegion();
    right = std::max(right, r.Max.x);
    if (laid) {
      laid->More = r;
      laid->MoreLabel = text;
      laid->Hidden = plan.Hidden;
    }
  }
  // With no lines, as with a count of zero, the row's height is zero.
  const float h = plan.Lines.empty() ? 0 : y + heightPx - at.y;
  SetCursor(at);
  return Space(ImVec2(right - at.x, h));
}

}  // namespace zelmora::ui::toolkit
