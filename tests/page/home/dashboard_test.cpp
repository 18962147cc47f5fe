#include "ui/page/home/dashboard.h"

#include <gmock/gmock.h>
#include <imgui.h>

#include <functional>

#include "tests/page/home/home_fixture.h"
#include "ui/page/home/dashboard_words.h"
#include "ui/theme/theme.h"

namespace zelmora::ui::testing {
namespace {

using Call = HomeClient::Call;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace fmt = page::dashboard_format;
using namespace theme;

// Every pipeline is on branch "main", so the title expected in RowTexts is fixed.
api::Pipeline pipe(const std::string& id, const std::string& status) {
  api::Pipeline p;
  p.ID = id;
  p.Status = status;
  p.Branch = "main";
  return p;
}

// Only the status matters here: the dashboard splits tasks into done and open by it.
api::Task task(const std::string& status) {
  api::Task t;
  t.Status = status;
  return t;
}

// The failure of one call, named by the argument it failed for.
util::Error internal(const std::string& arg) {
  // The text ends in the argument, so a failure line can show whose error it quotes, such as "desc
  // = repo-2".
  return util::Error("rpc error: code = Internal desc = " + arg, util::ErrorCode::Internal);
}

// Matching is exact and case-sensitive: "Success" and "" fall back to the same subtle colour and
// glyph as "cancelled" and "pending".
TEST(DashboardFormat, PipelineStatusLooks) {
  struct Case {
    const char* status;
    toolkit::Color colour;
    const char* glyph;
  };
  const Case cases[] = {
      {"success", ColorSuccess, "\xE2\x9C\x93"},      {"failed", ColorDanger, "\xE2\x9C\x97"},
      {"running", ColorAccent, "\xE2\x96\xB6"},       {"pending", ColorWarning, "\xE2\x97\x8B"},
      {"cancelled", ColorTextSubtle, "\xE2\x97\x8B"}, {"Success", ColorTextSubtle, "\xE2\x97\x8B"},
      {"", ColorTextSubtle, "\xE2\x97\x8B"},
  };
  for (const auto& c : cases) {
    const auto look = fmt::PipelineLook(c.status);
    EXPECT_EQ(look.Colour, c.colour) << c.status;
    EXPECT_STREQ(look.Glyph, c.glyph) << c.status;
  }
}

// Only "idle", "online" and "busy" count as online; "IDLE" in capitals is neither online nor
// coloured.
TEST(DashboardFormat, RunnerStatusesAreExactWords) {
  struct Case {
    const char* status;
    toolkit::Color colour;
    bool online;
  };
  const Case cases[] = {
      {"idle", ColorSuccess, true},     {"online", ColorSuccess, true},
      {"busy", ColorWarning, true},     {"offline", ColorDanger, false},
      {"IDLE", ColorTextSubtle, false}, {"starting", ColorTextSubtle, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fmt::RunnerColor(c.status), c.colour) << c.status;
    EXPECT_EQ(fmt::RunnerOnline(c.status), c.online) << c.status;
  }
}

// A mismatch is flagged only when both versions are known and differ; an empty server reads
// "unknown", an empty client "dev", and neither flags a mismatch.
TEST(DashboardFormat, VersionLine) {
  struct Case {
    const char *server, *client, *text;
    bool mismatch;
  };
  const Case cases[] = {
      {"v7.13.0", "v7.13.0", "Server: v7.13.0  |  UI: v7.13.0", false},
      {"v7.12.0", "v7.13.0", "Server: v7.12.0  |  UI: v7.13.0  \xE2\x9A\xA0 version mismatch",
       true},
      {"", "v7.13.0", "Server: unknown  |  UI: v7.13.0", false},
      {"v7.12.0", "", "Server: v7.12.0  |  UI: dev", false},
      {"", "", "Server: unknown  |  UI: dev", false},
  };
  for (const auto& c : cases) {
    const auto v = fmt::VersionLine(c.server, c.client);
    EXPECT_EQ(v.Text, c.text);
    EXPECT_EQ(v.Mismatch, c.mismatch) << c.text;
  }
}

// The title prefers RepoName over RepoID. The sub-line cuts the SHA to seven characters, so
// "a1b2c3d4e5" gives "a1b2c3d", while "a1b2c" stays whole.
TEST(DashboardFormat, RowTexts) {
  api::Pipeline p = pipe("pl-1", "success");
  p.RepoID = "repo-9";
  p.Trigger = "push";
  p.CommitSHA = "a1b2c3d4e5";
  EXPECT_EQ(fmt::PipelineTitle(p), "repo-9 / main");
  EXPECT_EQ(fmt::PipelineSubLine(p), "push \xC2\xB7 a1b2c3d");
  p.RepoName = "server";
  p.CommitSHA = "a1b2c";
  EXPECT_EQ(fmt::PipelineTitle(p), "server / main");
  EXPECT_EQ(fmt::PipelineSubLine(p), "push \xC2\xB7 a1b2c");
  api::Repo r;
  r.DefaultBranch = "main";
  EXPECT_EQ(fmt::RepoSubLine(r), "No description \xC2\xB7 main");
  r.Description = "The server";
  EXPECT_EQ(fmt::RepoSubLine(r), "The server \xC2\xB7 main");
}

// Parts are named in a fixed order, not the order noted, and the error quoted is that of the first
// part in that order. Tasks "t" noted before repositories "r" still reads "repositories and tasks:
// r".
TEST(DashboardFormat, FailureLineNamesEveryPartThatFailed) {
  using F = fmt::LoadFailures;
  struct Case {
    std::vector<std::pair<F::Part, const char*>> failed;
    const char* line;
  };
  const Case cases[] = {
      {{}, ""},
      {{{F::Runners, "down"}}, "Could not load runners: down"},
      {{{F::Tasks, "t"}, {F::Repos, "r"}}, "Could not load repositories and tasks: r"},
      {{{F::Status, "s"}, {F::Repos, "r"}, {F::Runners, "u"}, {F::Projects, "p"}},
       "Could not load server status, repositories, runners and projects: s"},
  };
  for (const auto& c : cases) {
    // A fresh record per case, so no part carries over from the last one.
    F f;
    for (const auto& [part, err] : c.failed) f.Note(part, err);
    EXPECT_EQ(fmt::FailureLine(f), c.line);
  }
  // A part that fails twice keeps its first error.
  F f;
  // The second note for the same part is dropped, so its error stays "first".
  f.Note(F::Pipelines, "first");
  f.Note(F::Pipelines, "second");
  EXPECT_EQ(fmt::FailureLine(f), "Could not load pipelines: first");
}

class DashboardTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    dash.Client = client;
    dash.Version = "v7.13.0";
    // Each repository gets one success, one failed and two cancelled pipelines: 12 pipelines in
    // all, 3 success and 3 failed.
    for (int i = 1; i <= 3; ++i) {
      const std::string id = "repo-" + std::to_string(i);
      client->Repos.push_back(api::Repo{id, "r" + std::to_string(i), "", "", false, "main"});
      for (int k = 0; k < 4; ++k)
        client->Pipes[id].push_back(pipe(id + "-pl" + std::to_string(k), k == 0   ? "success"
                                                                         : k == 1 ? "failed"
                                                                                  : "cancelled"));
    }
    // "IDLE" is not online, so 3 of the 5 runners count as online.
    client->Runners = {{"1", "a", "idle"},
                       {"2", "b", "busy"},
                       {"3", "c", "online"},
                       {"4", "d", "offline"},
                       {"5", "e", "IDLE"}};
    client->Projects = {{"proj-1", "P1", ""}, {"proj-2", "P2", ""}};
    client->Tasks["proj-1"] = {task("done"), task("todo")};
    client->Tasks["proj-2"] = {task("in_progress")};
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& g) { return dash.Layout(g, th); });
  }
  // Reload only asks for a load; the drawn frame starts it and WaitAndApply finishes it and
  // applies its results.
  void load() {
    dash.Reload();
    draw();
    toolkit::WaitAndApply();
  }

  page::Dashboard dash;
};

