#include <gmock/gmock.h>

#include <future>

#include "tests/shell/app_fixture.h"
#include "ui/debug/commands.h"
#include "ui/debug/render.h"

namespace zelmora::ui::testing {
namespace {

const std::string arrow = "\xE2\x86\x92";

TEST_F(AppTest, ClickTargets) {
  app->repos.repos = {repo("r0", "alpha"), repo("r1", "beta")};
  app->projects.projects = {project("p0", "Apollo")};
  struct Case {
    std::string target, answer;
    Route route;
  };
  const std::vector<Case> cases = {
      {"sidebar:3", "ok: sidebar 3 " + arrow + " pipelines", RoutePipelines},
      {"sidebar:18", "error: invalid sidebar index", RoutePipelines},
      {"sidebar:-1", "error: invalid sidebar index", RoutePipelines},
      {"sidebar:x", "error: invalid sidebar index", RoutePipelines},
      {"sidebar:99999999999999999999", "error: invalid sidebar index", RoutePipelines},
      {"sidebar:", "error: unknown target sidebar:", RoutePipelines},
      {"repo:12", "ok: opened repo beta", RouteRepoDetail},
      {"repo:2", "error: no repo at index", RouteRepoDetail},
      {"project:0", "ok: opened project Apollo", RouteProjectDetail},
      {"project:1", "error: no project at index", RouteProjectDetail},
      {"user:0", "error: no user at index", RouteProjectDetail},
      {"tab:2", "ok: switched to tab 2", RouteProjectDetail},
      {"ptab:9", "ok: project tab 9", RouteProjectDetail},
      {"ptab:10", "error: invalid project tab 10", RouteProjectDetail},
      {"nothing", "error: unknown target nothing", RouteProjectDetail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(app->handleClick(c.target), c.answer);
    EXPECT_EQ(app->route, c.route);
  }
  EXPECT_EQ(app->repoDetail.RepoID, "r1");
  EXPECT_EQ(app->repoDetail.DebugInfo().first, "commits");
  EXPECT_EQ(app->projectDetail.DebugInfo(),
            std::make_pair(std::string("feedback"), std::string("p0")));
  EXPECT_EQ(app->sidebar.Active, 3);
}

TEST_F(AppTest, UserTargetOpensThatProfileOnTheUsersScreen) {
  app->admin.users = {{"u-0", 0, "zero", "", {}}, {"u-1", 1, "one", "", {}}};
  EXPECT_EQ(app->handleClick("user:1"), "ok: opening user 1");
  EXPECT_EQ(app->route, RouteAdmin);
  EXPECT_TRUE(app->admin.IsShowingProfile());
  EXPECT_TRUE(marked(app->admin));
  EXPECT_THAT(events(), ::testing::Contains("admin|open_profile|user_id=u-1"));
  EXPECT_EQ(app->handleClick("user:2"), "error: no user at index");
}

// Sends a command as an HTTP task would, runs frames until the UI thread has
// taken it, then waits for its answer. No frame runs after the one that took
// it, so what the command started is still as it left it, however late the
// answer reaches this thread.
std::string run(AppTest* t, const std::function<void()>& frame, std::string action,
                std::map<std::string, std::string> params) {
  auto answer = std::async(std::launch::async, [&] { return debug::SendCommand(action, params); });
  while (debug::QueuedCommandsForTest() == 0 &&
         answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
  }
  while (debug::QueuedCommandsForTest() > 0 &&
         answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    frame();
  return answer.get();
}

// Sends a sign-in command and runs frames until it is answered: the frame
// that takes the new user answers it.
std::string runSignIn(const std::function<void()>& frame, std::string action,
                      std::map<std::string, std::string> params) {
  auto answer = std::async(std::launch::async, [&] { return debug::SendCommand(action, params); });
  while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    frame();
    toolkit::ApplyFinished();
  }
  return answer.get();
}

TEST_F(AppTest, NavigateAndSignInCommands) {
  const auto f = [this] { frame(); };
  EXPECT_EQ(run(this, f, "navigate", {{"route", "repos"}}), "error: not logged in");
  EXPECT_EQ(run(this, f, "navigate", {{"route", "nowhere"}}), "error: unknown route nowhere");
  fake->FailWith = "rpc error: code = Unauthenticated desc = bad";
  EXPECT_EQ(run(this, f, "login", {{"user", "bob"}, {"pass", "pw"}}),
            "error: rpc error: code = Unauthenticated desc = bad");
  toolkit::WaitAndApply();
  frame();
  EXPECT_EQ(app->err, "rpc error: code = Unauthenticated desc = bad");
  EXPECT_EQ(run(this, f, "register", {{"user", "bob"}, {"pass", "pw"}}),
            "error: rpc error: code = Unauthenticated desc = bad");
  fake->FailWith.clear();
  EXPECT_EQ(runSignIn(f, "register", {{"user", "bob"}, {"pass", "pw"}}), "ok: registered as bob");
  // Answered once the UI thread has the user: the next command finds it.
  EXPECT_EQ(app->route, RouteDashboard);
  EXPECT_EQ(run(this, f, "navigate", {{"route", "repos"}}), "ok: navigated to repos");
  EXPECT_EQ(run(this, f, "navigate", {{"route", "dashboard"}}), "ok: navigated to dashboard");
  toolkit::WaitAndApply();
  frame();
  EXPECT_EQ(app->topbar.Username, "");
  EXPECT_EQ(app->sidebar.Active, SidebarIndex(RouteDashboard));
  // Asked to load: loading still, or done already when the frames that ran
  // while the answer was awaited got there first.
  bool loaded = false;
  for (const auto& e : debug::GetEvents())
    loaded = loaded || e.Source + e.Action == "dashboardloaded";
  EXPECT_TRUE(marked(app->dashboard) || loaded);
  EXPECT_EQ(run(this, f, "navigate", {{"route", "repos"}}), "ok: navigated to repos");
  EXPECT_EQ(app->route, RouteRepos);

  const auto ev = events();
  EXPECT_THAT(ev, ::testing::Contains("cmd|login|params=map[pass:*** user:bob]"));
  EXPECT_THAT(ev,
              ::testing::Contains("cmd|login_fail|rpc error: code = Unauthenticated desc = bad"));
  EXPECT_THAT(ev, ::testing::Contains("cmd|register_ok|user=bob"));
  for (const auto& e : ev) EXPECT_EQ(e.find("pw"), std::string::npos) << e;
  bool mail = false;
  for (const auto& c : fake->Calls())
    if (c.Op == "Register") mail = c.Args[1] == std::string("bob@") + page::RegisterMailDomain;
  EXPECT_TRUE(mail);
}

TEST_F(AppTest, PublishedStateAndTree) {
  app->login.username.Text = "alice";
  app->login.password.Text = "hunter2";
  frame();
  debug::State s = debug::GetState();
  EXPECT_EQ(s.Route, "login");
  EXPECT_EQ(s.SidebarItem, "Dashboard");
  EXPECT_EQ(std::get<int64_t>(s.Screen["username_len"]), 5);
  EXPECT_EQ(std::get<int64_t>(s.Screen["password_len"]), 7);
  auto tree = debug::GetTree();
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].Type, "sidebar");
  EXPECT_EQ(tree[0].Children.size(), 18u);
  EXPECT_EQ(tree[0].Children[1].Props["group"], "");
  EXPECT_EQ(tree[0].Children[4].Props["group"], "Work");
  EXPECT_EQ(tree[1].Props["user"], "(none)");
  ASSERT_EQ(tree[1].Children.size(), 4u);
  EXPECT_EQ(tree[1].Children[1].Props["len"], "7");

