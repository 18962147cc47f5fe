/*
 * Draws the audit page as the shared placeholder titled Audit Log.
 */
#include "ui/page/audit.h"

namespace zelmora::ui::page {

Rect Audit::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Audit Log");
}

}  // namespace zelmora::ui::page
