/*
 * Cluster's Layout here draws only the shared placeholder titled "Cluster".
 */
#include "ui/page/cluster.h"

namespace zelmora::ui::page {

Rect Cluster::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Cluster");
}

}  // namespace zelmora::ui::page
