#include <gmock/gmock.h>

#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

const std::string git = "/zelmora.v1.GitService/";

class RepoDetailE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  }
  // Opens the repository at index i and waits for its files.
  void open(int i, const std::string& name) {
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/click?target=repo:" + std::to_string(i)).Body,
              "ok: opened repo " + name);
    ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, git + "GetTree").empty(); }));
    Settle();
  }
  // Switches the tab by the automation command and waits until its list
  // has come back.
  void tab(int n) {
    const long asked = AppLoad(ui).Reloads;
    ASSERT_EQ(ui.Post("/cmd/click?target=tab:" + std::to_string(n)).Body,
              "ok: switched to tab " + std::to_string(n));
    ASSERT_TRUE(ui.WaitFor([&] {
      const LoadState s = AppLoad(ui);
      return s.Reloads > asked && !s.Loading;
    }));
  }
  // The git calls since the last ClearCalls, by method name.
  std::vector<std::string> gitCalls() {
    std::vector<std::string> out;
    for (const auto& m : srv.Methods())
      if (m.rfind(git, 0) == 0) out.push_back(m.substr(git.size()));
    return out;
  }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  // A button of the header row, by its fill (a little lighter while the
  // window still takes the pointer to be on it).
  std::optional<Box> headerButton(const std::string& colour, int fuzz = 8) {
    return FindColour(ui.Screenshot("probe"), colour, Box{240, 50, 1040, 45}, fuzz);
  }
};