  signIn();
  app->navigateTo(RouteRepos);
  app->repos.repos = {repo("r0", "alpha")};
  frame();
  tree = debug::GetTree();
  EXPECT_EQ(tree[1].Name, "repos");
  ASSERT_EQ(tree[1].Children.size(), 2u);
  EXPECT_EQ(tree[1].Children[1].Name, "repo:0");
  EXPECT_EQ(tree[1].Children[1].Props["id"], "r0");
  EXPECT_EQ(std::get<int64_t>(debug::GetState().Screen["count"]), 1);
  EXPECT_EQ(debug::GetState().User, "alice");
}

// The detail form tells a harness whether the screen shown loads, counts
// the reloads asked for, and names the sidebar's connection line.
TEST_F(AppTest, DetailFormCarriesTheLoadAndTheConnection) {
  signIn();
  toolkit::WaitAndApply();
  // The app node's properties from the detail form built by the frame that
  // step runs.
  const auto appProps = [this](const std::function<void()>& step) {
    const auto d = WithDetailFrame([] { return debug::AwaitDetail(); }, step);
    return d ? d->Tree[1].Props : std::map<std::string, std::string>{};
  };
  const auto plainFrame = [this] { frame(); };
  EXPECT_EQ(appProps(plainFrame)["loading"], "false");
  const std::string before = appProps(plainFrame)["reloads"];

  // The frame that asks for a load publishes it asked for and counted.
  app->navigateTo(RouteNotes);
  auto props = appProps(plainFrame);
  EXPECT_EQ(props["loading"], "true");
  EXPECT_EQ(props["reloads"], std::to_string(std::stoul(before) + 1));
  toolkit::WaitAndApply();
  EXPECT_EQ(appProps(plainFrame)["loading"], "false");
  props = appProps([this] { key("F5"); });
  EXPECT_EQ(props["loading"], "true");
  EXPECT_EQ(props["reloads"], std::to_string(std::stoul(before) + 2));
  // A screen without a load never shows one, but its F5 is counted.
  app->navigateTo(RouteAI);
  props = appProps([this] { key("F5"); });
  EXPECT_EQ(props["loading"], "false");
  EXPECT_EQ(props["reloads"], std::to_string(std::stoul(before) + 4));

  EXPECT_EQ(detail().Tree[0].Props["connection"], "gRPC \xC2\xB7 online");
  fake->Up = false;
  EXPECT_EQ(detail().Tree[0].Props["connection"], "gRPC \xC2\xB7 offline");
  // None of it in the published form.
  EXPECT_TRUE(debug::GetTree()[0].Props.empty());
  EXPECT_EQ(debug::GetTree()[1].Props, (std::map<std::string, std::string>{{"user", "alice"}}));
}

// The fields laid out are in the detail form: their texts in the state's
// editors, their places in the tree; a masked field shows only its length,
// and the sign-in card keeps its own nodes.
TEST_F(AppTest, DetailFormHasTheFieldsWithTheirTextsAndPlaces) {
  app->login.username.Text = "alice";
  frame();
  debug::Detail d = detail();
  EXPECT_TRUE(d.St.Editors.empty());
  ASSERT_EQ(d.Tree[1].Children.size(), 4u);
  EXPECT_EQ(d.Tree[1].Children[0].Props["focused"], "false");

  signIn();
  app->navigateTo(RouteRepos);
  app->modal.Open(ModalRepo);
  app->modal.repoName.SetText("alpha-repo");
  app->modal.repoDesc.Mask = true;  // stands in for a field with a secret
  app->modal.repoDesc.SetText("hidden");
  frame();
  d = detail();
  EXPECT_EQ(d.St.Editors, (std::map<std::string, std::string>{{"my-project", "alpha-repo"}}));
  std::map<std::string, std::map<std::string, std::string>> fields;
  for (const auto& n : d.Tree[1].Children)
    if (n.Type == "editor") fields[n.Name] = n.Props;
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields["my-project"]["len"], "10");
  EXPECT_EQ(fields["Optional description"]["len"], "6");
  EXPECT_EQ(fields["Optional description"]["focused"], "false");
  EXPECT_GT(std::stoi(fields["my-project"]["w"]), 0);
  EXPECT_GT(std::stoi(fields["Optional description"]["y"]), std::stoi(fields["my-project"]["y"]));
  for (const auto& [name, props] : fields)
    for (const auto& [k, v] : props) EXPECT_EQ(v.find("hidden"), std::string::npos);
  // The dialog's buttons are among the clickables, each with its box; a
  // repeated name is numbered.
  ASSERT_EQ(d.Tree.size(), 3u);
  std::map<std::string, std::map<std::string, std::string>> clicks;
  for (const auto& n : d.Tree[2].Children) clicks[n.Name] = n.Props;
  ASSERT_TRUE(clicks.count("Cancel")) << debug::TreeText(d.Tree);
  EXPECT_GT(std::stoi(clicks["Cancel"]["w"]), 0);
  EXPECT_GT(std::stoi(clicks["Cancel"]["h"]), 0);
  EXPECT_TRUE(clicks.count("Repositories"));
  for (const auto& [name, props] : clicks) EXPECT_EQ(name.find("hidden"), std::string::npos);
}

// A request for the detail form is answered from a frame drawn after it
// came; with no frame, it gives up as a command does, and the frames that
// follow build nothing for nobody.
TEST_F(AppTest, DetailFormWaitsForAFrameAndOnlyWhenAsked) {
  debug::SetCommandWaitForTest(std::chrono::milliseconds(50));
  EXPECT_EQ(debug::AwaitDetail(), nullptr);
  EXPECT_EQ(debug::DetailAsked(), 0u);
  frame();
  EXPECT_TRUE(toolkit::EditorsLaidOut().empty());
  EXPECT_TRUE(toolkit::ClickablesLaidOut().empty());
  debug::SetCommandWaitForTest(std::chrono::seconds(5));
  EXPECT_EQ(detail().Tree.size(), 3u);
  EXPECT_EQ(debug::DetailAsked(), 0u);
  EXPECT_TRUE(toolkit::ClickablesLaidOut().empty());
}

}  // namespace
}  // namespace zelmora::ui::testing
