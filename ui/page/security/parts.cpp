/*
 * Builds pieces the security and vault screens share: borderless panels on the alternate surface,
 * medium-weight titles cut at the edge, and wrapped subtle hints, a Notice going through
 * LayoutNotice.
 */
#include "ui/page/security/parts.h"

namespace zelmora::ui::page {

using namespace toolkit;

CardStyle SecPanel(float radius, Insets inset) {
  return CardStyle{theme::ColorSurfaceAlt, Transparent, radius, inset, true};
}

Rect CardTitle(const Theme& th, std::string_view title) {
  return LineLabel(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
}

Rect Hint(const Theme& th, std::string_view text) {
  TextStyle s = th.Text(th.Body(), theme::ColorTextSubtle);
  s.Wrap = true;
  return Label(text, s);
}

Rect Hint(const Theme& th, const Notice& n) {
  TextStyle s = th.Text(th.Body(), theme::ColorTextSubtle);
  s.Wrap = true;
  return LayoutNotice(th, n, s);
}

}  // namespace zelmora::ui::page
