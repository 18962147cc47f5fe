// Sign-out against screens that are still loading: what was started for one
// user never lands after the sign-out, and the next user's loads run.
#include <gmock/gmock.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/shell/session_fixture.h"
#include "ui/debug/render.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"
#include "ui/shell/app.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SignOutTest : public SessionAppTest<> {
 protected:
  void TearDown() override {
    client->Release(held);
    SessionAppTest::TearDown();
  }

  void signOut() {
    app->topbar.LogoutHit = true;
    frame();
  }
  void hold(const std::string& op) {
    held = op;
    client->Hold(op);
  }

  // Everything of the first-wave screens that comes from the server, as text.
  std::string shown() {
    std::string s;
    const auto add = [&s](const std::string& t) { s += t + "|"; };
    const page::Dashboard& d = app->dashboard;
    add(d.serverVersion);
    for (const auto& r : d.repos) add(r.Name);
    for (const auto& r : d.runners) add(r.Name);
    for (const auto& p : d.recentPipes) add(p.RepoName);
    for (const auto& r : app->repos.repos) add(r.Name);
    const page::RepoDetail& rd = app->repoDetail;
    add(rd.RepoID);
    if (rd.Repo) add(rd.Repo->Name);
    for (const auto& e : rd.tree) add(e.Name);
    const page::Pipelines& p = app->pipelines;
    for (const auto& x : p.pipes) add(x.RepoName);
    for (const auto& r : p.runners) add(r.Name);
    if (p.detail) {
      add(p.detail->RepoName);
      for (const auto& j : p.detail->Jobs) add(j.Name);
    }
    add(p.logJobName);
    add(p.logContent.Text());
    add(p.listErr + p.detailErr);
    const page::Cluster& c = app->cluster;
    if (c.graph)
      for (const auto& n : c.graph->Nodes) add(n.Name);
    if (c.matrix) add(c.matrix->Method);
    add(c.selectedNode);
    return s;
  }

  std::string held;
};

