/*
 * Draws the organisations screen as a placeholder titled "Organizations".
 */
#include "ui/page/orgs.h"

namespace zelmora::ui::page {

Rect Orgs::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Organizations");
}

}  // namespace zelmora::ui::page
