/*
 * Draws a placeholder labelled "Kanban" in place of any board.
 */
#include "ui/page/kanban.h"

namespace zelmora::ui::page {

Rect Kanban::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Kanban");
}

}  // namespace zelmora::ui::page