TEST_F(RepoDetailE2E, OpensOnItsFilesAndEachTabLoadsItsList) {
  open(0, "zelmora-server");
  EXPECT_THAT(gitCalls(), ElementsAre("GetRepo", "GetTree"));
  EXPECT_EQ(Calls(srv, git + "GetRepo")[0]["request"]["repo_id"], "repo-1");
  EXPECT_EQ(Calls(srv, git + "GetTree")[0]["request"],
            json::parse(R"({"repo_id":"repo-1","ref":"main","path":""})"));
  EXPECT_EQ(ui.State("route"), "repo_detail");
  EXPECT_EQ(ui.Screen("tab"), "files");
  EXPECT_EQ(ui.Screen("repo_id"), "repo-1");
  const json tree = DefaultTree(ui);
  const json& kids = tree[1]["children"];
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0]["name"], "back");
  EXPECT_EQ(kids[1]["props"], json::parse(R"({"active":"files","repo_id":"repo-1"})"));
  ASSERT_EQ(kids[1]["children"].size(), 4u);
  EXPECT_EQ(kids[1]["children"][3]["name"], "prs");
  shots("repo-detail-files");

  struct Case {
    int tab;
    std::string name, method, request;
  };
  const std::vector<Case> cases = {
      {1, "branches", "ListBranches", R"({"repo_id":"repo-1"})"},
      {2, "commits", "ListCommits", R"({"repo_id":"repo-1","branch":"main","limit":50})"},
      {3, "prs", "ListPRs", R"({"repo_id":"repo-1","status":"all"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srv.ClearCalls();
    ASSERT_NO_FATAL_FAILURE(tab(c.tab));
    EXPECT_THAT(gitCalls(), ElementsAre(c.method));
    EXPECT_EQ(Calls(srv, git + c.method)[0]["request"], json::parse(c.request));
    EXPECT_TRUE(ui.WaitFor([&] { return ui.Screen("tab") == c.name; }));
    shots("repo-detail-" + c.name);
  }
  EXPECT_TRUE(HasEvent(ui, "cmd|click|params=map[target:tab:3]"));

  // The "<" button leads back to the list, which loads again.
  srv.ClearCalls();
  const auto back = headerButton("#21262D", 0);
  ASSERT_TRUE(back);
  ClickAt(back->CX(), back->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repos"; }));
  EXPECT_TRUE(ui.WaitFor([&] { return gitCalls() == std::vector<std::string>{"ListRepos"}; }));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RepoDetailE2E, TheTabCommandAnswersAtOnceWhileTheServerIsSlow) {
  open(0, "zelmora-server");
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/ListBranches","gate":"branches"})"),
            200);
  srv.ClearCalls();
  const long asked = AppLoad(ui).Reloads;
  // Answered while the call waits at the shut gate: a window that loaded the
  // tab itself would answer the command's time-out.
  EXPECT_EQ(ui.Post("/cmd/click?target=tab:1").Body, "ok: switched to tab 1");
  ASSERT_TRUE(ui.WaitFor([&] { return gitCalls() == std::vector<std::string>{"ListBranches"}; }));
  // The window goes on drawing, "Loading..." in the tab.
  ASSERT_TRUE(ui.WaitFor([&] {
    const LoadState s = AppLoad(ui);
    return s.Reloads > asked && s.Loading;
  }));
  EXPECT_EQ(ui.Screen("tab"), "branches");
  ui.Screenshot("repo-detail-tab-loading");
  ASSERT_EQ(srv.Open("branches"), 200);
  ASSERT_TRUE(ui.WaitFor([&] { return !AppLoad(ui).Loading; }));
  EXPECT_TRUE(ShownNotices(ui).empty()) << DescribeNotices(ui);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RepoDetailE2E, ANewEmptyRepositoryShowsItsFilesTabsEmptyText) {
  // Made with the top bar's dialog, as a person makes one.
  const auto action = ClickableBox(ui, "+ New Repo");
  ASSERT_TRUE(action);
  ClickAt(action->CX(), action->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "modal|open|create_repo"); }));
  Settle();
  XType("fresh");
  Settle();
  const auto create = ClickableBox(ui, "Create");
  ASSERT_TRUE(create);
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "4"; }));
  open(3, "fresh");
  EXPECT_EQ(Calls(srv, git + "GetTree")[0]["request"]["repo_id"],
            Calls(srv, git + "GetRepo")[0]["request"]["repo_id"]);
  ASSERT_TRUE(ui.WaitFor([&] { return !AppLoad(ui).Loading; }));
  // The server has no root to list: that is an empty repository, not an error.
  const auto shown = ShownNotices(ui);
  ASSERT_EQ(shown.size(), 1u) << DescribeNotices(ui);
  EXPECT_EQ(shown[0].Place, "files");
  EXPECT_EQ(shown[0].Kind, "empty");
  EXPECT_EQ(shown[0].Text, "Empty repository");
  shots("repo-detail-empty-repository");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RepoDetailE2E, ClosesAndMergesPullRequests) {
  open(0, "zelmora-server");
  ASSERT_NO_FATAL_FAILURE(tab(3));
  Settle();
  srv.ClearCalls();
  const Box list{240, 150, 1040, 600};
  // An open pull request has a green Merge and a red Close button.
  const std::string shot = ui.Screenshot("probe");
  const auto merge = FindColour(shot, "#3FB950", list);
  const auto close = FindColour(shot, "#F85149", list);
  ASSERT_TRUE(merge);
  ASSERT_TRUE(close);
  EXPECT_LT(merge->X, close->X);
  ClickAt(close->CX(), close->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return gitCalls().size() == 2; }));
  EXPECT_THAT(gitCalls(), ElementsAre("ClosePR", "ListPRs"));
  EXPECT_EQ(Calls(srv, git + "ClosePR")[0]["request"],
            json::parse(R"({"repo_id":"repo-1","pr_id":"pr-1"})"));
  Settle();
  // Closed: no more buttons, and the outcome on the message line.
  const std::string closed = ui.Screenshot("repo-detail-pr-closed");
  EXPECT_FALSE(FindColour(closed, "#3FB950", list));
  EXPECT_TRUE(FindColour(closed, "#D29922", Box{240, 80, 1040, 20}, 20));

  // Offered open once more by the server, it merges.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/ListPRs","reply":{"prs":[
      {"id":"pr-1","number":7,"title":"Cluster view","status":"open",
       "head":"feature/cluster-view","base":"main"}]}})"),
            200);
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/MergePR",
      "reply":{"id":"pr-1","number":7,"status":"merged"}})"),
            200);
  srv.ClearCalls();
  ASSERT_NO_FATAL_FAILURE(tab(3));
  Settle();
  const auto again = FindColour(ui.Screenshot("probe"), "#3FB950", list);
  ASSERT_TRUE(again);
  ClickAt(again->CX(), again->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return gitCalls().size() == 3; }));
  EXPECT_THAT(gitCalls(), ElementsAre("ListPRs", "MergePR", "ListPRs"));
  EXPECT_EQ(Calls(srv, git + "MergePR")[0]["request"],
            json::parse(R"({"repo_id":"repo-1","pr_id":"pr-1","method":"merge",
                            "commit_msg":""})"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RepoDetailE2E, DeleteNeedsItsConfirmationAndAFailureStaysOnTheScreen) {
  open(1, "zelmora-ui");
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/DeleteRepo",
      "code":"PermissionDenied","message":"not the owner"})"),
            200);
  const auto del = headerButton("#F85149");
  ASSERT_TRUE(del);
  ClickAt(del->CX(), del->CY());
  // Armed: the button reads "Confirm Delete?", which is wider; nothing sent.
  const auto armed = headerButton("#F85149");
  ASSERT_TRUE(armed);
  EXPECT_GT(armed->W, del->W);
  ui.Screenshot("repo-detail-confirm-delete");
  EXPECT_TRUE(gitCalls() == std::vector<std::string>({"GetRepo", "GetTree"}));
  // The confirmation takes a press once the double-click time has passed.
  ASSERT_TRUE(ui.WaitFor([&] { return TakesPresses(ui, "Confirm Delete?"); }));
  ClickAt(armed->CX(), armed->CY());
  ASSERT_TRUE(ui.WaitFor([&] {
    return HasEvent(ui,
                    "repo|delete_error|rpc error: code = PermissionDenied desc = not the owner");
  }));
  EXPECT_EQ(Calls(srv, git + "DeleteRepo")[0]["request"]["repo_id"], "repo-2");
  EXPECT_EQ(ui.State("route"), "repo_detail");
  Settle();
  const auto idle = headerButton("#F85149");
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->W, del->W);
  ui.Screenshot("repo-detail-delete-error");

  // Two clicks again, and this time it goes.
  open(2, "infra");
  const auto d2 = headerButton("#F85149");
  ASSERT_TRUE(d2);
  ClickAt(d2->CX(), d2->CY());
  const auto c2 = headerButton("#F85149");
  ASSERT_TRUE(c2);
  ASSERT_TRUE(ui.WaitFor([&] { return TakesPresses(ui, "Confirm Delete?"); }));
  ClickAt(c2->CX(), c2->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repos"; }));
  EXPECT_TRUE(HasEvent(ui, "repo|deleted|id=repo-3"));
  EXPECT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "2"; }));
  EXPECT_THAT(gitCalls(), ElementsAre("GetRepo", "GetTree", "DeleteRepo", "ListRepos"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RepoDetailE2E, ADoubleClickOnDeleteOnlyArmsIt) {
  open(0, "zelmora-server");
  const auto del = ClickableBox(ui, "Delete");
  ASSERT_TRUE(del);
  const PressCount p = FastClicks(ui, del->CX(), del->CY(), 2);
  EXPECT_EQ(p.Ended, 2);
  EXPECT_EQ(p.Dropped, 1);
  // Armed, not confirmed: nothing sent, the screen stays.
  EXPECT_TRUE(ClickableBox(ui, "Confirm Delete?"));
  EXPECT_FALSE(ClickableBox(ui, "Delete"));
  EXPECT_EQ(ui.State("route"), "repo_detail");
  EXPECT_THAT(gitCalls(), ElementsAre("GetRepo", "GetTree"));
  ui.Screenshot("repo-detail-double-click-delete");
  // The repository is still listed.
  XKey("Escape");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repos"; }));
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, git + "ListRepos").size() == 1; }));
  EXPECT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  EXPECT_TRUE(Calls(srv, git + "DeleteRepo").empty());
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
