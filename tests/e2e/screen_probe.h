#pragma once
// What the end-to-end tests of the screens share: a client signed in to the
// test server, the server's recorded calls and the client's events and tree
// as JSON, the window's size, where the centred cards put their fields, and
// finding things on screen by colour where automation has no target (the
// screens' buttons are drawn in colours of their own).
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace zelmora::tests::e2e {

using nlohmann::json;

// A test server with the sample data and a client signed in to it as admin.
class SignedInTest : public ::testing::Test {
 protected:
  void SetUp() override;

  TestServerProcess srv;
  UIProcess ui{ClientArgs(srv)};
};

// The recorded calls, oldest first, of one method when given.
inline std::vector<json> Calls(TestServerProcess& srv, const std::string& method = "") {
  const json j = json::parse(srv.CallsJSON(method), nullptr, false);
  return j.is_array() ? j.get<std::vector<json>>() : std::vector<json>{};
}

// The short method names ("Login") of the recorded calls, in order.
inline std::vector<std::string> Names(TestServerProcess& srv) {
  std::vector<std::string> out;
  for (const auto& m : srv.Methods()) out.push_back(m.substr(m.rfind('/') + 1));
  return out;
}

// The client's events as "source|action|detail".
inline std::vector<std::string> Events(UIProcess& ui) {
  std::vector<std::string> out;
  const json j = json::parse(ui.Get("/events").Body, nullptr, false);
  if (!j.is_array()) return out;
  for (const auto& e : j)
    out.push_back(e.value("src", "") + "|" + e.value("act", "") + "|" + e.value("detail", ""));
  return out;
}

inline bool HasEvent(UIProcess& ui, const std::string& e) {
  for (const auto& x : Events(ui))
    if (x == e) return true;
  return false;
}

// The events that start with prefix ("audit|loaded|"), oldest first.
inline std::vector<std::string> EventsWithPrefix(UIProcess& ui, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : Events(ui))
    if (e.rfind(prefix, 0) == 0) out.push_back(std::move(e));
  return out;
}
inline bool HasEventPrefix(UIProcess& ui, const std::string& prefix) {
  return !EventsWithPrefix(ui, prefix).empty();
}