TEST_F(DashboardTest, LoadMakesItsCallsInOrderAndCountsWhatCameBack) {
  load();
  // One ListPipelines per repository with a limit of "10", and one ListTasks per project, each
  // after its list.
  EXPECT_THAT(
      client->Calls(),
      ElementsAre(Call{"GetSystemStatus", {}}, Call{"ListRepos", {}}, Call{"ListRunners", {}},
                  Call{"ListPipelines", {"repo-1", "10"}}, Call{"ListPipelines", {"repo-2", "10"}},
                  Call{"ListPipelines", {"repo-3", "10"}}, Call{"ListProjects", {}},
                  Call{"ListTasks", {"proj-1"}}, Call{"ListTasks", {"proj-2"}}));
  EXPECT_FALSE(dash.loading);
  EXPECT_FALSE(dash.needLoad);
  EXPECT_EQ(dash.serverVersion, "v7.13.0");
  const auto c = dash.Counts();
  EXPECT_EQ(c.Repos, 3);
  EXPECT_EQ(c.Pipelines, 12);
  EXPECT_EQ(c.Tasks, 3);
  EXPECT_EQ(dash.successPipes, 3);
  EXPECT_EQ(dash.failedPipes, 3);
  EXPECT_EQ(dash.openTasks, 2);
  EXPECT_EQ(dash.doneTasks, 1);
  // The one in capitals is not online.
  EXPECT_EQ(dash.RunnerCounts().Online, 3);
  EXPECT_EQ(dash.RunnerCounts().Total, 5);
  // The first six in repository order, named after their repository.
  std::vector<std::string> recent;
  for (const auto& p : dash.recentPipes) recent.push_back(p.ID + "@" + p.RepoName);
  EXPECT_THAT(recent, ElementsAre("repo-1-pl0@r1", "repo-1-pl1@r1", "repo-1-pl2@r1",
                                  "repo-1-pl3@r1", "repo-2-pl0@r2", "repo-2-pl1@r2"));
  EXPECT_THAT(events(), ElementsAre("dashboard|loaded|repos=3 pipes=12 tasks=3 runners=5"));
}

