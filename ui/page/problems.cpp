#include "ui/page/problems.h"

namespace zelmora::ui::page {

Rect Problems::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Problems");
}

}  // namespace zelmora::ui::page
