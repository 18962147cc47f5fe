/*
 * Shows the shared placeholder titled AI Agents in place of a page.
 */
#include "ui/page/agents.h"

namespace zelmora::ui::page {

Rect Agents::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "AI Agents");
}

}  // namespace zelmora::ui::page
