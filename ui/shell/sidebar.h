#pragma once
// The navigation column at the left of every screen but the sign-in screen.
#include <string>
#include <utility>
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
  bool Online = true;  // the connection light; the shell sets it every frame

  // The line under the name that tells whether the server answers.
  const char* ConnectionText() const;
  void init();
  // The first entry clicked in this frame (it becomes Active), or -1.
  long Clicked(toolkit::Context& gtx);
  // Forgets clicks waiting to be asked for, leaving the highlight alone.
  void DropClicks();
  toolkit::Rect Layout(toolkit::Context& gtx, const theme::Theme& th);
  void layoutItem(toolkit::Context& gtx, const theme::Theme& th, size_t i);

 private:
  toolkit::WheelScroll scroll;
  long revealed = -1;      // the entry last scrolled into view
  float revealedView = 0;  // and the list's height then
  // Each entry's extent, its group header included, from the list's top.
  std::vector<std::pair<float, float>> spans;
};

}  // namespace zelmora::ui
