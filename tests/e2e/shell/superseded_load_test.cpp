#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

// A load that makes a call per item, held at its 50th: superseded then,
// it makes no call after the one under way, and a reload that superseded
// it makes one whole load more, not two.
struct Case {
  std::string name;
  std::string screen;   // the route, also the events' source
  std::string list;     // the call that lists the items, scripted
  std::string listKey;  // its reply's list
  std::string perItem;  // the call made once per item
  int callsBefore;      // the load's calls before the first per item
  std::string trigger;  // "reload", "signout" or "leave"
};

constexpr int items = 150;
constexpr int heldAt = 50;

std::string itemsJSON(const std::string& key) {
  std::string out = "{\"" + key + "\":[";
  for (int i = 1; i <= items; ++i)
    out += (i > 1 ? "," : "") + std::string("{\"id\":\"i") + std::to_string(i) + "\",\"name\":\"i" +
           std::to_string(i) + "\"}";
  return out + "]}";
}

TEST(SupersededLoad, StopsBetweenItsCallsAndAReloadMakesOneWholeLoadMore) {
  const std::vector<Case> cases = {
      {"dashboard, reload", "dashboard", "/zelmora.v1.GitService/ListRepos", "repos",
       "/zelmora.v1.CICDService/ListPipelines", 3, "reload"},
      {"dashboard, sign-out", "dashboard", "/zelmora.v1.GitService/ListRepos", "repos",
       "/zelmora.v1.CICDService/ListPipelines", 3, "signout"},
      {"dashboard, left", "dashboard", "/zelmora.v1.GitService/ListRepos", "repos",
       "/zelmora.v1.CICDService/ListPipelines", 3, "leave"},
      {"kanban, reload", "kanban", "/zelmora.v1.ProjectService/ListProjects", "projects",
       "/zelmora.v1.TaskService/ListTasks", 1, "reload"},
      {"kanban, sign-out", "kanban", "/zelmora.v1.ProjectService/ListProjects", "projects",
       "/zelmora.v1.TaskService/ListTasks", 1, "signout"},
      {"kanban, left", "kanban", "/zelmora.v1.ProjectService/ListProjects", "projects",
       "/zelmora.v1.TaskService/ListTasks", 1, "leave"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServerProcess srv;
    ASSERT_TRUE(srv.Ready());
    UIProcess ui(ClientArgs(srv));
    ASSERT_TRUE(ui.Ready());
    // Signed in on the card, so that the top bar offers its Logout.
    const LoginCard card;
    ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.username(), "username", "admin"));
    ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.password(), "password", "admin"));
    XKey("Return");
    ASSERT_TRUE(ui.WaitFor([&] { return EventsWithPrefix(ui, "dashboard|loaded|").size() == 1; }));

    ASSERT_EQ(srv.Script(R"({"method":")" + c.list + R"(","times":0,"reply":)" +
                         itemsJSON(c.listKey) + "}"),
              200);
    const auto perItem = [&](const std::string& more) {
      return srv.Script(R"({"method":")" + c.perItem + "\"," + more + "}");
    };
    ASSERT_EQ(perItem(R"("delay_ms":20,"times":)" + std::to_string(heldAt - 1)), 200);
    ASSERT_EQ(perItem(R"("gate":"held","times":1)"), 200);
    ASSERT_EQ(perItem(R"("delay_ms":20,"times":0)"), 200);
    srv.ClearCalls();
    const auto made = [&] { return Calls(srv, c.perItem).size(); };

    const long reloads = AppLoad(ui).Reloads;
    if (c.screen == "dashboard")
      XKey("F5");
    else
      ASSERT_EQ(ui.Post("/cmd/navigate?route=kanban").Body, "ok: navigated to kanban");
    ASSERT_TRUE(ui.WaitFor([&] { return AppLoad(ui).Reloads > reloads; }));
    ASSERT_TRUE(ui.WaitFor([&] { return made() == static_cast<size_t>(heldAt); }, 20s));

    // The screen's state as published follows the step that supersedes.
    const long before = AppLoad(ui).Reloads;
    if (c.trigger == "reload") {
      XKey("F5");
      ASSERT_TRUE(ui.WaitFor([&] { return AppLoad(ui).Reloads > before; }));
    } else if (c.trigger == "signout") {
      const auto logout = ClickableBox(ui, "Logout");
      ASSERT_TRUE(logout);
      ClickAt(logout->CX(), logout->CY());
      ASSERT_TRUE(ui.WaitFor([&] { return AppLoad(ui).Route == "login"; }));
    } else {
      ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
      ASSERT_TRUE(ui.WaitFor([&] { return AppLoad(ui).Route == "repos"; }));
    }
    ASSERT_EQ(srv.Open("held"), 200);

    const std::string stopped =
        c.screen + "|stopped|calls=" + std::to_string(c.callsBefore + heldAt);
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, stopped); }))
        << ::testing::PrintToString(Events(ui));
    if (c.trigger == "reload") {
      // The load asked for runs whole, after the stopped one.
      const size_t loadedBefore = c.screen == "dashboard" ? 1 : 0;
      ASSERT_TRUE(ui.WaitFor(
          [&] { return EventsWithPrefix(ui, c.screen + "|loaded|").size() == loadedBefore + 1; },
          30s));
      EXPECT_EQ(made(), static_cast<size_t>(heldAt + items));
    } else {
      // The stopped load has ended: no call of it can come any more.
      EXPECT_EQ(made(), static_cast<size_t>(heldAt));
      EXPECT_EQ(EventsWithPrefix(ui, c.screen + "|loaded|").size(),
                c.screen == "dashboard" ? 1u : 0u);
    }
    EXPECT_EQ(ui.Close(), 0);
  }
}

}  // namespace
}  // namespace zelmora::tests::e2e
