/*
 * Opens a project with one background fetch and draws only its documentation tab; every other tab
 * is a placeholder. Load resets the screen and bumps gen, then runs GetProject and LoadProjectDocs
 * off the UI thread. The returned step applies the repositories and documents only if gen has not
 * changed since.
 */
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
  docs.Client = Client;
  docs.Clear();
  repos.clear();
  if (!Client) return;
  // ++gen both tags this load and voids any earlier one, whose steps then compare unequal and do
  // nothing.
  toolkit::Go([c = Client, projectID, g = ++gen, this]() -> toolkit::Apply {
    auto p = c->GetProject(projectID);
    if (!p.Ok())
      return [this, g, e = p.Err] {
        if (g == gen) err = e;
      };
    DocsLoad load = LoadProjectDocs(*c, p.Value.Repos);
    return [this, g, name = p.Value.Name, r = p.Value.Repos, load = std::move(load)]() mutable {
      if (g != gen) return;
      repos = r;
      docs.Apply(std::move(load));
      debug::Logf("project_detail", "loaded", "name=%s tasks=%d members=%d releases=%d docs=%d",
                  name, 0, 0, 0, docs.Count());
    };
  });
}

std::pair<std::string, std::string> ProjectDetail::DebugInfo() const {
  static constexpr const char* names[] = {"overview", "tasks",        "members", "releases",
                                          "gitflow",  "environments", "qa",      "docs",
                                          "webhooks", "feedback"};
  // An index outside 1 to 9 reports as "overview".
  const char* tab = activeTab >= 1 && activeTab <= 9 ? names[activeTab] : names[0];
  return {tab, ProjectID};
}

void ProjectDetail::SetTab(int tab) {
  if (tab >= 0 && tab <= 9) activeTab = tab;
}

Rect ProjectDetail::Layout(Context& gtx, const Theme& th) {
  // Index 7 is "docs" in DebugInfo's names. The tab gets the first repository, or an empty ID when
  // there is none.
  if (activeTab != 7) return LayoutPlaceholder(gtx, th, "Project");
  return toolkit::Inset(ContentInset, [&] {
    docs.Layout(gtx, th, ProjectID, repos.empty() ? std::string() : repos.front());
  });
}

}  // namespace zelmora::ui::page
