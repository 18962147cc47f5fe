/*
 * Sizing and drawing helpers for buttons, pills and labels. The height and width functions compute
 * sizes from a text style and its insets, so a screen can size a row before it draws anything in
 * it.
 */
#include "ui/page/collab.h"

#include <algorithm>

#include "ui/page/cards.h"
#include "ui/toolkit/align.h"

namespace zelmora::ui::page {

using namespace toolkit;

ButtonStyle flatButton(Color bg, Color fg, float sizeSp, float radiusDp, float insetV,
                       float insetH) {
  ButtonStyle s;
  s.Text = TextStyle{sizeSp, theme::Normal, fg};
  s.Background = bg;
  s.Radius = radiusDp;
  s.Inset = Insets::VH(insetV, insetH);
  return s;
}

float buttonHeight(const ButtonStyle& s) {
  // The text's pixel size plus the top and bottom insets.
  return PixelSize(s.Text) + Dp(s.Inset.Top) + Dp(s.Inset.Bottom);
}

float buttonWidth(std::string_view label, const ButtonStyle& s) {
  // Never narrower than the style's minimum width.
  return std::max(Dp(s.MinWidth),
                  MeasureText(label, s.Text).x + Dp(s.Inset.Left) + Dp(s.Inset.Right));
}

Rect buttonPair(Clickable& a, std::string_view labelA, const ButtonStyle& styleA, float gapDp,
                Clickable& b, std::string_view labelB, const ButtonStyle& styleB) {
  const float ha = buttonHeight(styleA), hb = buttonHeight(styleB);
  // The row is as tall as the taller button, and each button is centred in it.
  CenterRow row(std::max(ha, hb));
  row.Item(ha, [&] { Button(a, labelA, styleA); });
  row.Gap(gapDp);
  row.Item(hb, [&] { Button(b, labelB, styleB); });
  return row.End();
}

float pillHeight(const Theme& th) {
  return Sp(th.Caption()) + Dp(4);
}

float pillWidth(const Theme& th, std::string_view text, float maxPx) {
  // The text width plus 16 dp, the 8 dp left and right insets of a pill, and one pixel, capped at
  // maxPx.
  const float w = MeasureText(text, th.Text(th.Caption(), theme::ColorText)).x + Dp(16) + 1;
  return std::min(w, maxPx);
}

Rect linePill(Context& gtx, const Theme& th, std::string_view text, Color c, float maxPx) {
  const float w = MeasureText(text, th.Text(th.Caption(), c)).x + Dp(16) + 1;
  // A pill that fits is drawn as usual; a wider one gets maxPx, an ellipsized one-line label and a
  // tinted rounded background drawn behind it.
  if (w <= maxPx) return pill(gtx, th, text, c);
  return Width(maxPx, [&] {
    Behind(
        [&] {
          Inset({2, 8, 2, 8}, [&] { lineLabel(text, th.Text(th.Caption(), c)); });
        },
        [&](const Rect& r) { FillRoundRect(r, Dp(4), WithAlpha(c, 30)); });
  });
}

Rect lineLabel(std::string_view text, TextStyle s) {
  s.Ellipsis = true;
  s.Wrap = false;
  return Label(text, s);
}

Rect wrapLabel(std::string_view text, TextStyle s) {
  s.Wrap = true;
  return Label(text, s);
}

float oneLineWidth(std::string_view text, const TextStyle& s) {
  // -1 marks text with a line break, so wrappedHeight cannot take the one-line shortcut and must
  // measure.
  if (text.find('\n') != std::string_view::npos) return -1;
  return MeasureText(text, s).x;
}

float wrappedHeight(std::string_view text, const TextStyle& s, float widthPx, float oneLinePx) {
  const float px = PixelSize(s);
  // Well inside the width, the text cannot break.
  if (oneLinePx >= 0 && oneLinePx < widthPx - 1) return px;
  // The wrap width is kept at least 1 px, and the result is never less than one line.
  return std::max(px, MeasureText(text, s, std::max(widthPx, 1.0f)).y);
}

int fieldLines(const std::string& text, int most) {
  const int n = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // e.g. "a\nb\nc\nd\ne" has 5 lines, and with most = 4 gives 4; empty text gives 1.
  return std::clamp(n, 1, most);
}

}  // namespace zelmora::ui::page
