#pragma once
// The 21 screens and their tables.
#include <array>
#include <optional>
#include <string_view>

namespace zelmora::ui {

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

inline constexpr int RouteCount = 21;

// Empty for a route a table lacks (and for values outside the routes).
std::string_view RouteKey(Route r);
std::string_view RouteTitle(Route r);
std::string_view RouteAction(Route r);
std::optional<Route> RouteByKey(std::string_view key);

// Whether navigation and the reload shortcut mark the route's screen for loading.
bool ReloadedByNavigation(Route r);

// The sidebar's entries, in its order; Ctrl+1..9 open the first nine.
inline constexpr std::array<Route, 18> sidebarRoutes = {
    RouteDashboard, RouteCluster,  RouteRepos, RoutePipelines, RouteProjects, RouteKanban,
    RouteNotes,     RouteProblems, RouteAI,    RouteAudit,     RouteAdmin,    RouteBackup,
    RouteSecurity,  RouteVault,    RouteDocs,  RouteOrgs,      RouteAgents,   RouteMessages,
};

// The route's place in sidebarRoutes, or -1.
int SidebarIndex(Route r);

}  // namespace zelmora::ui