// Signed in, with the dashboard's first load over: its calls would otherwise
// still reach the server after a test has cleared the calls it counts.
inline void SignedInTest::SetUp() {
  ASSERT_TRUE(srv.Ready());
  ASSERT_TRUE(ui.Ready());
  ASSERT_EQ(ui.Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
}

// The widget tree's detail form as JSON.
inline json Tree(UIProcess& ui) {
  return json::parse(ui.Get("/tree?format=json&detail=1").Body, nullptr, false);
}

// The tree as it is published without the detail.
inline json DefaultTree(UIProcess& ui) {
  return json::parse(ui.Get("/tree?format=json").Body, nullptr, false);
}

// The sidebar's connection line as the tree's detail form names it.
inline std::string ConnectionLine(UIProcess& ui) {
  const json t = Tree(ui);
  if (!t.is_array()) return "";
  for (const auto& n : t)
    if (n.value("type", "") == "sidebar" && n.contains("props"))
      return n["props"].value("connection", "");
  return "";
}

// The app node's children in a tree.
inline json ChildrenOfApp(const json& tree) {
  if (!tree.is_array()) return json::array();
  for (const auto& n : tree)
    if (n.value("type", "") == "app") return n.contains("children") ? n["children"] : json::array();
  return json::array();
}

// The app node's children in the tree's detail form, and as published.
inline json AppChildren(UIProcess& ui) {
  return ChildrenOfApp(Tree(ui));
}
inline json DefaultChildren(UIProcess& ui) {
  return ChildrenOfApp(DefaultTree(ui));
}

// The screen shown and its load, from one tree: its route, whether a load
// is asked for or running, and how many reloads have been asked for so far.
struct LoadState {
  std::string Route;
  bool Loading = true;
  long Reloads = -1;
};

inline LoadState AppLoad(UIProcess& ui) {
  LoadState out;
  const json t = Tree(ui);
  if (!t.is_array()) return out;
  for (const auto& n : t) {
    if (n.value("type", "") != "app" || !n.contains("props")) continue;
    const json& p = n["props"];
    out.Route = n.value("name", "");
    out.Loading = p.value("loading", "true") == "true";
    out.Reloads = std::stol("0" + p.value("reloads", ""));
  }
  return out;
}

// Resizes the window and waits until it has laid itself out again.
inline void WindowSize(int w, int h) {
  // A new size always draws a frame: waiting for it shows the client has
  // laid out at the new size, however slow it is to run.
  const long shown = FramesShown();
  const std::string want = "Geometry: " + std::to_string(w) + "x" + std::to_string(h);
  const auto sized = [&] {
    return RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "getwindowgeometry"},
                      std::chrono::seconds(10))
               .Out.find(want) != std::string::npos;
  };
  if (sized()) {
    Settle();
    return;
  }
  RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowsize", std::to_string(w),
              std::to_string(h)},
             std::chrono::seconds(10));
  // Wait until the server has applied the size, then for the client's frames.
  for (int i = 0; i < 100 && !sized(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Settle(shown);
}

// Clicks and waits until the window has drawn what the click did.
inline void Click(int x, int y) {
  XClick(x, y);
  Settle();
}

// Clicks a field of the sign-in card ("username" or "password") until it has
// the focus, then types text and waits until the field's length has grown by
// text's: keys typed before the frame that handles the click would go to the
// field that had the focus.
inline bool TypeIntoLogin(UIProcess& ui, int x, int y, const std::string& field,
                          const std::string& text) {
  using namespace std::chrono_literals;
  const std::string len = field + "_len";
  for (int attempt = 0; attempt < 5; ++attempt) {
    XClick(x, y);
    if (!ui.WaitFor([&] { return ui.Screen("focus") == field; }, 3s)) continue;
    const std::string want = std::to_string(std::stoul("0" + ui.Screen(len)) + text.size());
    XType(text);
    return ui.WaitFor([&] { return ui.Screen(len) == want; });
  }
  return false;
}

// The sign-in card is centred in the window; its fields and buttons stand
// at fixed offsets from the centre (the error line moves them).
struct LoginCard {
  int w = 1280, h = 800;
  bool err = false;
  int x() const { return w / 2; }
  int username() const { return h / 2 - (err ? 36 : 24); }
  int password() const { return h / 2 + (err ? 10 : 22); }
  int signIn() const { return h / 2 + (err ? 81 : 69); }
  int createAccount() const { return h / 2 + (err ? 125 : 113); }
};

// The wizard's card is centred in the content area, right of the 220-wide
// sidebar and below the 45-high top bar; its error line below the buttons
// keeps its room, so nothing moves when an error shows.
struct WizardCard {
  int w = 1280, h = 800;
  int cx() const { return 220 + (w - 220) / 2; }
  int cy() const { return 45 + (h - 45) / 2; }
  int field() const { return cy() + 24; }
  int buttons() const { return cy() + 65; }
  int skipX() const { return cx() - 190; }
  int nextX() const { return cx() - 131; }
  int goX() const { return cx() - 110; }
};

struct Box {
  int X = 0, Y = 0, W = 0, H = 0;
  int CX() const { return X + W / 2; }
  int CY() const { return Y + H / 2; }
};

// The box of the first clickable area the last frame laid out whose name
// (its label, or the texts drawn inside it) is name, or with part holds it;
// from the tree's detail form.
inline std::optional<Box> ClickableBox(UIProcess& ui, const std::string& name, bool part = false) {
  const json t = Tree(ui);
  if (!t.is_array()) return std::nullopt;
  for (const auto& n : t) {
    if (n.value("type", "") != "clickables" || !n.contains("children")) continue;
    for (const auto& c : n["children"]) {
      const std::string laid = c.value("name", "");
      if (part ? laid.find(name) == std::string::npos : laid != name) continue;
      const json p = c.value("props", json::object());
      const auto at = [&](const char* k) { return std::stoi(p.value(k, "0")); };
      return Box{at("x"), at("y"), at("w"), at("h")};
    }
  }
  return std::nullopt;
}

// The box of the field the last frame laid out with this hint, from the
// tree's detail form.
inline std::optional<Box> EditorBox(UIProcess& ui, const std::string& hint) {
  for (const auto& n : AppChildren(ui)) {
    if (n.value("type", "") != "editor" || n.value("name", "") != hint) continue;
    const json p = n.value("props", json::object());
    const auto at = [&](const char* k) { return std::stoi(p.value(k, "0")); };
    return Box{at("x"), at("y"), at("w"), at("h")};
  }
  return std::nullopt;
}

// The bounding box of the pixels of exactly this colour ("#RRGGBB") within
// the area of the display given; none when no pixel has it. Fills keep their
// colour exactly; text is blended with what lies beneath, so finding it needs
// a tolerance (fuzz, in percent).
inline std::optional<Box> FindColour(const std::string& shot, const std::string& colour,
                                     const Box& area, int fuzz = 0) {
  const std::string crop = std::to_string(area.W) + "x" + std::to_string(area.H) + "+" +
                           std::to_string(area.X) + "+" + std::to_string(area.Y);
  const RunResult r = RunCommand({"/usr/bin/convert",
                                  shot,
                                  "-crop",
                                  crop,
                                  "+repage",
                                  "-fuzz",
                                  std::to_string(fuzz) + "%",
                                  "-fill",
                                  "black",
                                  "+opaque",
                                  colour,
                                  "-fill",
                                  "white",
                                  "-opaque",
                                  colour,
                                  "-bordercolor",
                                  "black",
                                  "-border",
                                  "1",
                                  "-format",
                                  "%@",
                                  "info:"},
                                 std::chrono::seconds(20));
  std::smatch m;
  const std::regex geo("(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)");
  if (r.Status != 0 || !std::regex_search(r.Out, m, geo)) return std::nullopt;
  Box b{std::stoi(m[3]) - 1 + area.X, std::stoi(m[4]) - 1 + area.Y, std::stoi(m[1]),
        std::stoi(m[2])};
  // An image without the colour trims to nothing or to all of itself.
  if (b.W == 0 || b.H == 0 || b.W >= area.W + 2 || b.X < area.X) return std::nullopt;
  return b;
}

// The screen's content area right of the sidebar and below the top bar.
inline Box ContentArea(int w = 1280, int h = 800) {
  return Box{221, 46, w - 221, h - 46};
}

// Clicks there, then moves the pointer off to an empty corner so no hover
// highlight changes the colours of what was clicked.
inline void ClickAt(int x, int y) {
  XClick(x, y);
  RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", "700", "790"}, std::chrono::seconds(10));
  Settle();
}

// Pointer presses the window has seen end, and those it dropped, from the
// tree's detail form.
struct PressCount {
  long Ended = -1, Dropped = -1;
};

inline PressCount Presses(UIProcess& ui) {
  PressCount out;
  const json t = Tree(ui);
  if (!t.is_array()) return out;
  for (const auto& n : t) {
    if (n.value("type", "") != "app" || !n.contains("props")) continue;
    out.Ended = std::stol("0" + n["props"].value("presses", ""));
    out.Dropped = std::stol("0" + n["props"].value("dropped", ""));
  }
  return out;
}

// Whether a press where the last one was would be dropped now, as the second
// press of a double-click that changed what lay under the pointer.
inline bool PressesHeld(UIProcess& ui) {
  for (const auto& n : Tree(ui))
    if (n.value("type", "") == "app" && n.contains("props"))
      return n["props"].value("holding", "") == "true";
  return true;
}

// A person's fast clicks at one spot, by xdotool's own repeat: n clicks
// 120 ms apart, within the double-click time. Waits until the window has
// seen every press end; a tree asked for after that one was drawn after the
// frame that handled their clicks. What changed is returned (presses ended,
// presses dropped).
inline PressCount FastClicks(UIProcess& ui, int x, int y, int n) {
  const PressCount before = Presses(ui);
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
              "--repeat", std::to_string(n), "--delay", "120", "1"},
             std::chrono::seconds(10));
  EXPECT_TRUE(ui.WaitFor([&] { return Presses(ui).Ended >= before.Ended + n; }));
  const PressCount after = Presses(ui);
  return {after.Ended - before.Ended, after.Dropped - before.Dropped};
}

// Whether the clickable area of this name is laid out and takes presses (an
// armed confirmation takes none for a moment).
inline bool TakesPresses(UIProcess& ui, const std::string& name) {
  const json t = Tree(ui);
  if (!t.is_array()) return false;
  for (const auto& n : t) {
    if (n.value("type", "") != "clickables" || !n.contains("children")) continue;
    for (const auto& c : n["children"])
      if (c.value("name", "") == name)
        return c.value("props", json::object()).value("inert", "") != "true";
  }
  return false;
}

}  // namespace zelmora::tests::e2e
