/*
 * Opens the add-key form with emptied editors and no earlier error, and drawing is a placeholder.
 */
#include "ui/page/security.h"

namespace zelmora::ui::page {

void Security::ShowAddForm() {
  showForm = true;
  err.clear();
  keyName.Text.clear();
  keyValue.Text.clear();
}

Rect Security::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Security");
}

}  // namespace zelmora::ui::page
