/*
 * Finds each route's row in routeTable by indexing with the route's number, which the header's
 * static_assert ties to the row position. A value outside the table gets an empty string, false or
 * -1.
 */
#include "ui/shell/routes.h"

namespace zelmora::ui {

const RouteRow* RouteInfo(Route r) {
  const int i = static_cast<int>(r);
  return i >= 0 && i < RouteCount ? &routeTable[i] : nullptr;
}

std::string_view RouteKey(Route r) {
  return RouteInfo(r) ? RouteInfo(r)->Key : std::string_view();
}
std::string_view RouteTitle(Route r) {
  return RouteInfo(r) ? RouteInfo(r)->Title : std::string_view();
}
std::string_view RouteAction(Route r) {
  return RouteInfo(r) ? RouteInfo(r)->Action : std::string_view();
}
bool ReloadedByNavigation(Route r) {
  return RouteInfo(r) && RouteInfo(r)->Reload;
}

std::optional<Route> RouteByKey(std::string_view key) {
  // This is a linear scan: the first row whose key matches wins, and an unknown key gives nullopt.
  for (const RouteRow& row : routeTable)
    if (row.Key == key) return row.Value;
  return std::nullopt;
}

int SidebarIndex(Route r) {
  return RouteInfo(r) ? RouteInfo(r)->Nav.Place : -1;
}

}  // namespace zelmora::ui
