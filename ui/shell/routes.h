#pragma once
// The screens, and the one table of what the shell knows of each: its key,
// its top bar, whether navigation reloads it and its sidebar entry. A screen
// added later is an enumerator and a row here, and its member and slot in
// App; its key, top bar texts and sidebar entry and place come from the row.
//
// The onboarding wizard has no row: it is not a route but a card the shell
// lays out in the dashboard's place, and the published route stays
// "dashboard" while it shows.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelmora::ui {

// Numbered as the table's rows.
enum Route : int {
  RouteLogin,
  RouteDashboard,
  RouteRepos,
  RouteRepoDetail,
  RoutePipelines,
  RouteProjects,
  RouteKanban,
  RouteAI,
  RouteAdmin,
  RouteBackup,
  RouteProjectDetail,
  RouteSecurity,
  RouteVault,
  RouteDocs,
  RouteAudit,
  RouteOrgs,
  RouteAgents,
  RouteMessages,
  RouteCluster,
  RouteNotes,
  RouteProblems,
};

// A route's entry in the sidebar. Place is its index there, -1 for a route
// the sidebar does not offer; Group is the header drawn above it, given on a
// group's first entry only.
struct NavEntry {
  int Place = -1;
  std::string_view Group, Icon, Label;
};

struct RouteRow {
  Route Value;
  std::string_view Key;
  std::string_view Title;   // the top bar's; empty for none
  std::string_view Action;  // the top bar's action button; empty for none
  bool Reload;              // navigation and F5 mark the screen for loading
  NavEntry Nav;
};

inline constexpr RouteRow routeTable[] = {
    {RouteLogin, "login", "", "", false, {}},
    {RouteDashboard, "dashboard", "Dashboard", "+ Project", true, {0, "Main", "D", "Dashboard"}},
    {RouteRepos, "repos", "Repositories", "+ New Repo", true, {2, "", "R", "Repositories"}},
    {RouteRepoDetail, "repo_detail", "Repository", "", false, {}},
    {RoutePipelines, "pipelines", "CI / CD", "+ Pipeline", true, {3, "", "C", "CI / CD"}},
    {RouteProjects, "projects", "Projects", "+ New Project", true, {4, "Work", "P", "Projects"}},
    {RouteKanban, "kanban", "Kanban", "+ Task", true, {5, "", "K", "Kanban"}},
    {RouteAI, "ai", "AI Assistant", "Clear Chat", false, {8, "", "A", "AI Assistant"}},
    {RouteAdmin, "admin", "Users", "", true, {10, "Admin", "U", "Users"}},
    {RouteBackup, "backup", "Backup", "", false, {11, "", "B", "Backup"}},
    {RouteProjectDetail, "project_detail", "Project", "", false, {}},
    {RouteSecurity, "security", "Security", "+ Add Key", true, {12, "", "S", "Security"}},
    {RouteVault, "vault", "Vault", "", true, {13, "", "V", "Vault"}},
    {RouteDocs, "docs", "Documentation", "", false, {14, "Help", "?", "Documentation"}},
    {RouteAudit, "audit", "Audit Log", "", true, {9, "Ops", "L", "Audit Log"}},
    {RouteOrgs, "orgs", "Organizations", "", true, {15, "", "O", "Organizations"}},
    {RouteAgents, "agents", "AI Agents", "", true, {16, "", "\xE2\x9A\x99", "AI Agents"}},
    {RouteMessages, "messages", "Messages", "", true, {17, "", "M", "Messages"}},
    {RouteCluster, "cluster", "Cluster", "", true, {1, "", "\xE2\x9A\xA1", "Cluster"}},
    {RouteNotes, "notes", "Knowledge Base", "", true, {6, "", "N", "Knowledge"}},
    {RouteProblems, "problems", "Problems", "", true, {7, "", "!", "Problems"}},
};

inline constexpr int RouteCount = static_cast<int>(std::size(routeTable));

namespace routes_detail {

constexpr bool rowsInRouteOrder() {
  for (int i = 0; i < RouteCount; ++i)
    if (routeTable[i].Value != static_cast<Route>(i)) return false;
  return true;
}

constexpr size_t sidebarCount() {
  size_t n = 0;
  for (const RouteRow& r : routeTable) n += r.Nav.Place >= 0;
  return n;
}

// Every place from 0 to the number of entries taken exactly once.
constexpr bool sidebarPlacesDense() {
  for (size_t place = 0; place < sidebarCount(); ++place) {
    int takers = 0;
    for (const RouteRow& r : routeTable) takers += r.Nav.Place == static_cast<int>(place);
    if (takers != 1) return false;
  }
  return true;
}

}  // namespace routes_detail

static_assert(routes_detail::rowsInRouteOrder(), "a route's row sits at its value");
static_assert(routes_detail::sidebarPlacesDense(), "sidebar places run from 0 without gaps");

// The sidebar's entries, in its order; Ctrl+1..9 open the first nine.
inline constexpr std::array<Route, routes_detail::sidebarCount()> sidebarRoutes = [] {
  std::array<Route, routes_detail::sidebarCount()> out{};
  for (const RouteRow& r : routeTable)
    if (r.Nav.Place >= 0) out[static_cast<size_t>(r.Nav.Place)] = r.Value;
  return out;
}();

// The route's row; nullptr for values outside the routes.
const RouteRow* RouteInfo(Route r);

// Empty for a route a column lacks (and for values outside the routes).
std::string_view RouteKey(Route r);
std::string_view RouteTitle(Route r);
std::string_view RouteAction(Route r);
std::optional<Route> RouteByKey(std::string_view key);

// Whether navigation and the reload shortcut mark the route's screen for loading.
bool ReloadedByNavigation(Route r);

// The route's place in sidebarRoutes, or -1.
int SidebarIndex(Route r);

}  // namespace zelmora::ui
