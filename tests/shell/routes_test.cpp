#include "ui/shell/routes.h"

#include <gtest/gtest.h>

namespace zelmora::ui {
namespace {

struct RouteRow {
  Route route;
  const char* key;
  const char* title;
  const char* action;
  int sidebar;
  bool reload;
};

constexpr RouteRow rows[] = {
    {RouteLogin, "login", "", "", -1, false},
    {RouteDashboard, "dashboard", "Dashboard", "+ Project", 0, true},
    {RouteRepos, "repos", "Repositories", "+ New Repo", 2, true},
    {RouteRepoDetail, "repo_detail", "Repository", "", -1, false},
    {RoutePipelines, "pipelines", "CI / CD", "+ Pipeline", 3, true},
    {RouteProjects, "projects", "Projects", "+ New Project", 4, true},
    {RouteKanban, "kanban", "Kanban", "+ Task", 5, true},
    {RouteAI, "ai", "AI Assistant", "Clear Chat", 8, false},
    {RouteAdmin, "admin", "Users", "", 10, true},
    {RouteBackup, "backup", "Backup", "", 11, false},
    {RouteProjectDetail, "project_detail", "Project", "", -1, false},
    {RouteSecurity, "security", "Security", "+ Add Key", 12, true},
    {RouteVault, "vault", "Vault", "", 13, true},
    {RouteDocs, "docs", "Documentation", "", 14, false},
    {RouteAudit, "audit", "Audit Log", "", 9, true},
    {RouteOrgs, "orgs", "Organizations", "", 15, true},
    {RouteAgents, "agents", "AI Agents", "", 16, true},
    {RouteMessages, "messages", "Messages", "", 17, true},
    {RouteCluster, "cluster", "Cluster", "", 1, true},
    {RouteNotes, "notes", "Knowledge Base", "", 6, true},
    {RouteProblems, "problems", "Problems", "", 7, true},
};

TEST(Routes, EveryRouteHasItsKeyTitleActionAndSidebarPlace) {
  ASSERT_EQ(std::size(rows), static_cast<size_t>(RouteCount));
  for (const RouteRow& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(RouteKey(r.route), r.key);
    EXPECT_EQ(RouteTitle(r.route), r.title);
    EXPECT_EQ(RouteAction(r.route), r.action);
    EXPECT_EQ(SidebarIndex(r.route), r.sidebar);
    EXPECT_EQ(ReloadedByNavigation(r.route), r.reload);
    EXPECT_EQ(RouteByKey(r.key), r.route);
  }
}

TEST(Routes, ValuesOutsideTheTableReadEmpty) {
  EXPECT_EQ(RouteKey(static_cast<Route>(21)), "");
  EXPECT_EQ(RouteTitle(static_cast<Route>(-1)), "");
  EXPECT_FALSE(RouteByKey("Dashboard").has_value());
  EXPECT_FALSE(RouteByKey("").has_value());
}

}  // namespace
}  // namespace zelmora::ui
