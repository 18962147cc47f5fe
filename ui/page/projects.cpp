#include "ui/page/projects.h"

namespace zelmora::ui::page {

int Projects::ClickedProject(Context&) {
  for (size_t i = 0; i < clicks.size() && i < projects.size(); ++i)
    if (clicks[i].Clicked()) return static_cast<int>(i);
  return -1;
}

std::optional<api::Project> Projects::ProjectAt(int i) const {
  if (i < 0 || i >= Count()) return std::nullopt;
  return projects[static_cast<size_t>(i)];
}

Rect Projects::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Projects");
}

}  // namespace zelmora::ui::page