// Each case gets a screen of the first wave loading for alice, with the call
// named held, then signs out while it waits; when the call returns, nothing
// lands. Bob, signed in next, gets the same load through, with his data.
TEST_F(SignOutTest, ALoadStartedBeforeTheSignOutNeverLandsAfterIt) {
  struct Case {
    std::string name;
    Route route;
    std::function<void()> before;  // from the route, up to the held call
    std::string held;
    std::function<void()> start;  // starts the load that waits
    std::string bobs;             // what bob's load shows
  };
  const auto reload = [&] { app->reloadCurrent(); };
  const auto openPipeline = [&] {
    app->pipelines.clicks.At(0).Click();
    frame();
    settle();
  };
  const std::vector<Case> cases = {
      {"dashboard", RouteDashboard, [] {}, "ListTasks", reload, "bob-version"},
      {"repositories", RouteRepos, [] {}, "ListRepos", reload, "bob-repo"},
      {"repository detail", RouteRepos, [] {}, "GetTree", [&] { app->handleClick("repo:0"); },
       "bob-file"},
      {"pipelines", RoutePipelines, [] {}, "ListPipelines", reload, "bob-runner"},
      {"pipeline detail", RoutePipelines, [] {}, "GetPipeline",
       [&] { app->pipelines.clicks.At(0).Click(); }, "bob-job"},
      {"job log", RoutePipelines, openPipeline, "StreamJobLogs",
       [&] { app->pipelines.jobClicks.At(0).Click(); }, "bob-log-2"},
      {"cluster", RouteCluster, [] {}, "GetHealthMatrix", reload, "bob-method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    signIn("alice");
    go(c.route);
    c.before();
    hold(c.held);
    c.start();
    frame();
    ASSERT_TRUE(client->WaitReached(c.held));
    signOut();
    if (c.held == "StreamJobLogs") {
      EXPECT_TRUE(client->LastStop()->Stopped());
    }
    EXPECT_THAT(shown(), Not(HasSubstr("alice")));
    client->Release(c.held);
    settle();
    EXPECT_EQ(app->route, RouteLogin);
    EXPECT_THAT(shown(), Not(HasSubstr("alice")));

    client->ServeFor("bob");
    signIn("bob");
    go(c.route);
    c.before();
    c.start();
    frame();
    settle();
    EXPECT_THAT(shown(), HasSubstr(c.bobs));
    EXPECT_THAT(shown(), Not(HasSubstr("alice")));
    TearDown();
  }
}

// The rest of what a user leaves on the screens and in the shell: fields,
// selections, an open dialog, the wizard, the highlight, ImGui's copy.
TEST_F(SignOutTest, NoFieldSelectionOrDialogOfTheUserStays) {
  signIn("alice");
  go(RouteVault);
  app->vault.tab = 3;
  app->vault.audit.pathEd.SetText("alice/audit");
  app->audit.filterActor.SetText("alice-actor");
  app->security.ShowAddForm();
  app->security.nameEd.SetText("alice-laptop");
  app->backup.restorePathEd.SetText("/home/alice/x.bak");
  app->docs.sourceMode = true;
  app->pipelines.listErr = "rpc error: code = NotFound desc = repository not found";
  app->modal.Open(ModalRepo);
  app->modal.repoName.SetText("alice-new-repo");
  app->showOnboarding = true;
  app->onboarding.orgNameEd.SetText("alice-org");
  go(RouteSecurity);
  ImGui::GetCurrentContext()->InputTextState.ID = 42;  // as a field edited last leaves it
  signOut();
  EXPECT_EQ(app->vault.tab, 0);
  EXPECT_EQ(app->vault.audit.pathEd.Text, "");
  EXPECT_EQ(app->audit.filterActor.Text, "");
  EXPECT_FALSE(app->security.showForm);
  EXPECT_EQ(app->security.nameEd.Text, "");
  EXPECT_EQ(app->backup.restorePathEd.Text, "");
  EXPECT_FALSE(app->docs.sourceMode);
  EXPECT_EQ(app->pipelines.listErr, "");
  EXPECT_EQ(app->modal.Active, ModalNone);
  EXPECT_EQ(app->modal.RepoName(), "");
  EXPECT_FALSE(app->showOnboarding);
  EXPECT_EQ(app->onboarding.orgNameEd.Text, "");
  EXPECT_EQ(ImGui::GetCurrentContext()->InputTextState.ID, 0u);
  EXPECT_EQ(app->sidebar.Active, SidebarIndex(RouteSecurity));
  // The highlight follows the route a sign-in shows.
  signIn("bob");
  EXPECT_EQ(app->route, RouteDashboard);
  EXPECT_EQ(app->sidebar.Active, SidebarIndex(RouteDashboard));
}

// What a harness reads of a screen while it is shown, as one text.
std::string published(const page::Screen& s) {
  debug::State state;
  s.PublishState(state.Screen);
  page::DebugNodes nodes;
  s.PublishTree(nodes);
  for (const page::Notice& n : s.DebugNotices())
    nodes.push_back(page::DebugNode("notice", n.Place, {{"kind", n.KindName()}, {"text", n.Text}}));
  return debug::StateJSON(state) + debug::TreeText(nodes);
}

// Every route has a screen of its own in the shell's table, and after a
// sign-out each one shows a harness what it showed before anyone signed in,
// whatever the session loaded, failed or left open on it: a screen added to
// the table later is held to the same.
TEST_F(SignOutTest, EveryRoutesScreenIsLeftAsTheNextUserFindsIt) {
  std::set<const page::Screen*> seen;
  for (int r = 0; r < RouteCount; ++r) {
    SCOPED_TRACE(RouteKey(Route(r)));
    ASSERT_NE(app->screens[r], nullptr);
    EXPECT_TRUE(seen.insert(app->screens[r]).second);
  }
  std::vector<std::string> before;
  for (const page::Screen* s : app->screens) before.push_back(published(*s));

  signIn("alice");
  // A failed call leaves an error line on some screens, as a real session can.
  client->SetFail("ListUsers", "rpc error: code = Internal desc = alice's users");
  for (int r = RouteDashboard; r < RouteCount; ++r) go(Route(r));
  go(RouteRepos);
  app->handleClick("repo:0");
  settle();
  go(RouteProjects);
  app->handleClick("project:0");
  settle();
  // The comparison below can tell a session's screens from new ones.
  for (Route r : {RouteRepos, RouteRepoDetail, RouteAdmin})
    ASSERT_NE(published(*app->screens[r]), before[r]) << RouteKey(r);
  signOut();
  settle();
  for (int r = 0; r < RouteCount; ++r)
    EXPECT_EQ(published(*app->screens[r]), before[r]) << RouteKey(Route(r));
}

}  // namespace
}  // namespace zelmora::ui::testing
