#pragma once
// The bar across the top of every screen but the sign-in screen.
#include <string>
#include <string_view>

#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui {

struct Topbar {
  toolkit::Clickable actionBtn;
  toolkit::Clickable logoutBtn;
  bool LogoutHit = false;
  std::string Username;
  bool Online = true;  // the dot's colour; the shell sets it every frame

  bool ActionClicked(toolkit::Context&) { return actionBtn.Clicked(); }
  toolkit::Rect Layout(toolkit::Context& gtx, const theme::Theme& th, std::string_view title,
                       std::string_view action);
};

}  // namespace zelmora::ui
