/*
 * Draws the left navigation column and reports clicks on it. init builds the items once from
 * sidebarRoutes, so item i is sidebarRoutes[i]; that index is what Active and Clicked use. Layout
 * draws a header, a wheel-scrolled list of entries and a footer. While drawing the list it records
 * each entry's vertical span, so that a change of Active or of the list's height can scroll the
 * active entry into view.
 */
#include "ui/shell/sidebar.h"

#include <algorithm>

#include "ui/shell/routes.h"

namespace zelmora::ui {

using namespace toolkit;
using namespace theme;

const char* Sidebar::ConnectionText() const {
  return Online ? "gRPC \xC2\xB7 online" : "gRPC \xC2\xB7 offline";
}

void Sidebar::init() {
  // The list is built only once, so Clicked and Layout can each call this in any order.
  if (!items.empty()) return;
  items.reserve(sidebarRoutes.size());
  for (const Route r : sidebarRoutes) {
    // This is never null here: every route in sidebarRoutes comes from a table row.
    const NavEntry& e = RouteInfo(r)->Nav;
    items.push_back({std::string(e.Icon), std::string(e.Label), std::string(e.Group), Clickable{}});
  }
}

long Sidebar::Clicked(Context&) {
  init();
  for (size_t i = 0; i < items.size(); ++i) {
    // Only the lowest-index clicked entry is reported per call, and Active changes only when a
    // click is found.
    if (items[i].click.Clicked()) {
      Active = static_cast<long>(i);
      return Active;
    }
  }
  return -1;
}

void Sidebar::DropClicks() {
  for (navItem& it : items)
    while (it.click.Clicked()) {
    }
}

Rect Sidebar::Layout(Context& gtx, const Theme& th) {
  init();
  const float w = Dp(220);
  const Rect region = Region();
  const ImVec2 at = Cursor();
  const Rect all{at, ImVec2(at.x + w, region.Max.y)};
  FillRect(all, ColorSurface);
  FillRect(Rect{ImVec2(all.Max.x - 1, all.Min.y), all.Max}, ColorBorder);
  PushRegion(all);
  Flex col("##sidebar", Axis::Vertical);
  col.Rigid([&] {
    Inset({20, 16, 12, 16}, [&] {
      Label("Zelmora", th.Text(th.Title(), ColorAccent, Medium));
      Gap(2);
      Label(ConnectionText(), th.Text(th.Caption(), Online ? ColorSuccess : ColorDanger));
    });
  });
  col.Flexed(1, [&] {
    // Entries that do not fit scroll with the wheel inside the list's area,
    // cut at its edges, so the footer below never covers one.
    const Rect list = Region();
    // top is where the first entry would start; it lies above the list when scrolled, for example
    // list.Min.y - 40 after 40 px of scrolling.
    const float top = list.Min.y - scroll.Begin(list);
    PushClip(list);
    SetCursor(ImVec2(list.Min.x, top));
    spans.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      // Spans are taken from top, so they stay the same at any scroll offset, and each one starts
      // before its group header is drawn.
      const float from = Cursor().y - top;
      layoutItem(gtx, th, i);
      spans[i] = {from, Cursor().y - top};
    }
    scroll.End(Cursor().y - top);
    PopClip();
    // The reserved space is exactly the list's area, whatever the content height, so the flex
    // column sizes the list by region and not by content.
    SetCursor(list.Min);
    Space(list.Size());
    // A route changed by a shortcut or a command shows its entry, and so
    // does a window made shorter.
    const bool moved = Active != revealed || list.H() != revealedView;
    // When Active is -1 or past the last entry, nothing is revealed.
    if (moved && Active >= 0 && static_cast<size_t>(Active) < spans.size()) {
      revealed = Active;
      revealedView = list.H();
      scroll.Reveal(spans[Active].first, spans[Active].second);
    }
  });
  col.Rigid([&] {
    Inset({8, 16, 16, 16}, [&] {
      Label("F1 \xE2\x80\x94 Help  |  F5 \xE2\x80\x94 Reload",
            th.Text(th.Caption(), ColorTextSubtle));
    });
  });
  col.End();
  PopRegion();
  SetCursor(at);
  Space(all.Size());
  return all;
}

void Sidebar::layoutItem(Context&, const Theme& th, size_t i) {
  navItem& it = items[i];
  const bool active = static_cast<long>(i) == Active;
  if (!it.Group.empty()) {
    Inset({12, 0, 4, 20}, [&] { Label(it.Group, th.Text(th.Caption(), ColorTextSubtle)); });
  }
  const ImVec2 at = Cursor();
  const float width = Region().Max.x - at.x;
  const TextStyle text = th.Text(th.Body(), active ? ColorText : ColorTextMuted);
  // Example: text 14 px high at 1 dp per pixel gives 14 + 2 × 7 = 28, and the row adds 2 dp,
  // giving 30; the pill keeps 28 after its 1 dp insets.
  const float rowH = std::max(PixelSize(text), MeasureText(it.Label, text).y) + Dp(7) * 2;
  const Rect row{at, ImVec2(at.x + width, at.y + rowH + Dp(2))};
  // The click area is the whole row, including the gap around the pill.
  it.click.Layout(row, it.Label);
  Rect pill{ImVec2(row.Min.x + Dp(8), row.Min.y + Dp(1)),
            ImVec2(row.Max.x - Dp(8), row.Max.y - Dp(1))};
  Color fill = active ? ColorSurfaceAlt : ColorSurface;
  // Only inactive entries take the hover fill; the active one already has it.
  if (!active && it.click.Hovered()) fill = ColorSurfaceAlt;
  FillRoundRect(pill, Dp(6), fill);
  it.click.Ripple(pill, Dp(6));
  const float cy = pill.Min.y + Dp(7);
  DrawText(ImVec2(pill.Min.x + Dp(12), cy), it.Icon,
           th.Text(th.Body(), active ? ColorAccent : ColorTextMuted));
  // Width depends only on the font, so the icon's differently coloured style measures the same.
  const float iconW = MeasureText(it.Icon, th.Text(th.Body())).x;
  DrawText(ImVec2(pill.Min.x + Dp(12) + iconW + Dp(12), cy), it.Label, text);
  Space(row.Size());
}

}  // namespace zelmora::ui
