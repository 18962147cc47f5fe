#pragma once
#include <optional>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Projects : Loadable {
  Rect Layout(Context& gtx, const Theme& th);

  // The first row clicked in this frame, or -1.
  int ClickedProject(Context& gtx);
  std::optional<api::Project> ProjectAt(int i) const;
  int Count() const { return static_cast<int>(projects.size()); }

  std::vector<api::Project> projects;
  std::vector<toolkit::Clickable> clicks;
};

}  // namespace zelmora::ui::page
