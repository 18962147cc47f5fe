// Sign-out and a sign-in as another user, as a person does it: the first user
// types a text of their own into a field of every screen that has one and
// signs out with the top bar's button; the second user then finds none of
// those texts on any screen, nor in a field opened again.
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "tests/e2e/security/security_probe.h"

namespace zelmora::tests::e2e {
namespace {

const std::string accent = "#58A6FF", surfaceAlt = "#21262D", bg = "#0D1117";

// The fields the last frame laid out, from the tree: name to its props.
std::map<std::string, json> fields(UIProcess& ui) {
  std::map<std::string, json> out;
  for (const auto& n : AppChildren(ui))
    if (n.value("type", "") == "editor")
      out[n.value("name", "")] = n.value("props", json::object());
  return out;
}

// The published texts of the fields, from the state.
std::map<std::string, std::string> texts(UIProcess& ui) {
  const json s = json::parse(ui.Get("/state?detail=1").Body, nullptr, false);
  std::map<std::string, std::string> out;
  if (s.is_object() && s.contains("editors"))
    for (const auto& [k, v] : s["editors"].items()) out[k] = v.get<std::string>();
  return out;
}

class SignOutE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(srv.Ready());
    ASSERT_TRUE(ui.Ready());
  }

  void go(const std::string& route) {
    ASSERT_EQ(ui.Post("/cmd/navigate?route=" + route).Body, "ok: navigated to " + route);
    ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == route; }));
  }
  // Waits for the field to stand inside the window, at the same place twice
  // in a row (a screen's first frame may put it elsewhere), clicks into it,
  // waits for it to have the keyboard and types; the text is then the field's.
  void typeInto(const std::string& name, const std::string& text) {
    json at, was;
    ASSERT_TRUE(ui.WaitFor([&] {
      was = std::exchange(at, fields(ui)[name]);
      return !at.is_null() && at == was && std::stoi(at.value("y", "0")) + 14 < 800;
    })) << name;
    const int x = std::stoi(at.value("x", "0")) + 20, y = std::stoi(at.value("y", "0")) + 6;
    XClick(x, y);
    ASSERT_TRUE(ui.WaitFor([&] { return fields(ui)[name].value("focused", "") == "true"; }))
        << name << ": " << fields(ui)[name].dump() << " clicked at " << x << "," << y;
    XType(text);
    ASSERT_TRUE(ui.WaitFor([&] { return texts(ui)[name] == text; }))
        << name << ": " << ui.Get("/state?detail=1").Body;
  }
  // Waits until a screenshot shows the colour in the area; its box.
  std::optional<Box> waitColour(const std::string& colour, const Box& area, int fuzz = 8) {
    std::optional<Box> b;
    ui.WaitFor(
        [&] { return (b = FindColour(ui.Screenshot("probe"), colour, area, fuzz)).has_value(); },
        std::chrono::seconds(20));
    return b;
  }
  void clickColour(const std::string& colour, const Box& area, int fuzz = 8) {
    const auto b = waitColour(colour, area, fuzz);
    ASSERT_TRUE(b) << colour;
    XClick(b->CX(), b->CY());
  }
  // The top bar's action button.
  void action() { clickColour(accent, Box{1000, 0, 280, 45}, 0); }
  // The vault's "Audit" tab: the fourth box of the row that carries the
  // selected tab's accent bar.
  void vaultAuditTab() {
    std::optional<Box> bar;
    ASSERT_TRUE(ui.WaitFor([&] {
      const std::string shot = ui.Screenshot("probe");
      for (const auto& [a, b] : ColourRows(shot, accent, Box{253, 60, 300, 300}))
        if (b - a <= 3) bar = Box{253, b - 14, 900, 1};
      if (!bar) return false;
      std::vector<std::pair<int, int>> tabs;
      for (const auto& r : ColourRuns(shot, bg, *bar, true, true))
        if (r.second - r.first > 20) tabs.push_back(r);
      if (tabs.size() != 4) return false;
      XClick((tabs[3].first + tabs[3].second) / 2, bar->Y);
      return true;
    }));
  }
  // Opens, on the current route, the field a user types into there.
  void open(const std::string& route) {
    if (route == "vault") vaultAuditTab();
    if (route == "security" || route == "repos") action();
    if (route == "orgs") clickColour(accent, Box{900, 60, 380, 60});
    if (route == "agents") clickColour(accent, Box{1100, 50, 180, 60});
    if (route == "messages") clickColour("#E6EDF3", Box{225, 75, 200, 30}, 25);  // a channel
    if (route == "project_detail") {
      go("projects");
      ASSERT_TRUE(
          ui.WaitFor([&] { return ui.Screen("count") != "" && ui.Screen("count") != "0"; }));
      ASSERT_EQ(ui.Post("/cmd/click?target=project:0").Body.rfind("ok: ", 0), 0u);
      ASSERT_EQ(ui.Post("/cmd/click?target=ptab:8").Body, "ok: project tab 8");
    }
  }

  TestServerProcess srv;
  UIProcess ui{ClientArgs(srv)};
};

