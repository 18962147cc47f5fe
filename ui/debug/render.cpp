/*
 * Turns State, Event and TreeNode records into compact JSON with nlohmann's ordered_json, and into
 * plain-text dumps. Each JSON form passes through encode, which replaces invalid UTF-8, escapes <,
 * > and & and appends a line end. RenderTree writes the tree recursively with indentation.
 * TextDump joins the state lines, the tree text and the last 20 events read from the event store.
 */
#include "ui/debug/render.h"

#include <nlohmann/json.hpp>

#include "ui/debug/store.h"
#include "ui/util/format.h"

namespace zelmora::ui::debug {
namespace {

// Members in insertion order, which is field order; std::map already yields
// keys in byte order.
using Json = nlohmann::ordered_json;

Json toJSON(const ScreenValue& value) {
  // The visitor takes whichever alternative is held (int64_t, string or bool), so it becomes a
  // JSON number, string or boolean.
  return std::visit([](const auto& v) { return Json(v); }, value);
}

Json toJSON(const Event& e) {
  Json j = Json::object();
  j["t"] = e.Time;
  j["src"] = e.Source;
  j["act"] = e.Action;
  // An empty Detail is left out rather than written as "".
  if (!e.Detail.empty()) j["detail"] = e.Detail;
  return j;
}

Json toJSON(const TreeNode& node) {
  Json j = Json::object();
  j["type"] = node.Type;
  j["name"] = node.Name;
  // Props and children are left out when empty, so a leaf becomes just {"type":...,"name":...}.
  if (!node.Props.empty()) {
    Json props = Json::object();
    for (const auto& [k, v] : node.Props) props[k] = v;
    j["props"] = std::move(props);
  }
  if (!node.Children.empty()) {
    Json children = Json::array();
    for (const auto& child : node.Children) children.push_back(toJSON(child));
    j["children"] = std::move(children);
  }
  return j;
}

// Invalid UTF-8 becomes U+FFFD instead of failing the answer. The three
// characters are escaped so an answer can never be read as markup; outside
// strings JSON has no use for them, so replacing them everywhere is safe.
std::string encode(const Json& j) {
  const std::string raw = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  // The extra 1 is for the trailing line end; each escaped character grows the output further.
  out.reserve(raw.size() + 1);
  for (char c : raw) {
    switch (c) {
      // Every byte of a multibyte UTF-8 sequence is 0x80 or above, so these ASCII cases never
      // split a character.
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  out += '\n';
  return out;
}

std::string plain(const ScreenValue& value) {
  return std::visit([](const auto& v) { return util::Format("%v", v); }, value);
}

}  // namespace

std::string StateJSON(const State& s) {
  Json j = Json::object();
  j["route"] = s.Route;
  // The JSON names differ from the field names (Sidebar becomes sidebar_active, SidebarItem
  // becomes sidebar_label). loading is written every time, while error and user appear only when
  // non-empty.
  j["sidebar_active"] = s.Sidebar;
  j["sidebar_label"] = s.SidebarItem;
  j["loading"] = s.Loading;
  if (!s.Error.empty()) j["error"] = s.Error;
  if (!s.User.empty()) j["user"] = s.User;
  if (!s.Editors.empty()) {
    Json editors = Json::object();
    for (const auto& [k, v] : s.Editors) editors[k] = v;
    j["editors"] = std::move(editors);
  }
  if (!s.Screen.empty()) {
    Json screen = Json::object();
    for (const auto& [k, v] : s.Screen) screen[k] = toJSON(v);
    j["screen"] = std::move(screen);
  }
  return encode(j);
}

std::string EventsJSON(const std::vector<Event>& events) {
  Json j = Json::array();
  for (const auto& e : events) j.push_back(toJSON(e));
  return encode(j);
}

std::string TreeJSON(const std::vector<TreeNode>& nodes) {
  Json j = Json::array();
  for (const auto& n : nodes) j.push_back(toJSON(n));
  return encode(j);
}

std::string RenderTree(const std::vector<TreeNode>& nodes, int depth) {
  std::string out;
  // A negative depth counts as 0; a depth of 2 gives four spaces.
  const std::string indent(static_cast<size_t>(depth > 0 ? depth : 0) * 2, ' ');
  for (const auto& node : nodes) {
    out += indent;
    out += node.Type;
    // A node with Type "button", Name "ok" and Props {a:1, b:2} becomes "button [ok] {a=1, b=2}",
    // with props in the map's key order.
    if (!node.Name.empty()) out += " [" + node.Name + "]";
    if (!node.Props.empty()) {
      out += " {";
      bool first = true;
      for (const auto& [k, v] : node.Props) {
        if (!first) out += ", ";
        first = false;
        out += k + "=" + v;
      }
      out += "}";
    }
    out += '\n';
    // Children are written right under their parent, one level deeper, before the next sibling.
    if (!node.Children.empty()) out += RenderTree(node.Children, depth + 1);
  }
  return out;
}

std::string TreeText(const std::vector<TreeNode>& nodes) {
  if (nodes.empty()) return "(empty tree)\n";
  return RenderTree(nodes, 0);
}

std::string EventLine(const Event& e) {
  return util::Format("%s  %-12s %-16s %s\n", e.Time, e.Source, e.Action, e.Detail);
}

std::string EventLines(const std::vector<Event>& events, size_t n) {
  std::string out;
  // With 50 events and n = 30, from is 20 and events 20 through 49 are written; with 10 events,
  // from is 0 and all are written.
  const size_t from = events.size() > n ? events.size() - n : 0;
  for (size_t i = from; i < events.size(); ++i) out += EventLine(events[i]);
  return out;
}

namespace {

std::string stateLines(const State& s) {
  std::string out = "=== ZELMORA UI DEBUG ===\n";
  out += util::Format("Route:    %s\n", s.Route);
  out += util::Format("Sidebar:  %d (%s)\n", s.Sidebar, s.SidebarItem);
  out += util::Format("User:     %s\n", s.User);
  out += util::Format("Loading:  %v\n", s.Loading);
  out += util::Format("Error:    %s\n", s.Error);
  if (!s.Editors.empty()) {
    out += "Editors:\n";
    for (const auto& [name, text] : s.Editors) out += util::Format("  %-16s = %q\n", name, text);
  }
  if (!s.Screen.empty()) {
    out += "Screen:\n";
    for (const auto& [key, value] : s.Screen)
      out += util::Format("  %-16s = %v\n", key, plain(value));
  }
  return out;
}

// The events are fetched once the tree is written.
std::string treeAndEvents(const std::vector<TreeNode>& tree) {
  std::string out = "\n=== WIDGET TREE ===\n";
  out += TreeText(tree);
  out += "\n=== LAST 20 EVENTS ===\n";
  out += EventLines(GetEvents(), 20);
  return out;
}

}  // namespace

std::string TextDump() {
  // The state is read here and the tree later, so the two may come from different frames.
  std::string out = stateLines(*StateSnapshot());
  return out + treeAndEvents(*TreeSnapshot());
}

std::string TextDump(const Detail& detail) {
  // Here the state and tree come from one frame, but the events are still read from the log at the
  // moment of the call.
  return stateLines(detail.St) + treeAndEvents(detail.Tree);
}

}  // namespace zelmora::ui::debug
