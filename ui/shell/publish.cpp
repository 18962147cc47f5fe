// The shell's published state and widget tree, and their detail form.
#include "ui/debug/debug.h"
#include "ui/shell/app.h"

namespace zelmora::ui {

using namespace toolkit;

namespace {

// A box's corner and size in window pixels, as properties.
void addBox(std::map<std::string, std::string>& props, const Rect& r) {
  const auto px = [](float v) { return std::to_string(static_cast<int>(v)); };
  props["x"] = px(r.Min.x);
  props["y"] = px(r.Min.y);
  props["w"] = px(r.W());
  props["h"] = px(r.H());
}

// Names as laid out, a repeated one numbered from its second use on, an
// empty one called by the fallback.
class Namer {
 public:
  explicit Namer(std::string fallback) : fallback(std::move(fallback)) {}
  std::string operator()(const std::string& laid) {
    std::string name = laid.empty() ? fallback : laid;
    if (const int n = ++seen[name]; n > 1) name += " #" + std::to_string(n);
    return name;
  }

 private:
  std::string fallback;
  std::map<std::string, int> seen;
};

// Every field laid out: its text in the state unless that is nobody's
// business, and a node with its length, whether it has the keyboard and its
// place.
void addEditors(debug::State& s, std::vector<debug::TreeNode>& kids) {
  Namer name("field");
  for (const LaidEditor& e : EditorsLaidOut()) {
    const std::string n = name(e.Hint);
    if (!e.Hidden) s.Editors[n] = e.Text;
    debug::TreeNode node = page::DebugNode(
        "editor", n, {{"len", std::to_string(e.Len)}, {"focused", e.Focused ? "true" : "false"}});
    addBox(node.Props, e.Box);
    kids.push_back(std::move(node));
  }
}

// Every area the pointer can click, where a harness finds it.
debug::TreeNode clickables() {
  debug::TreeNode out = page::DebugNode("clickables", "");
  Namer name("area");
  for (const LaidClickable& c : ClickablesLaidOut()) {
    debug::TreeNode node = page::DebugNode("clickable", name(c.Name));
    addBox(node.Props, c.Box);
    if (c.Inert) node.Props["inert"] = "true";
    out.Children.push_back(std::move(node));
  }
  return out;
}

}  // namespace

debug::State App::publishedState() const {
  debug::State s;
  s.Route = std::string(RouteKey(route));
  s.Sidebar = sidebar.Active;
  if (sidebar.Active >= 0 && static_cast<size_t>(sidebar.Active) < sidebar.items.size())
    s.SidebarItem = sidebar.items[static_cast<size_t>(sidebar.Active)].Label;
  if (user) s.User = user->Username;
  screenAt(route).PublishState(s.Screen);
  s.Loading = login.IsLoading();
  s.Error = err;
  return s;
}

debug::TreeNode App::publishedNav() const {
  debug::TreeNode nav = page::DebugNode("sidebar", "nav");
  for (size_t i = 0; i < sidebar.items.size(); ++i) {
    nav.Children.push_back(
        page::DebugNode("nav_item", sidebar.items[i].Label,
                        {{"index", std::to_string(i)},
                         {"active", static_cast<long>(i) == sidebar.Active ? "true" : "false"},
                         {"group", sidebar.items[i].Group}}));
  }
  return nav;
}

debug::TreeNode App::publishedApp() const {
  debug::TreeNode app = page::DebugNode("app", std::string(RouteKey(route)),
                                        {{"user", user ? user->Username : std::string("(none)")}});
  screenAt(route).PublishTree(app.Children);
  return app;
}

void App::syncDebugState() {
  if (!debug::Enabled()) return;
  debug::SetState(publishedState());
}

void App::buildTree() {
  sidebar.init();
  if (!debug::Enabled()) return;
  debug::TreeNode app = publishedApp();
  // The sidebar's node changes with its highlight only (its entries are
  // fixed once made), so a frame at rest compares the small app node alone.
  const auto shown = debug::TreeSnapshot();
  if (shown->size() == 2 && treeActive == sidebar.Active && (*shown)[1] == app) return;
  treeActive = sidebar.Active;
  debug::SetTree({publishedNav(), std::move(app)});
}

void App::publishDetail(uint64_t asked, Route laid) {
  debug::Detail d{publishedState(), {publishedNav(), publishedApp()}};
  debug::TreeNode& nav = d.Tree[0];
  debug::TreeNode& app = d.Tree[1];
  const page::Screen& shown = screenAt(route);
  shown.PublishDetail(d.St.Screen, app.Children);
  nav.Props["connection"] = sidebar.ConnectionText();
  // A reload asked for in this frame is counted before this and has its
  // load flag up already: a tree that counts it and shows the flag down was
  // drawn after that load ended.
  app.Props["loading"] = shown.Busy() ? "true" : "false";
  app.Props["reloads"] = std::to_string(reloadsAsked);
  app.Props["org_answers"] = std::to_string(orgAnswers);
  // Pointer presses ended and presses dropped so far, and whether a press
  // at the last one's spot would be dropped now: a harness can tell when the
  // window has taken in every press it sent, and when a deliberate second
  // click at one spot counts.
  app.Props["presses"] = std::to_string(Presses().PressesEnded());
  app.Props["dropped"] = std::to_string(Presses().PressesDropped());
  app.Props["holding"] = Presses().Holds(ImGui::GetTime()) ? "true" : "false";
  // What stands in the lists' places instead of rows: an empty text, or why
  // the list could not be loaded.
  for (const page::Notice& n : shown.DebugNotices())
    app.Children.push_back(
        page::DebugNode("notice", n.Place, {{"kind", n.KindName()}, {"text", n.Text}}));
  // The sign-in card's fields have nodes of their own; fields laid out for a
  // route left during the layout are not this route's.
  if (route == laid && route != RouteLogin) addEditors(d.St, app.Children);
  d.Tree.push_back(clickables());
  RecordLayout(false);
  debug::SetDetail(asked, std::move(d));
}

}  // namespace zelmora::ui
