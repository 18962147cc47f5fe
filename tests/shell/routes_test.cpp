#include "ui/shell/routes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/shell/app.h"
#include "ui/shell/sidebar.h"

namespace zelmora::ui {
namespace {

Route at(int i) {
  return static_cast<Route>(i);
}

// The texts a harness and the user read: the key names the route in the
// published state, the event log and the navigate command; the title and the
// action label are the top bar's.
TEST(Routes, EveryRouteHasItsPublishedKeyTitleAndAction) {
  struct Texts {
    Route route;
    const char* key;
    const char* title;
    const char* action;
  };
  constexpr Texts texts[] = {
      {RouteLogin, "login", "", ""},
      {RouteDashboard, "dashboard", "Dashboard", "+ Project"},
      {RouteRepos, "repos", "Repositories", "+ New Repo"},
      {RouteRepoDetail, "repo_detail", "Repository", ""},
      {RoutePipelines, "pipelines", "CI / CD", "+ Pipeline"},
      {RouteProjects, "projects", "Projects", "+ New Project"},
      {RouteKanban, "kanban", "Kanban", "+ Task"},
      {RouteAI, "ai", "AI Assistant", "Clear Chat"},
      {RouteAdmin, "admin", "Users", ""},
      {RouteBackup, "backup", "Backup", ""},
      {RouteProjectDetail, "project_detail", "Project", ""},
      {RouteSecurity, "security", "Security", "+ Add Key"},
      {RouteVault, "vault", "Vault", ""},
      {RouteDocs, "docs", "Documentation", ""},
      {RouteAudit, "audit", "Audit Log", ""},
      {RouteOrgs, "orgs", "Organizations", ""},
      {RouteAgents, "agents", "AI Agents", ""},
      {RouteMessages, "messages", "Messages", ""},
      {RouteCluster, "cluster", "Cluster", ""},
      {RouteNotes, "notes", "Knowledge Base", ""},
      {RouteProblems, "problems", "Problems", ""},
  };
  ASSERT_EQ(std::size(texts), static_cast<size_t>(RouteCount));
  for (const Texts& t : texts) {
    SCOPED_TRACE(t.key);
    EXPECT_EQ(RouteKey(t.route), t.key);
    EXPECT_EQ(RouteTitle(t.route), t.title);
    EXPECT_EQ(RouteAction(t.route), t.action);
  }
}

TEST(Routes, KeysAreUniqueAndLeadBackToTheirRoute) {
  std::set<std::string_view> keys;
  for (int i = 0; i < RouteCount; ++i) {
    const std::string_view key = RouteKey(at(i));
    SCOPED_TRACE(std::string(key));
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos);
    EXPECT_TRUE(keys.insert(key).second);
    EXPECT_EQ(RouteByKey(key), at(i));
    EXPECT_EQ(RouteInfo(at(i))->Value, at(i));
  }
}

TEST(Routes, ValuesOutsideTheTableReadEmpty) {
  EXPECT_EQ(RouteKey(static_cast<Route>(RouteCount)), "");
  EXPECT_EQ(RouteTitle(static_cast<Route>(-1)), "");
  EXPECT_FALSE(RouteByKey("Dashboard").has_value());
  EXPECT_FALSE(RouteByKey("").has_value());
  for (const Route r : {static_cast<Route>(-1), static_cast<Route>(RouteCount)}) {
    EXPECT_EQ(RouteInfo(r), nullptr);
    EXPECT_EQ(RouteAction(r), "");
    EXPECT_FALSE(ReloadedByNavigation(r));
    EXPECT_EQ(SidebarIndex(r), -1);
  }
}

// Every route but the sign-in screen is shown under the top bar.
TEST(Routes, EveryRouteButSignInHasATitle) {
  for (int i = 0; i < RouteCount; ++i) {
    SCOPED_TRACE(RouteKey(at(i)));
    EXPECT_EQ(RouteTitle(at(i)).empty(), at(i) == RouteLogin);
  }
}

// Navigation leaves alone the screens that load only what they are opened
// on, and those that load once or never.
TEST(Routes, NavigationReloadsAllButTheScreensThatLoadOnTheirOwn) {
  const std::set<Route> own = {RouteLogin,  RouteRepoDetail,    RouteAI,
                               RouteBackup, RouteProjectDetail, RouteDocs};
  for (int i = 0; i < RouteCount; ++i) {
    SCOPED_TRACE(RouteKey(at(i)));
    EXPECT_EQ(ReloadedByNavigation(at(i)), !own.count(at(i)));
  }
}

TEST(Routes, EveryRouteHasAScreenOfItsOwn) {
  const App app;
  std::set<const page::Screen*> seen;
  for (int i = 0; i < RouteCount; ++i) {
    SCOPED_TRACE(RouteKey(at(i)));
    const page::Screen* s = app.screens[static_cast<size_t>(i)];
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(seen.insert(s).second);
    EXPECT_EQ(&app.screenAt(at(i)), s);
  }
}

// The sidebar offers every route but the sign-in screen and the two detail
// screens, each once, in the order of the table's places; Ctrl+1..9 need
// nine of them.
TEST(Routes, SidebarEntriesAreUniqueAndInTheTablesOrder) {
  const std::set<Route> without = {RouteLogin, RouteRepoDetail, RouteProjectDetail};
  ASSERT_GE(sidebarRoutes.size(), 9u);
  EXPECT_EQ(sidebarRoutes.size(), static_cast<size_t>(RouteCount) - without.size());
  std::set<Route> offered;
  for (size_t i = 0; i < sidebarRoutes.size(); ++i) {
    const Route r = sidebarRoutes[i];
    SCOPED_TRACE(RouteKey(r));
    EXPECT_TRUE(offered.insert(r).second);
    EXPECT_FALSE(without.count(r));
    EXPECT_EQ(SidebarIndex(r), static_cast<int>(i));
    EXPECT_FALSE(RouteInfo(r)->Nav.Icon.empty());
    EXPECT_FALSE(RouteInfo(r)->Nav.Label.empty());
  }
  for (const Route r : without) EXPECT_EQ(SidebarIndex(r), -1) << RouteKey(r);
  // The first entry opens a group: every entry sits under a header.
  EXPECT_FALSE(RouteInfo(sidebarRoutes[0])->Nav.Group.empty());
}

TEST(Routes, TheSidebarShowsTheTablesEntries) {
  Sidebar s;
  s.init();
  ASSERT_EQ(s.items.size(), sidebarRoutes.size());
  for (size_t i = 0; i < sidebarRoutes.size(); ++i) {
    const NavEntry& e = RouteInfo(sidebarRoutes[i])->Nav;
    SCOPED_TRACE(std::string(e.Label));
    EXPECT_EQ(s.items[i].Icon, e.Icon);
    EXPECT_EQ(s.items[i].Label, e.Label);
    EXPECT_EQ(s.items[i].Group, e.Group);
  }
}

}  // namespace
}  // namespace zelmora::ui