// Each failure below hits one part only, and the load goes on past it.
TEST_F(DashboardTest, ErrorsAreIgnoredAndLeaveThatPartOut) {
  load();
  client->ClearCalls();
  client->SetFail("GetSystemStatus", "rpc error: code = Unavailable desc = down");
  client->SetFail("ListPipelines:repo-2", internal("repo-2"));
  client->SetFail("ListTasks:proj-1", internal("proj-1"));
  client->Version = "v9";
  load();
  // The status call failed, so the version from the first load stays although the client now
  // reports "v9".
  EXPECT_EQ(dash.serverVersion, "v7.13.0");  // kept
  // repo-2's four pipelines are missing: 4 + 4 = 8. proj-1's tasks are missing, leaving proj-2's
  // single task.
  EXPECT_EQ(dash.Counts().Pipelines, 8);
  EXPECT_EQ(dash.Counts().Tasks, 1);
  EXPECT_EQ(dash.recentPipes.size(), 6u);
  // With repo-2 missing, the recent list takes r1's four pipelines and then r3's, so index 4 is
  // r3.
  EXPECT_EQ(dash.recentPipes[4].RepoName, "r3");
  EXPECT_EQ(client->Calls().size(), 9u);

  // Failed lists count as empty.
  client->SetFails({{"ListRepos", "x"}, {"ListRunners", "x"}, {"ListProjects", "x"}});
  // With the repository, runner and project lists failing, no per-repository or per-project calls
  // are made, so every figure is zero.
  load();
  const auto c = dash.Counts();
  EXPECT_EQ(c.Repos + c.Pipelines + c.Tasks, 0);
  EXPECT_EQ(dash.RunnerCounts().Total, 0);
  EXPECT_TRUE(dash.recentPipes.empty());
  EXPECT_TRUE(dash.repos.empty());
  EXPECT_EQ(events().back(), "dashboard|loaded|repos=0 pipes=0 tasks=0 runners=0");
}

