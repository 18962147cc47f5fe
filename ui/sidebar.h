#pragma once
// The navigation column at the left of every screen but the sign-in screen.
#include <string>
#include <vector>

#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui {

struct navItem {
  std::string Icon;
  std::string Label;
  std::string Group;  // header drawn above the entry; empty but on a group's first
  toolkit::Clickable click;
};

struct Sidebar {
  long Active = 0;
  std::vector<navItem> items;

  void init();
  // The first entry clicked in this frame (it becomes Active), or -1.
  long Clicked(toolkit::Context& gtx);
  // Forgets clicks waiting to be asked for, leaving the highlight alone.
  void DropClicks();
  toolkit::Rect Layout(toolkit::Context& gtx, const theme::Theme& th);
  void layoutItem(toolkit::Context& gtx, const theme::Theme& th, size_t i);
};

}  // namespace zelmora::ui
