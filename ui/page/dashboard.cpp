/*
 * Draws the dashboard as a placeholder: its title heading, nothing more.
 */
#include "ui/page/dashboard.h"

namespace zelmora::ui::page {

Rect Dashboard::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Dashboard");
}

}  // namespace zelmora::ui::page