TEST_F(DashboardTest, AFailedLoadNamesWhatCouldNotBeLoadedUntilItComesBack) {
  // A server that is down: every list fails, and none reads as empty.
  const std::string down = "rpc error: code = Unavailable desc = connection refused";
  client->SetFails({{"GetSystemStatus", down},
                    {"ListRepos", down},
                    {"ListRunners", down},
                    {"ListProjects", down}});
  load();
  EXPECT_THAT(Shown(dash.DebugNotices()),
              ElementsAre("error:load:Could not load server status, repositories, runners and "
                          "projects: " +
                              down,
                          "error:recent_pipelines:Not loaded", "error:tasks:Not loaded",
                          "error:repositories:Not loaded", "error:runners:Not loaded"));
  // The figures and the event line stay those of empty lists.
  EXPECT_EQ(dash.Counts().Repos + dash.Counts().Pipelines + dash.Counts().Tasks, 0);
  EXPECT_EQ(events().back(), "dashboard|loaded|repos=0 pipes=0 tasks=0 runners=0");

  // Some repositories' pipelines and some projects' tasks: the rows found
  // are shown, the line names what is missing.
  client->SetFails(
      {{"ListPipelines:repo-2", internal("repo-2")}, {"ListTasks:proj-2", internal("proj-2")}});
  // When only some per-item calls fail, the rows found are shown and no part reads "Not loaded".
  // The error quoted is repo-2's, since pipelines come before tasks.
  load();
  EXPECT_THAT(Shown(dash.DebugNotices()),
              ElementsAre("error:load:Could not load pipelines and tasks: rpc error: code = "
                          "Internal desc = repo-2"));
  EXPECT_EQ(dash.Counts().Pipelines, 8);

  // A load that comes back clears every trace of the failure.
  client->ClearFails();
  load();
  EXPECT_TRUE(dash.DebugNotices().empty());

  // Lists that are really empty say so, without an error.
  client->Repos.clear();
  client->Runners.clear();
  load();
  EXPECT_THAT(Shown(dash.DebugNotices()), ElementsAre("empty:recent_pipelines:No pipelines yet",
                                                      "empty:repositories:No repositories yet",
                                                      "empty:runners:No runners connected"));
}

// Cutting repo-1 to one pipeline gives 1 + 4 + 4 = 9 once the pipelines have landed, while
// ListProjects is still held.
TEST_F(DashboardTest, FiguresArriveAsTheLoadProceeds) {
  load();
  client->Pipes["repo-1"].resize(1);
  client->Hold("ListProjects");
  dash.Reload();
  draw();
  ASSERT_TRUE(reached("ListProjects"));
  // The pipelines are counted anew while the tasks still show the last load.
  ASSERT_TRUE(applyUntil([&] { return dash.Counts().Pipelines == 9; }));
  EXPECT_EQ(dash.Counts().Tasks, 3);
  EXPECT_TRUE(dash.loading);
  client->Release("ListProjects");
  toolkit::WaitAndApply();
  EXPECT_FALSE(dash.loading);
}

TEST_F(DashboardTest, OneLoadAtATimeAndAReloadMeanwhileStopsTheRunningOne) {
  client->Hold("ListRepos");
  dash.Reload();
  draw();
  ASSERT_TRUE(reached("ListRepos"));
  dash.Reload();
  draw();
  // Extra frames while the held load runs start no second load; needLoad only stays set.
  draw();
  EXPECT_TRUE(dash.needLoad);
  client->Release("ListRepos");
  toolkit::WaitAndApply();
  // The running load stops at its next call; the new one has not begun.
  EXPECT_THAT(client->Ops(), ElementsAre("GetSystemStatus", "ListRepos"));
  EXPECT_FALSE(dash.loading);
  // Only once the stopped load is no longer loading does a frame start the pending reload, which
  // makes the full 9 calls.
  draw();  // the pending reload starts now
  toolkit::WaitAndApply();
  EXPECT_EQ(client->Calls().size(), 2u + 9u);
  EXPECT_FALSE(dash.needLoad);
  EXPECT_THAT(events(), ElementsAre("dashboard|stopped|calls=2",
                                    "dashboard|loaded|repos=3 pipes=12 tasks=3 runners=5"));
}

