#include "ui/page/helpers.h"

namespace zelmora::ui::page {

Rect LayoutHeading(const Theme& th, std::string_view title) {
  return toolkit::Label(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
}

Rect LayoutPlaceholder(Context& gtx, const Theme& th, std::string_view title) {
  return toolkit::Inset(ContentInset, [&] { LayoutHeading(th, title); });
}

}  // namespace zelmora::ui::page
