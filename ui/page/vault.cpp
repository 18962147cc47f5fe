/*
 * Draws the Vault page as a placeholder labelled "Vault".
 */
#include "ui/page/vault.h"

namespace zelmora::ui::page {

Rect Vault::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Vault");
}

}  // namespace zelmora::ui::page
