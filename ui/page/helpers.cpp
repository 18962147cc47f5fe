/*
 * Implements the widgets the screens share. Each lays out at the toolkit's cursor in immediate
 * mode and returns the rectangle it took, so callers can nest them in Inset, Behind or row
 * layouts. ListNotice decides what a list shows and LayoutNotice draws that choice, while
 * LayoutSecretLine keeps its text in an editor the caller owns across frames.
 */
#include "ui/page/helpers.h"

#include "ui/toolkit/align.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

Rect LayoutHeading(const Theme& th, std::string_view title) {
  return toolkit::Label(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
}

Rect LayoutErrorText(const Theme& th, std::string_view text, float sizeSp) {
  toolkit::TextStyle s = th.Text(sizeSp, theme::ColorDanger);
  s.Wrap = true;
  s.MaxLines = 4;
  return toolkit::Label(text, s);
}

Notice ListNotice(const char* place, bool hasRows, const std::string& err, std::string emptyText) {
  // Rows win over an error: a list that still holds rows from an earlier load shows no notice even
  // when the last load failed.
  if (hasRows) return {Notice::None, "", place};
  if (!err.empty()) return {Notice::Error, err, place};
  return {Notice::Empty, std::move(emptyText), place};
}

Rect LayoutNotice(const Theme& th, const Notice& n, const toolkit::TextStyle& emptyStyle) {
  if (n.What == Notice::Error) return LayoutErrorText(th, n.Text, emptyStyle.Size);
  if (n.What == Notice::Empty) return toolkit::Label(n.Text, emptyStyle);
  return Rect{toolkit::Cursor(), toolkit::Cursor()};
}

Rect badge(Context&, const Theme& th, std::string_view text, toolkit::Color c,
           uint8_t backgroundAlpha) {
  return toolkit::Behind(
      [&] {
        toolkit::Inset({2, 8, 2, 8}, [&] {
          toolkit::TextStyle s = th.Text(th.Caption(), c);
          s.Wrap = true;
          s.MaxLines = 2;
          // Wrap only when the text would not fit on one line.
          const float need = toolkit::MeasureText(text, s).x;
          // Wrapping is dropped when the measured width fits the room left inside the 8 dp side
          // insets; e.g. a 60 px word with 80 px of room stays on one line, while with 50 px it
          // wraps, at most to two lines.
          if (need <= toolkit::AvailWidth()) s.Wrap = false;
          toolkit::Label(text, s);
        });
      },
      [&](const Rect& r) {
        toolkit::FillRoundRect(r, toolkit::Dp(4), toolkit::WithAlpha(c, backgroundAlpha));
      });
}

Rect layoutAvatar(const Theme& th, std::string_view name, int sizeDp) {
  std::string letter = "U";
  if (!name.empty()) {
    const util::Rune r = util::DecodeRune(name, 0);
    // A first rune that does not decode (Len 0) gets a fixed fallback string instead of an
    // upper-cased letter.
    letter = r.Len ? util::EncodeRune(util::UpperRune(r.Value)) : "\xEF\xBF\xBD";
  }
  const float s = toolkit::Dp(static_cast<float>(sizeDp));
  const ImVec2 at = toolkit::Cursor();
  toolkit::FillCircle(ImVec2(at.x + s / 2, at.y + s / 2), s / 2, theme::ColorSurfaceAlt);
  const toolkit::TextStyle style = th.Text(th.Base(), theme::ColorAccent);
  const ImVec2 m = toolkit::MeasureText(letter, style);
  toolkit::DrawText(ImVec2(at.x + (s - m.x) / 2, at.y + (s - m.y) / 2), letter, style);
  return toolkit::Space(ImVec2(s, s));
}

toolkit::ButtonStyle BackButtonStyle(const Theme& th) {
  toolkit::ButtonStyle back;
  back.Text = th.Text(12, th.ContrastFg);
  back.Background = theme::ColorSurfaceAlt;
  back.Radius = 6;
  back.Inset = toolkit::Insets{6, 12, 6, 12};
  return back;
}

Rect LayoutPlaceholder(Context& gtx, const Theme& th, std::string_view title) {
  return toolkit::Inset(ContentInset, [&] { LayoutHeading(th, title); });
}

Rect LayoutSecretLine(const Theme& th, std::string_view prefix, toolkit::Editor& box,
                      std::string_view secret, toolkit::TextStyle s) {
  // Only a changed secret resets the editor, so a selection survives redraws, and Wipe runs before
  // SetText so the old secret is cleared first.
  if (box.Text != secret) {
    box.Wipe();
    box.SetText(secret);
  }
  box.ReadOnly = true;
  box.SingleLine = true;
  box.Submit = box.Mask = false;
  // One unwrapped, uncut line, so the secret stays whole for copying.
  s.Wrap = s.Ellipsis = false;
  toolkit::EditorStyle es = th.Editor();
  es.Text = s;
  const float h = toolkit::PixelSize(s);
  toolkit::CenterRow row(h);
  if (!prefix.empty()) row.Item(h, [&] { toolkit::Label(prefix, s); });
  // Fill gives the editor whatever width the prefix left, out to the region's right edge.
  row.Fill(h, 0, [&] { box.Layout(es, ""); });
  return row.End();
}

}  // namespace zelmora::ui::page
