#include "ui/shell/routes.h"

namespace zelmora::ui {
namespace {

struct RouteInfo {
  std::string_view key, title, action;
  bool reload;
};

constexpr std::array<RouteInfo, RouteCount> routes = {{
    {"login", "", "", false},
    {"dashboard", "Dashboard", "+ Project", true},
    {"repos", "Repositories", "+ New Repo", true},
    {"repo_detail", "Repository", "", false},
    {"pipelines", "CI / CD", "+ Pipeline", true},
    {"projects", "Projects", "+ New Project", true},
    {"kanban", "Kanban", "+ Task", true},
    {"ai", "AI Assistant", "Clear Chat", false},
    {"admin", "Users", "", true},
    {"backup", "Backup", "", false},
    {"project_detail", "Project", "", false},
    {"security", "Security", "+ Add Key", true},
    {"vault", "Vault", "", true},
    {"docs", "Documentation", "", false},
    {"audit", "Audit Log", "", true},
    {"orgs", "Organizations", "", true},
    {"agents", "AI Agents", "", true},
    {"messages", "Messages", "", true},
    {"cluster", "Cluster", "", true},
    {"notes", "Knowledge Base", "", true},
    {"problems", "Problems", "", true},
}};

const RouteInfo* info(Route r) {
  const int i = static_cast<int>(r);
  return i >= 0 && i < RouteCount ? &routes[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

std::string_view RouteKey(Route r) {
  return info(r) ? info(r)->key : std::string_view();
}
std::string_view RouteTitle(Route r) {
  return info(r) ? info(r)->title : std::string_view();
}
std::string_view RouteAction(Route r) {
  return info(r) ? info(r)->action : std::string_view();
}
bool ReloadedByNavigation(Route r) {
  return info(r) && info(r)->reload;
}

std::optional<Route> RouteByKey(std::string_view key) {
  for (int i = 0; i < RouteCount; ++i)
    if (routes[static_cast<size_t>(i)].key == key) return static_cast<Route>(i);
  return std::nullopt;
}

int SidebarIndex(Route r) {
  for (size_t i = 0; i < sidebarRoutes.size(); ++i)
    if (sidebarRoutes[i] == r) return static_cast<int>(i);
  return -1;
}

}  // namespace zelmora::ui
