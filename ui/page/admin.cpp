/*
 * The Users screen's frame, drawn as a placeholder titled "Users".
 */
#include "ui/page/admin.h"

namespace zelmora::ui::page {

Rect Admin::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Users");
}

}  // namespace zelmora::ui::page
