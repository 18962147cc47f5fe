/*
 * Shared drawing helpers for the screens: labels and error text, pills, buttons, card surfaces,
 * dots and avatars. Each draws at the toolkit's cursor within the current region and returns the
 * area it took, so callers can stack them. Heights and widths are derived from text styles and dp
 * insets, so a row can be sized before it is drawn.
 */
#include "ui/page/common/widgets.h"

#include <algorithm>

#include "ui/toolkit/align.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

Color lighten(Color c, float t) {
  const auto m = [t](uint8_t x) { return static_cast<uint8_t>(x + (255 - x) * t); };
  return Color{m(c.R), m(c.G), m(c.B), c.A};
}

// The pill in the region's width: its text wraps inside, to two lines at
// most, when it does not fit on one.
Rect regionPill(const Theme& th, std::string_view text, Color c, uint8_t alpha) {
  return Behind(
      [&] {
        Inset({2, 8, 2, 8}, [&] {
          TextStyle s = th.Text(th.Caption(), c);
          s.Wrap = true;
          s.MaxLines = 2;
          // Wrap only when the text would not fit on one line.
          const float need = MeasureText(text, s).x;
          // A style that wraps could break a short text at the region's edge, so wrapping is kept
          // only when the single-line width exceeds the available width.
          if (need <= AvailWidth()) s.Wrap = false;
          Label(text, s);
        });
      },
      [&](const Rect& r) { FillRoundRect(r, Dp(4), WithAlpha(c, alpha)); });
}

}  // namespace

// ---- texts ----------------------------------------------------------------------------

TextStyle ErrorTextStyle(const Theme& th, float sizeSp) {
  TextStyle s = th.Text(sizeSp, theme::ColorDanger);
  s.Wrap = true;
  s.MaxLines = 4;
  return s;
}

Rect LayoutErrorText(const Theme& th, std::string_view text, float sizeSp) {
  return Label(text, ErrorTextStyle(th, sizeSp));
}

// An error is drawn in the error style at the size of the empty style. A Notice of kind None draws
// nothing and returns a zero-size rect at the cursor.
Rect LayoutNotice(const Theme& th, const Notice& n, const TextStyle& emptyStyle) {
  if (n.What == Notice::Error) return LayoutErrorText(th, n.Text, emptyStyle.Size);
  if (n.What == Notice::Empty) return Label(n.Text, emptyStyle);
  return Rect{Cursor(), Cursor()};
}

Rect ReservedLine(std::string_view text, const TextStyle& s, float aboveDp, float belowDp) {
  return Box([&] {
    Gap(aboveDp);
    // The empty line takes the room a line of text does, pixel for pixel.
    if (text.empty())
      Space(ImVec2(0, PixelSize(s)));
    else
      Label(text, s);
    Gap(belowDp);
  });
}

// The style is taken by value, so the caller's own style keeps its wrap and ellipsis flags.
Rect LineLabel(std::string_view text, TextStyle s) {
  s.Ellipsis = true;
  s.Wrap = false;
  return Label(text, s);
}

Rect WrapLabel(std::string_view text, TextStyle s) {
  s.Wrap = true;
  return Label(text, s);
}

// Returns -1 for text with a line break; WrappedHeight treats a negative width as unknown and
// measures.
float OneLineWidth(std::string_view text, const TextStyle& s) {
  if (text.find('\n') != std::string_view::npos) return -1;
  return MeasureText(text, s).x;
}

float WrappedHeight(std::string_view text, const TextStyle& s, float widthPx, float oneLinePx) {
  const float px = PixelSize(s);
  // Well inside the width, the text cannot break.
  if (oneLinePx >= 0 && oneLinePx < widthPx - 1) return px;
  // The measuring width is at least one pixel, and the result is never less than one line.
  return std::max(px, MeasureText(text, s, std::max(widthPx, 1.0f)).y);
}

// The cut is made at a UTF-8 boundary by CutUTF8, and "..." is then appended.
std::string CutBytes(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  return util::CutUTF8(text, maxBytes) + "...";
}

Rect LayoutSecretLine(const Theme& th, std::string_view prefix, Editor& box,
                      std::string_view secret, TextStyle s) {
  // The box is refilled only when its text differs from secret, so an unchanged secret keeps the
  // editor's state between frames.
  if (box.Text != secret) {
    box.Wipe();
    box.SetText(secret);
  }
  box.ReadOnly = true;
  box.SingleLine = true;
  box.Submit = box.Mask = false;
  s.Wrap = s.Ellipsis = false;
  EditorStyle es = th.Editor();
  es.Text = s;
  const float h = PixelSize(s);
  CenterRow row(h);
  if (!prefix.empty()) row.Item(h, [&] { Label(prefix, s); });
  row.Fill(h, 0, [&] { box.Layout(es, ""); });
  return row.End();
}

// ---- pills ----------------------------------------------------------------------------

