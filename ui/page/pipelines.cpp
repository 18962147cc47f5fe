/*
 * Draws the CI/CD screen as a placeholder titled "CI / CD".
 */
#include "ui/page/pipelines.h"

namespace zelmora::ui::page {

Rect Pipelines::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "CI / CD");
}

}  // namespace zelmora::ui::page
