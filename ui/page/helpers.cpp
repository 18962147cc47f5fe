#include "ui/page/helpers.h"

namespace zelmora::ui::page {

Rect LayoutHeading(const Theme& th, std::string_view title) {
  return toolkit::Label(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
}

Rect badge(Context&, const Theme& th, std::string_view text, toolkit::Color c,
           uint8_t backgroundAlpha) {
  return toolkit::Behind(
      [&] {
        toolkit::Inset({2, 8, 2, 8}, [&] {
          toolkit::TextStyle s = th.Text(th.Caption(), c);
          s.Wrap = true;
          // Wrap only when the text would not fit on one line.
          const float need = toolkit::MeasureText(text, s).x;
          if (need <= toolkit::AvailWidth()) s.Wrap = false;
          toolkit::Label(text, s);
        });
      },
      [&](const Rect& r) {
        toolkit::FillRoundRect(r, toolkit::Dp(4), toolkit::WithAlpha(c, backgroundAlpha));
      });
}

Rect LayoutPlaceholder(Context& gtx, const Theme& th, std::string_view title) {
  return toolkit::Inset(ContentInset, [&] { LayoutHeading(th, title); });
}

}  // namespace zelmora::ui::page
