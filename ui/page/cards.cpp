#include "ui/page/cards.h"

#include <algorithm>

namespace zelmora::ui::page {
namespace {

toolkit::Color lighten(toolkit::Color c, float t) {
  const auto m = [t](uint8_t x) { return static_cast<uint8_t>(x + (255 - x) * t); };
  return toolkit::Color{m(c.R), m(c.G), m(c.B), c.A};
}

}  // namespace

void drawSurface(const Rect& r, const CardStyle& s, const toolkit::Clickable* click) {
  toolkit::Color fill = s.Fill;
  // The same feedback as the toolkit's buttons, a little softer on a large area.
  if (click && click->Pressed())
    fill = lighten(fill, 0.08f);
  else if (click && click->Hovered())
    fill = lighten(fill, 0.04f);
  const float radius = toolkit::Dp(s.Radius);
  toolkit::FillRoundRect(r, radius, fill);
  if (s.Border.A) toolkit::StrokeRoundRect(r, radius, toolkit::Dp(1), s.Border);
}

std::pair<size_t, size_t> LaidRows::span(size_t n) const {
  if (!Laid) return {0, 0};
  return {std::min(n, static_cast<size_t>(From)), std::min(n, static_cast<size_t>(To))};
}

Rect pill(Context& gtx, const Theme& th, std::string_view text, toolkit::Color c) {
  const float w = toolkit::MeasureText(text, th.Text(th.Caption(), c)).x + toolkit::Dp(16) + 1;
  const ImVec2 at = toolkit::Cursor();
  toolkit::PushRegion(Rect{at, ImVec2(at.x + w, std::max(at.y, toolkit::Region().Max.y))});
  const Rect r = badge(gtx, th, text, c);
  toolkit::PopRegion();
  return r;
}

}  // namespace zelmora::ui::page
