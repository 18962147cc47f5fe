/*
 * Draws the backup page as the shared placeholder titled Backup.
 */
#include "ui/page/backup.h"

namespace zelmora::ui::page {

Rect Backup::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Backup");
}

}  // namespace zelmora::ui::page
