#pragma once
#include <functional>
#include <string>
#include <utility>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct RepoDetail : Loadable {
  std::function<void()> OnBack;
  std::string RepoID;

  Rect Layout(Context& gtx, const Theme& th);
  // Resets the screen for a repository and requests its load.
  void Load(const std::string& repoID);
  // The active tab's name and the repository identifier.
  std::pair<std::string, std::string> DebugInfo() const;
  void SetTab(int tab);

  int activeTab = 0;
};

}  // namespace zelmora::ui::page
