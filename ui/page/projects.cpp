/*
 * Lists projects for selection by index. Layout loads them once when asked, but still draws a
 * placeholder.
 */
#include "ui/page/projects.h"

namespace zelmora::ui::page {

int Projects::ClickedProject(Context&) {
  // Only indexes that have both a click target and a project are checked, so a longer click list
  // cannot point past the projects.
  for (size_t i = 0; i < clicks.size() && i < projects.size(); ++i)
    if (clicks[i].Clicked()) return static_cast<int>(i);
  return -1;
}

std::optional<api::Project> Projects::ProjectAt(int i) const {
  if (i < 0 || i >= Count()) return std::nullopt;
  return projects[static_cast<size_t>(i)];
}

Rect Projects::Layout(Context& gtx, const Theme& th) {
  // Stand-in load until the full project list lands.
  if (needLoad && !loading && Client) {
    needLoad = false;
    loading = true;
    toolkit::Go([c = Client, this]() -> toolkit::Apply {
      auto r = c->ListProjects();
      return [this, r = std::move(r)]() mutable {
        projects = std::move(r.Value);
        loading = false;
      };
    });
  }
  return LayoutPlaceholder(gtx, th, "Projects");
}

}  // namespace zelmora::ui::page