Rect Pill(const Theme& th, std::string_view text, Color c, const PillFit& fit) {
  if (!fit.Natural) return regionPill(th, text, c, fit.Alpha);
  const float w = PillWidth(th, text);
  if (w <= fit.MaxPx) {
    const ImVec2 at = Cursor();
    PushRegion(Rect{at, ImVec2(at.x + w, std::max(at.y, Region().Max.y))});
    const Rect r = regionPill(th, text, c, fit.Alpha);
    PopRegion();
    return r;
  }
  return Width(fit.MaxPx, [&] {
    Behind(
        [&] {
          Inset({2, 8, 2, 8}, [&] { LineLabel(text, th.Text(th.Caption(), c)); });
        },
        [&](const Rect& r) { FillRoundRect(r, Dp(4), WithAlpha(c, fit.Alpha)); });
  });
}

float PillWidth(const Theme& th, std::string_view text, float maxPx) {
  // The result is the caption width plus 16 dp and one pixel, capped at maxPx.
  const float w = MeasureText(text, th.Text(th.Caption())).x + Dp(16) + 1;
  return std::min(w, maxPx);
}

float PillHeight(const Theme& th) {
  return Sp(th.Caption()) + Dp(4);
}

// ---- buttons --------------------------------------------------------------------------

ButtonStyle ButtonLook(Color bg, Color fg, float textSp, float radiusDp, Insets inset) {
  ButtonStyle s;
  s.Text = TextStyle{textSp, theme::Normal, fg};
  s.Background = bg;
  s.Radius = radiusDp;
  s.Inset = inset;
  return s;
}

float ButtonHeight(const ButtonStyle& s) {
  return PixelSize(s.Text) + Dp(s.Inset.Top) + Dp(s.Inset.Bottom);
}

float ButtonWidth(std::string_view label, const ButtonStyle& s) {
  return std::max(Dp(s.MinWidth),
                  MeasureText(label, s.Text).x + Dp(s.Inset.Left) + Dp(s.Inset.Right));
}

// The row is as tall as the taller button, and each button is laid out at its own height.
Rect ButtonPair(Clickable& a, std::string_view labelA, const ButtonStyle& styleA, float gapDp,
                Clickable& b, std::string_view labelB, const ButtonStyle& styleB) {
  const float ha = ButtonHeight(styleA), hb = ButtonHeight(styleB);
  CenterRow row(std::max(ha, hb));
  row.Item(ha, [&] { Button(a, labelA, styleA); });
  row.Gap(gapDp);
  row.Item(hb, [&] { Button(b, labelB, styleB); });
  return row.End();
}

// ---- cards ----------------------------------------------------------------------------

void DrawSurface(const Rect& r, const CardStyle& s, const Clickable* click) {
  Color fill = s.Fill;
  // The same feedback as the toolkit's buttons, a little softer on a large area.
  if (click && click->Pressed())
    fill = lighten(fill, 0.08f);
  else if (click && click->Hovered())
    fill = lighten(fill, 0.04f);
  const float radius = Dp(s.Radius);
  FillRoundRect(r, radius, fill);
  if (s.Border.A) StrokeRoundRect(r, radius, Dp(1), s.Border);
}

// ---- shapes ---------------------------------------------------------------------------

Rect Dot(float diameterDp, Color c) {
  const float d = Dp(diameterDp);
  const ImVec2 at = Cursor();
  FillCircle(ImVec2(at.x + d / 2, at.y + d / 2), d / 2, c);
  return Space(ImVec2(d, d));
}

Rect LayoutAvatar(const Theme& th, std::string_view name, int sizeDp) {
  std::string letter = "U";
  if (!name.empty()) {
    const util::Rune r = util::DecodeRune(name, 0);
    // The first character is shown upper-cased. An invalid first byte shows U+FFFD, and an empty
    // name shows "U".
    letter = r.Len ? util::EncodeRune(util::UpperRune(r.Value)) : "\xEF\xBF\xBD";
  }
  const float s = Dp(static_cast<float>(sizeDp));
  const ImVec2 at = Cursor();
  FillCircle(ImVec2(at.x + s / 2, at.y + s / 2), s / 2, theme::ColorSurfaceAlt);
  const TextStyle style = th.Text(th.Base(), theme::ColorAccent);
  const ImVec2 m = MeasureText(letter, style);
  // The letter is centred by its measured size within the circle's square.
  DrawText(ImVec2(at.x + (s - m.x) / 2, at.y + (s - m.y) / 2), letter, style);
  return Space(ImVec2(s, s));
}

// Both ends are clamped to n: From 5 and To 20 with n 12 give {5, 12}. Before the rows are laid
// out, the span is {0, 0}.
std::pair<size_t, size_t> LaidRows::span(size_t n) const {
  if (!Laid) return {0, 0};
  return {std::min(n, static_cast<size_t>(From)), std::min(n, static_cast<size_t>(To))};
}

}  // namespace zelmora::ui::page
