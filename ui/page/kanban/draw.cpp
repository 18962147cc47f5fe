/*
 * Lays out and draws flows of pills or captions that wrap onto further lines, and the scrolling
 * card panels behind the kanban views. flowPill sizes one item, placeFlow gives each item its
 * offset and returns the flow's height, and drawFlow then draws the placed items at the cursor.
 * beginPanel pushes a region and opens a scroll that only endPanel closes, so the two must be
 * called in pairs around the panel's content.
 */
#include "ui/page/kanban/draw.h"

#include <algorithm>

namespace zelmora::ui::page {

using namespace toolkit;

flowItem flowPill(const Theme& th, std::string_view text, Color c, float width) {
  const TextStyle caption = th.Text(th.Caption(), c);
  const float pad = Dp(16);
  flowItem it;
  it.text = text;
  it.col = c;
  // Natural width: text plus 16dp padding plus 1.
  const float natural = MeasureText(text, caption).x + pad + 1;
  it.w = std::min(natural, width);
  // A pill wider than the flow wraps its word inside, as the badge does.
  const float wrap = natural > width ? std::max(width - pad, 1.0f) : 0;
  it.h = std::max(MeasureText(text, caption, wrap).y, Sp(th.Caption())) + Dp(4);
  return it;
}

float placeFlow(std::vector<flowItem>& items, float width, float aboveDp, float rightDp) {
  if (items.empty()) return 0;
  const float above = Dp(aboveDp), right = Dp(rightDp);
  float x = 0, y = 0, line = 0;
  for (flowItem& it : items) {
    // Only an item after another on the line can break it, so each line holds at least one item.
    // Example: width 100, pills 40 wide, gap 6: x goes 0, 46, 92, and the third pill moves to a
    // new line.
    if (x > 0 && x + it.w > width) {
      y += above + line;
      x = line = 0;
    }
    it.at = ImVec2(x, y + above);
    // Only pills get the space after them; plain captions sit right against the next item.
    x += it.w + (it.pill ? right : 0);
    line = std::max(line, it.h);
  }
  return y + above + line;
}

void drawFlow(Context& gtx, const Theme& th, const std::vector<flowItem>& items, float height) {
  if (items.empty()) return;
  const ImVec2 at = Cursor();
  for (const flowItem& it : items) {
    const ImVec2 p(at.x + it.at.x, at.y + it.at.y);
    // Each item is drawn in a region as wide as its placed width and reaching down to the current
    // region's bottom, never above its own top.
    PushRegion(Rect{p, ImVec2(p.x + it.w, std::max(p.y, Region().Max.y))});
    SetCursor(p);
    const std::string_view text = it.own.empty() ? it.text : std::string_view(it.own);
    if (it.pill)
      Pill(th, text, it.col, {.Natural = false});
    else
      LineLabel(text, th.Text(th.Caption(), it.col));
    PopRegion();
  }
  // Goes back to the flow's top and reserves its full height, which leaves the cursor below the
  // flow.
  SetCursor(at);
  Space(ImVec2(0, height));
}

void drawPanel(const Rect& r) {
  FillRoundRect(r, Dp(10), theme::ColorSurface);
  StrokeRoundRect(r, Dp(10), Dp(1), theme::ColorBorder);
}

void beginPanel(const Rect& card, float vDp, float hDp, const char* scrollID) {
  drawPanel(card);
  const ImVec2 min(card.Min.x + Dp(hDp), card.Min.y + Dp(vDp));
  // The inner area is clamped to the padded corner, so a card smaller than its padding yields an
  // empty area instead of a negative size.
  const Rect inner{
      min, ImVec2(std::max(min.x, card.Max.x - Dp(hDp)), std::max(min.y, card.Max.y - Dp(vDp)))};
  PushRegion(inner);
  SetCursor(inner.Min);
  BeginScroll(scrollID, inner.Size());
}

Rect endPanel(const Rect& card) {
  EndScroll();
  PopRegion();
  // Reserving the card's full size from its top leaves the cursor below the card, whatever the
  // scrolled content's height.
  SetCursor(card.Min);
  return Space(card.Size());
}

}  // namespace zelmora::ui::page
