#include "ui/page/project_detail.h"

#include "ui/debug/store.h"

namespace zelmora::ui::page {

void ProjectDetail::Load(const std::string& projectID) {
  ProjectID = projectID;
  busy = true;
  err.clear();
  activeTab = 0;
  debug::Logf("project_detail", "load", "id=%s", projectID);
  busy = false;
}

std::pair<std::string, std::string> ProjectDetail::DebugInfo() const {
  static constexpr const char* names[] = {"overview", "tasks",        "members", "releases",
                                          "gitflow",  "environments", "qa",      "docs",
                                          "webhooks", "feedback"};
  const char* tab = activeTab >= 1 && activeTab <= 9 ? names[activeTab] : names[0];
  return {tab, ProjectID};
}

void ProjectDetail::SetTab(int tab) {
  if (tab >= 0 && tab <= 9) activeTab = tab;
}

Rect ProjectDetail::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Project");
}

}  // namespace zelmora::ui::page
