/*
 * Builds the security widgets' styles and measures them before drawing. Widths and heights come
 * from the text style's size plus the inset converted to dp, so a row can reserve room for a
 * button or badge before laying it out.
 */
#include "ui/page/sec_widgets.h"

#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

CardStyle SecPanel(float radius, Insets inset) {
  return CardStyle{theme::ColorSurfaceAlt, Transparent, radius, inset, true};
}

ButtonStyle ButtonLook(const Theme& th, const SecButtonStyle& s) {
  // Starts from the theme's button and overrides only text, background, radius and inset.
  ButtonStyle b = th.Button();
  b.Text = th.Text(s.TextSp, th.ContrastFg);
  b.Background = s.Background;
  b.Radius = s.Radius;
  b.Inset = s.Inset;
  return b;
}

Rect SecButton(const Theme& th, Clickable& c, std::string_view label, const SecButtonStyle& s) {
  return Button(c, label, ButtonLook(th, s));
}

float ButtonWidth(const Theme& th, std::string_view label, const SecButtonStyle& s) {
  return MeasureText(label, th.Text(s.TextSp)).x + Dp(s.Inset.Left + s.Inset.Right);
}

float ButtonHeight(const Theme& th, const SecButtonStyle& s) {
  return PixelSize(th.Text(s.TextSp)) + Dp(s.Inset.Top + s.Inset.Bottom);
}

float BadgeWidth(const Theme& th, std::string_view text) {
  return MeasureText(text, th.Text(th.Caption())).x + Dp(16) + 1;
}

float BadgeHeight(const Theme& th) {
  return PixelSize(th.Text(th.Caption())) + Dp(4);
}

Rect Dot(float diameterDp, Color c) {
  const float d = Dp(diameterDp);
  const ImVec2 at = Cursor();
  FillCircle(ImVec2(at.x + d / 2, at.y + d / 2), d / 2, c);
  // After the circle is filled at the cursor, the d by d space moves the cursor past it, so the
  // next item does not overlap.
  return Space(ImVec2(d, d));
}

Rect CardTitle(const Theme& th, std::string_view title) {
  return LineLabel(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
}

void MessageLine(const Theme& th, const std::string& text) {
  // Empty text draws nothing and adds no gap.
  if (text.empty()) return;
  TextStyle s = th.Text(th.Body(), theme::ColorDanger);
  s.Wrap = true;
  Label(text, s);
  Gap(12);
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

Rect LineLabel(std::string_view text, TextStyle s) {
  s.Ellipsis = true;
  return Label(text, s);
}

std::string CutBytes(std::string_view text, size_t maxBytes) {
  // The kept length equals maxBytes here, so the result can reach maxBytes plus three bytes.
  if (text.size() <= maxBytes) return std::string(text);
  return util::CutUTF8(text, maxBytes) + "...";
}

}  // namespace zelmora::ui::page
