// The connection as the user meets it when the server dies, stops answering
// or restarts: the light turns to offline and back, the reload after the loss
// names the real cause, and the first action after a restart works.
#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

const std::string success = "#3FB950";
const std::string danger = "#F85149";
// The top bar's dot and the sidebar's "gRPC · …" line, in any window size.
const Box dot{236, 8, 24, 20};
const Box line{8, 36, 120, 14};

// The light as the screen shows it: "danger", "success" or "".
std::string Light(UIProcess& ui, const std::string& name) {
  const std::string shot = ui.Screenshot(name);
  const bool dotDanger = FindColour(shot, danger, dot).has_value();
  const bool lineDanger = FindColour(shot, danger, line, 25).has_value();
  const bool dotSuccess = FindColour(shot, success, dot).has_value();
  const bool lineSuccess = FindColour(shot, success, line, 25).has_value();
  if (dotDanger && lineDanger && !dotSuccess && !lineSuccess) return "danger";
  if (dotSuccess && lineSuccess && !dotDanger && !lineDanger) return "success";
  return "";
}

const std::string online = "gRPC \xC2\xB7 online";
const std::string offline = "gRPC \xC2\xB7 offline";

class ConnectionE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_TRUE(ui.WaitFor(
        [&] { return HasEvent(ui, "dashboard|loaded|repos=3 pipes=3 tasks=5 runners=2"); }));
  }
};

TEST_F(ConnectionE2E, TheLightTurnsOfflineWhileTheServerIsAwayAndBackWhenItAnswers) {
  EXPECT_EQ(Light(ui, "light-online-1280x800"), "success");
  const std::string addr = srv.Address();
  srv.Kill();
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-offline-1280x800") == "danger"; }, 15s));
  WindowSize(800, 500);
  EXPECT_EQ(Light(ui, "light-offline-800x500"), "danger");
  WindowSize(1280, 800);

  // The server comes back on its port; nothing tells the client until a call
  // of its own gets through.
  TestServerProcess back({"-port", addr.substr(addr.rfind(':') + 1)});
  ASSERT_TRUE(back.Ready());
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-online-again") == "success"; }, 15s));
}

TEST_F(ConnectionE2E, TheFirstReloadAfterTheServerDiedNamesTheRealCause) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=audit").Body, "ok: navigated to audit");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "audit|loaded|"); }));
  srv.Kill();
  XKey("F5");
  std::string err;
  ASSERT_TRUE(ui.WaitFor([&] {
    const auto errors = EventsWithPrefix(ui, "audit|load_error|");
    if (!errors.empty()) err = errors.back();
    return !err.empty();
  }));
  EXPECT_NE(err.find("code = Unavailable"), std::string::npos) << err;
  EXPECT_NE(err.find("Connection refused"), std::string::npos) << err;
}

// A stopped server keeps its connection and answers nothing: the reload's
// calls end at their deadline (10 s), and the light says so until an answer
// comes again.
TEST_F(ConnectionE2E, APausedServerReadsOfflineUntilItAnswersAgain) {
  ASSERT_EQ(ConnectionLine(ui), online);
  ASSERT_TRUE(srv.Pause());
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return ConnectionLine(ui) == offline; }, 30s));
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-paused") == "danger"; }));
  ASSERT_TRUE(srv.Resume());
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return ConnectionLine(ui) == online; }, 30s));
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-resumed") == "success"; }));
}

// An error the server sends is an answer: the light stays online while the
// screen shows the server's words.
TEST_F(ConnectionE2E, TheServersOwnUnavailableKeepsTheLightOnline) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/ListRepos","code":"Unavailable",)"
                       R"("message":"repository store is in maintenance"})"),
            200);
  srv.ClearCalls();
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] {
    return !Calls(srv, "/zelmora.v1.GitService/ListRepos").empty() && !AppLoad(ui).Loading;
  }));
  EXPECT_TRUE(ui.WaitFor([&] {
    for (const auto& n : ShownNotices(ui))
      if (n.Text.find("repository store is in maintenance") != std::string::npos) return true;
    return false;
  })) << DescribeNotices(ui);
  EXPECT_EQ(ConnectionLine(ui), online);
  EXPECT_EQ(Light(ui, "light-server-unavailable"), "success");
}

// The server restarts on its port while a repository is open: the first tab
// opened after it loads from the new server, as does a second restart's.
TEST_F(ConnectionE2E, TheFirstActionInAScreenAfterARestartWorks) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  ASSERT_EQ(ui.Post("/cmd/click?target=repo:0").Body, "ok: opened repo zelmora-server");
  ASSERT_TRUE(ui.WaitFor([&] { return !AppLoad(ui).Loading && ui.Screen("tab") == "files"; }));
  struct Case {
    int tab;
    std::string name, method;
  };
  const std::vector<Case> cases = {
      {1, "branches", "ListBranches"},
      {2, "commits", "ListCommits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(srv.Restart());
    const long asked = AppLoad(ui).Reloads;
    ASSERT_EQ(ui.Post("/cmd/click?target=tab:" + std::to_string(c.tab)).Body,
              "ok: switched to tab " + std::to_string(c.tab));
    ASSERT_TRUE(ui.WaitFor([&] {
      const LoadState s = AppLoad(ui);
      return s.Reloads > asked && !s.Loading;
    }));
    EXPECT_EQ(ui.Screen("tab"), c.name);
    EXPECT_EQ(Names(srv), std::vector<std::string>{c.method});
    EXPECT_TRUE(ShownNotices(ui).empty()) << DescribeNotices(ui);
    EXPECT_EQ(ConnectionLine(ui), online);
  }
  ui.Screenshot("first-tab-after-restart");
}

}  // namespace
}  // namespace zelmora::tests::e2e