// A load that nobody wants any more stops between two calls, wherever it
// is; the call under way when it was superseded is the last it makes.
TEST_F(DashboardTest, ASupersededLoadStopsBeforeItsNextCall) {
  struct Case {
    const char* name;
    const char* heldOp;
    std::function<void(page::Dashboard&)> supersede;
    std::vector<std::string> made;  // by the stopped load
    bool loadsAgain;
  };
  // Holding the first ListPipelines stops the load after four calls. Holding the first ListTasks
  // stops it after eight, with one ListPipelines per repository.
  const std::vector<std::string> toPipelines = {"GetSystemStatus", "ListRepos", "ListRunners",
                                                "ListPipelines"};
  std::vector<std::string> toTasks = toPipelines;
  toTasks.insert(toTasks.end(), {"ListPipelines", "ListPipelines", "ListProjects", "ListTasks"});
  const std::vector<Case> cases = {
      {"reload among the pipelines", "ListPipelines", [](page::Dashboard& d) { d.Reload(); },
       toPipelines, true},
      {"reload among the tasks", "ListTasks", [](page::Dashboard& d) { d.Reload(); }, toTasks,
       true},
      {"screen left", "ListPipelines", [](page::Dashboard& d) { d.Leave(); }, toPipelines, false},
      {"sign-out", "ListTasks", [](page::Dashboard& d) { d.SignOut(); }, toTasks, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    debug::ResetForTest();
    debug::Enable();
    // A fresh screen and a cleared record and event log per case, so each case counts only its own
    // calls.
    dash = page::Dashboard{};
    dash.Client = client;
    client->ClearCalls();
    client->Hold(c.heldOp);
    dash.Reload();
    draw();
    ASSERT_TRUE(reached(c.heldOp));
    c.supersede(dash);
    client->Release(c.heldOp);
    toolkit::WaitAndApply();
    EXPECT_EQ(client->Ops(), c.made);
    EXPECT_FALSE(dash.loading);
    EXPECT_THAT(events(), ElementsAre("dashboard|stopped|calls=" + std::to_string(c.made.size())));
    draw();
    toolkit::WaitAndApply();
    // A reload asks for a new load, so the next frame makes 9 more calls; leaving the screen and
    // signing out ask for none.
    EXPECT_EQ(client->Calls().size(), c.made.size() + (c.loadsAgain ? 9u : 0u));
  }
}

// Without a client the load stays wanted but never starts, and no call is made.
TEST_F(DashboardTest, WithoutAClientItNeverLoads) {
  dash.Client.reset();
  dash.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(dash.needLoad);
  EXPECT_FALSE(dash.loading);
  EXPECT_TRUE(client->Calls().empty());
}

TEST_F(DashboardTest, ManyRunnersDrawNoMoreThanFit) {
  // Every runner is listed, but only the rows in view are drawn.
  const auto verticesWith = [&](size_t runners) {
    client->Runners.assign(runners, api::Runner{"id", "runner", "idle"});
    load();
    settle([&](toolkit::Context& g) { return dash.Layout(g, th); });
    return ImGui::GetDrawData()->TotalVtxCount;
  };
  const int few = verticesWith(80);
  const int many = verticesWith(100000);
  EXPECT_EQ(dash.RunnerCounts().Total, 100000);
  EXPECT_NEAR(many, few, few / 10);
}

}  // namespace
}  // namespace zelmora::ui::testing
