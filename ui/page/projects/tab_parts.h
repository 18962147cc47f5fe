#pragma once
// The drawing steps the project detail tabs share: the titled card, the
// label-and-value row and the bordered one-line field.
#include <string_view>

#include "ui/page/common/widgets.h"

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

}  // namespace zelmora::ui::page