TEST_F(SignOutE2E, TheNextUserFindsNothingOfTheFirstOnAnyScreen) {
  // The first user signs in on the card, by keyboard.
  LoginCard card;
  for (const auto& [name, y] :
       {std::pair{"username", card.username()}, {"password", card.password()}}) {
    XClick(card.x(), y);
    ASSERT_TRUE(ui.WaitFor([&] { return fields(ui)[name].value("focused", "") == "true"; }))
        << name;
    XType("admin");
    ASSERT_TRUE(ui.WaitFor([&] { return fields(ui)[name].value("len", "") == "5"; })) << name;
  }
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  EXPECT_EQ(ui.State("sidebar_active"), "0");

  // A text of admin's own in one field of every screen that has one; the
  // dialog's last, since it stays over the screens until its "Cancel".
  struct Field {
    std::string route, name, text;
    bool shown;  // without opening anything
  };
  const std::vector<Field> typed = {
      {"ai", "Ask about analytics, code, tests...", "admin-asks-AI-7", true},
      {"backup", "Path to backup file (.tar.gz)", "/tmp/admin-BACKUP-7", true},
      {"audit", "Actor...", "admin-AUDIT-7", true},
      {"vault", "Filter by path (optional)", "admin/VAULT-7", false},
      {"security", "my-laptop", "admin-LAPTOP-7", false},
      {"orgs", "Org name", "admin-ORG-7", false},
      {"agents", "Name", "admin-AGENT-7", false},
      {"messages", "Type a message...", "admin-MESSAGE-7", false},
      {"project_detail", "Name", "admin-WEBHOOK-7", false},
      {"repos", "my-project", "admin-REPO-7", false},
  };
  for (const Field& f : typed) {
    SCOPED_TRACE(f.route);
    if (f.route != "project_detail") go(f.route);
    open(f.route);
    typeInto(f.name, f.text);
  }
  ui.Screenshot("signout-before");
  clickColour(surfaceAlt, Box{430, 455, 120, 50}, 0);  // "Cancel"
  ASSERT_TRUE(ui.WaitFor([&] { return fields(ui).empty(); }))
      << ui.Get("/tree?format=json&detail=1").Body << ui.Screenshot("signout-cancel");

  // Sign-out with the top bar's button, from the repositories' screen.
  ASSERT_EQ(ui.State("sidebar_active"), "2");
  clickColour(surfaceAlt, Box{700, 0, 580, 45}, 0);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "login"; }));
  EXPECT_EQ(ui.Screen("password_len"), "0");

  // The second user, and every route: no text of the first one anywhere.
  ASSERT_EQ(ui.Post("/cmd/login?user=dev&pass=dev").Body, "ok: logged in as dev");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  EXPECT_EQ(ui.State("sidebar_active"), "0");  // the route shown, not the one left
  const auto noneOfThem = [&](const std::string& where) {
    const std::string all = ui.Get("/state").Body + ui.Get("/tree").Body +
                            ui.Get("/state?detail=1").Body + ui.Get("/tree?detail=1").Body;
    for (const Field& f : typed) EXPECT_EQ(all.find(f.text), std::string::npos) << where;
  };
  noneOfThem("dashboard");
  for (const char* r :
       {"dashboard", "repos", "pipelines", "projects", "kanban", "notes", "problems", "ai", "admin",
        "backup", "security", "vault", "docs", "audit", "orgs", "agents", "messages", "cluster"}) {
    SCOPED_TRACE(r);
    go(r);
    for (const Field& f : typed) {
      if (f.route == r && f.shown) {
        ASSERT_TRUE(ui.WaitFor([&] { return fields(ui).count(f.name); }));
      }
    }
    noneOfThem(r);
  }
  // The fields opened again hold nothing.
  for (const Field& f : typed) {
    SCOPED_TRACE(f.route);
    if (f.route != "project_detail") go(f.route);
    open(f.route);
    ASSERT_TRUE(ui.WaitFor([&] { return fields(ui).count(f.name) > 0; }));
    EXPECT_EQ(fields(ui)[f.name].value("len", ""), "0");
    noneOfThem(f.route);
  }
  ui.Screenshot("signout-after");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
