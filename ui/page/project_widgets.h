#pragma once
// The drawing steps the project detail tabs share: the titled card, the
// label-and-value row, the bordered one-line field and the small buttons.
#include <string_view>

#include "ui/page/cards.h"
#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// A titled card over the surface, outlined; content laid out by body.
template <class F>
Rect layoutCard(const Theme& th, std::string_view title, F&& body) {
  const CardStyle s{theme::ColorSurface, theme::ColorBorder, 8, {16, 20, 16, 20}, true};
  return Card(s, nullptr, [&] {
    toolkit::TextStyle t = th.Text(th.Title(), theme::ColorText, theme::Medium);
    t.Ellipsis = true;
    toolkit::Label(title, t);
    toolkit::Gap(10);
    body();
  });
}

// A muted label taking what the value leaves, the value at the right.
Rect summaryRow(const Theme& th, std::string_view label, std::string_view value);

// The editor single-line with Enter swallowed, in a bordered box as wide as
// the region.
Rect layoutInlineEditor(const Theme& th, toolkit::Editor& ed, std::string_view hint);

// A filled button: white text of this size on bg, radius 4 and these insets.
toolkit::ButtonStyle smallButton(const Theme& th, float textSp, toolkit::Color bg, float insetV,
                                 float insetH, float radius = 4);

// A label cut with an ellipsis at the region's edge.
Rect cutLabel(std::string_view text, toolkit::TextStyle s);

}  // namespace zelmora::ui::page
