/*
 * Draws the messages screen as a placeholder titled "Messages".
 */
#include "ui/page/messages.h"

namespace zelmora::ui::page {

Rect Messages::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Messages");
}

}  // namespace zelmora::ui::page
