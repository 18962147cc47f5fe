/*
 * Draws the documentation screen as a placeholder showing its title heading.
 */
#include "ui/page/docs.h"

namespace zelmora::ui::page {

Rect Docs::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Documentation");
}

}  // namespace zelmora::ui::page
