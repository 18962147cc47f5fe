/*
 * Gives the sign-in editors' texts by field name, and draws the screen as a placeholder titled
 * "Sign In".
 */
#include "ui/page/login.h"

namespace zelmora::ui::page {

std::string Login::EditorText(std::string_view name) const {
  if (name == "username") return username.Text;
  if (name == "password") return password.Text;
  return {};
}

Rect Login::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Sign In");
}

}  // namespace zelmora::ui::page
