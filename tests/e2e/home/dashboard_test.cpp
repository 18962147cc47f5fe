#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// The calls after the sign-in, as short names with the request fields that
// say which repository or project they were for.
std::vector<std::string> loadCalls(TestServerProcess& srv) {
  std::vector<std::string> out;
  for (const auto& c : Calls(srv)) {
    std::string m = c.value("method", "");
    m = m.substr(m.rfind('/') + 1);
    if (m == "Login") continue;
    const json& r = c["request"];
    if (m == "ListPipelines") m += " " + r.value("repo_id", "") + " " + r["limit"].dump();
    if (m == "ListTasks") m += " " + r.value("project_id", "");
    out.push_back(m);
  }
  return out;
}

using Dashboard = SignedInTest;

TEST_F(Dashboard, LoadsItsFiguresAfterSignIn) {
  EXPECT_THAT(loadCalls(srv),
              ElementsAre("GetSystemStatus", "ListRepos", "ListRunners", "ListPipelines repo-1 10",
                          "ListPipelines repo-2 10", "ListPipelines repo-3 10", "ListProjects",
                          "ListTasks proj-1", "ListTasks proj-2"));
  // Every call carries the signed-in token.
  for (const auto& c : Calls(srv)) {
    if (c.value("method", "") != "/zelmora.v1.AuthService/Login") {
      EXPECT_EQ(c.value("authorization", "").rfind("Bearer ", 0), 0u) << c.value("method", "");
    }
  }
  EXPECT_THAT(Events(ui), Contains("dashboard|loaded|repos=3 pipes=3 tasks=5 runners=2"));
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("tasks") == "5"; }));
  EXPECT_EQ(ui.Screen("repos"), "3");
  EXPECT_EQ(ui.Screen("pipelines"), "3");

  const json kids = DefaultChildren(ui);
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0].value("name", ""), "metrics");
  const json& m = kids[0]["children"];
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0]["props"].value("value", ""), "3");
  EXPECT_EQ(m[1]["props"].value("value", ""), "3");
  EXPECT_EQ(m[2]["props"].value("value", ""), "5");
  EXPECT_EQ(m[3]["props"], json({{"online", "2"}, {"total", "2"}}));
  EXPECT_EQ(kids[1].value("name", ""), "recent_pipelines");
  EXPECT_EQ(kids[2].value("name", ""), "repositories");
  EXPECT_EQ(kids[3].value("name", ""), "runners");
  ui.Screenshot("dashboard");
  WindowSize(800, 500);
  ui.Screenshot("dashboard-800x500");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(Dashboard, ReloadCountsAFailedListAsEmpty) {
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("tasks") == "5"; }));
  srv.ClearCalls();
  ASSERT_EQ(srv.Script(R"({"method": "/zelmora.v1.GitService/ListRepos",
                           "code": "Unavailable", "message": "repositories are down"})"),
            200);
  XKey("F5");
  // The figures change as the reload goes on, and its end is logged before
  // the frame that shows it: its result is what the screen shows once the
  // tree says that its load is over.
  ASSERT_TRUE(ui.WaitFor(
      [&] { return HasEvent(ui, "dashboard|loaded|repos=0 pipes=0 tasks=5 runners=2"); }));
  ASSERT_TRUE(ui.WaitFor([&] { return !AppLoad(ui).Loading; }));
  EXPECT_EQ(ui.Screen("pipelines"), "0");
  EXPECT_EQ(ui.Screen("repos"), "0");
  EXPECT_EQ(ui.Screen("tasks"), "5");
  // Without repositories there are no pipeline calls; nothing shows the error.
  EXPECT_THAT(loadCalls(srv), ElementsAre("GetSystemStatus", "ListRepos", "ListRunners",
                                          "ListProjects", "ListTasks proj-1", "ListTasks proj-2"));
  ui.Screenshot("dashboard-no-repos");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
