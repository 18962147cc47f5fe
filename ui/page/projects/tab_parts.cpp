/*
 * Draws two pieces the detail tabs share. One is a label-and-value row whose value keeps at most
 * half the width, at the right. The other is a one-line editor in a rounded, bordered box, with
 * its Enter submissions drained every frame.
 */
#include "ui/page/projects/tab_parts.h"

#include <algorithm>

#include "ui/toolkit/align.h"

namespace zelmora::ui::page {

using namespace toolkit;

Rect summaryRow(const Theme& th, std::string_view label, std::string_view value) {
  const TextStyle l = th.Text(th.Body(), theme::ColorTextMuted);
  TextStyle v = th.Text(th.Base(), theme::ColorText);
  const float h = std::max(Sp(th.Body()), Sp(th.Base()));
  // With 300 px available, a 200 px value is cut to 150 px.
  const float vw = std::min(MeasureText(value, v).x + 1, AvailWidth() / 2);
  CenterRow row(h);
  row.Fill(Sp(th.Body()), vw + Dp(8), [&] { LineLabel(label, l); });
  row.Gap(8);
  row.Fill(Sp(th.Base()), 0, [&] {
    v.Alignment = Align::End;
    LineLabel(value, v);
  });
  return row.End();
}

Rect layoutInlineEditor(const Theme& th, Editor& ed, std::string_view hint) {
  ed.SingleLine = true;
  ed.Submit = true;
  // Enter raises a submit that nobody acts on.
  while (ed.Submitted()) {
  }
  EditorStyle es = th.Editor();
  es.Text.Size = 12;
  return Behind(
      [&] {
        Inset({5, 8, 5, 8}, [&] { ed.Layout(es, hint); });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(4), theme::ColorBg);
        StrokeRoundRect(r, Dp(4), Dp(1), theme::ColorBorder);
      });
}

}  // namespace zelmora::ui::page
