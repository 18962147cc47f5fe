/*
 * Keeps a repository screen's identifier and tab, with a placeholder layout, and Load resets the
 * tab and sets needLoad.
 */
#include "ui/page/repo_detail.h"

namespace zelmora::ui::page {

void RepoDetail::Load(const std::string& repoID) {
  RepoID = repoID;
  activeTab = 0;
  needLoad = true;
}

std::pair<std::string, std::string> RepoDetail::DebugInfo() const {
  static constexpr const char* names[] = {"files", "branches", "commits", "prs"};
  // Tabs outside 1 to 3, 0 included, report files.
  const char* tab = activeTab >= 1 && activeTab <= 3 ? names[activeTab] : names[0];
  return {tab, RepoID};
}

void RepoDetail::SetTab(int tab) {
  if (tab < 0 || tab > 3) return;
  activeTab = tab;
}

Rect RepoDetail::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Repository");
}

}  // namespace zelmora::ui::page
