#pragma once
#include <optional>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Repos : Loadable {
  Rect Layout(Context& gtx, const Theme& th);

  // The first row clicked in this frame, or -1.
  int ClickedRepo(Context& gtx);
  std::optional<api::Repo> RepoAt(int i) const;
  int Count() const { return static_cast<int>(repos.size()); }

  std::vector<api::Repo> repos;
  std::vector<toolkit::Clickable> clicks;
};

}  // namespace zelmora::ui::page
