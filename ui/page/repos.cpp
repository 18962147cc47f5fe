/*
 * Maps this frame's row clicks and row indices onto the loaded repository list, with a placeholder
 * layout.
 */
#include "ui/page/repos.h"

namespace zelmora::ui::page {

int Repos::ClickedRepo(Context&) {
  // Stops at the shorter of the two lists.
  for (size_t i = 0; i < clicks.size() && i < repos.size(); ++i)
    if (clicks[i].Clicked()) return static_cast<int>(i);
  return -1;
}

std::optional<api::Repo> Repos::RepoAt(int i) const {
  if (i < 0 || i >= Count()) return std::nullopt;
  return repos[static_cast<size_t>(i)];
}

Rect Repos::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Repositories");
}

}  // namespace zelmora::ui::page
