#pragma once
#include <string>
#include <utility>

#include "ui/page/helpers.h"
#include "ui/page/project_docs.h"

namespace zelmora::ui::page {

struct ProjectDetail {
  std::shared_ptr<api::Client> Client;
  std::string ProjectID;

  Rect Layout(Context& gtx, const Theme& th);
  // Opens the screen on a project and starts its load at once.
  void Load(const std::string& projectID);
  bool BackClicked(Context& gtx) { return backBtn.Clicked(); }
  std::pair<std::string, std::string> DebugInfo() const;
  void SetTab(int tab);

  toolkit::Clickable backBtn;
  int activeTab = 0;
  bool busy = false;
  std::string err;

  // Stand-in wiring of the documentation tab until the full screen lands.
  ProjectDocs docs;
  std::vector<std::string> repos;
  unsigned long gen = 0;
};

}  // namespace zelmora::ui::page
