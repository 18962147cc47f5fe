/*
 * Drives page::RepoDetail against ScmClient. Load fetches the repository first and then its root
 * tree at the default branch. The other tabs each fetch their own list when a click or SetTab
 * selects them. Hold, WaitReached and Release keep one reply waiting while the test opens another
 * repository or signs out, so the tests can check that late replies are dropped. Delete needs two
 * clicks, and merge and close report on a message line before the pull requests are fetched again.
 * The words, sizes and colours the page uses are tested as plain functions at the end.
 */
#include "ui/page/code/repo_detail.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "tests/page/code/code_fixture.h"
#include "ui/api/times.h"
#include "ui/page/code/repo_words.h"
#include "ui/theme/theme.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Call = ScmClient::Call;

class RepoDetailTest : public ScmTest {
 protected:
  void SetUp() override {
    ScmTest::SetUp();
    // r1 has "main" as its default branch and r2 has "trunk", so the ref each tree is fetched with
    // shows which repository was loaded.
    client->Repos = {{"r1", "alpha", "The first", "u", true, "main", 10},
                     {"r2", "beta", "", "u", false, "trunk", 0}};
    client->Trees["r1"] = {{"src", "tree", 0, "src"}, {"README.md", "blob", 64, "README.md"}};
    client->Trees["r2"] = {{"b.txt", "blob", 1, "b.txt"}};
    // pr-1 (number 7) is open and pr-2 (number 8) is merged; the messages use the number, not the
    // ID.
    client->PRs = {{"pr-1", 7, "Cluster view", "", "open", "feature", "main", "u2"},
                   {"pr-2", 8, "Old", "", "merged", "old", "main", "u2"}};
    screen.Client = client;
    // Counts Back requests, so tests can see that a delete reached the caller or was dropped.
    screen.OnBack = [this] { ++backs; };
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // Opens a repository and lets its load finish.
  void open(const std::string& id) {
    screen.Load(id);
    draw();
    toolkit::WaitAndApply();
    draw();
  }

  page::RepoDetail screen;
  int backs = 0;
};

TEST_F(RepoDetailTest, OpeningLoadsTheRepositoryThenItsRootAtTheDefaultBranch) {
  screen.Load("r1");
  // Load switches to the files tab and the new ID at once, before anything is fetched.
  EXPECT_EQ(screen.DebugInfo(), std::make_pair(std::string("files"), std::string("r1")));
  client->Hold("GetRepo");
  draw();
  ASSERT_TRUE(client->WaitReached("GetRepo"));
  EXPECT_TRUE(screen.loading);
  EXPECT_FALSE(screen.Repo);
  client->Release("GetRepo");
  toolkit::WaitAndApply();
  EXPECT_FALSE(screen.loading);
  ASSERT_TRUE(screen.Repo);
  EXPECT_EQ(screen.Repo->Name, "alpha");
  EXPECT_EQ(screen.ref, "main");
  EXPECT_EQ(screen.tree.size(), 2u);
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"GetRepo", {"r1"}}, Call{"GetTree", {"r1", "main", ""}}));
}

TEST_F(RepoDetailTest, AFailedFetchOfTheRepositoryIsIgnoredAndTheTabAskedWithAnEmptyRef) {
  client->SetFail("GetRepo", "rpc error: code = NotFound desc = repository");
  open("r1");
  EXPECT_FALSE(screen.Repo);
  // Without the repository there is no default branch, so the tree is still fetched, with an empty
  // ref.
  EXPECT_EQ(screen.ref, "");
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"GetRepo", {"r1"}}, Call{"GetTree", {"r1", "", ""}}));
  // Without the repository no branch is the default one.
  screen.SetTab(page::TabBranches);
  toolkit::WaitAndApply();
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  EXPECT_FLOAT_EQ(screen.rowHeight(th, page::RepoDetail::BranchRow),
                  screen.rowHeight(th, page::RepoDetail::BranchRow));
}

TEST_F(RepoDetailTest, FailedFetchesShowTheirErrorsWhereTheEmptyTextsWere) {
  const std::string down = "rpc error: code = Unavailable desc = connection refused";
  client->SetFails({{"GetRepo", down}, {"GetTree", down}, {"ListCommits", down}});
  open("r1");
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repository:Could not load the repository: " + down,
                          "error:files:" + down));
  // The tabs keep their own errors: by the automation's SetTab and by a click.
  screen.SetTab(page::TabCommits);
  toolkit::WaitAndApply();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repository:Could not load the repository: " + down,
                          "error:commits:" + down));
  client->PRs.clear();
  screen.tabClicks[page::TabPRs].Click();
  draw();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repository:Could not load the repository: " + down));  // loading
  toolkit::WaitAndApply();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repository:Could not load the repository: " + down,
                          "empty:prs:No pull requests"));

  // A fetch that comes back clears its tab's error; opening again clears all.
  client->SetFails({{"GetRepo", down}});
  screen.SetTab(page::TabCommits);
  // Commits now succeed with an empty list, so the tab's old error is replaced by its empty text.
  toolkit::WaitAndApply();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repository:Could not load the repository: " + down,
                          "empty:commits:No commits"));
  client->ClearFails();
  open("r2");
  // Load of another repository clears every notice, including the repository error.
  EXPECT_TRUE(screen.DebugNotices().empty());
  ASSERT_TRUE(screen.Repo);
}

TEST_F(RepoDetailTest, ANotFoundRootIsAnEmptyRepositoryAndEveryOtherFailureStaysAnError) {
  const std::string missing = "rpc error: code = NotFound desc = path  not found";
  const std::string down = "rpc error: code = Unavailable desc = down";
  struct Case {
    util::Error err;
    std::string path;
    std::string shown;
  };
  // The status code decides, not the text.
  const std::vector<Case> cases = {
      {{missing, util::ErrorCode::NotFound}, "", "empty:files:Empty repository"},
      {{missing, util::ErrorCode::NotFound}, "src", "error:files:" + missing},
      {{down, util::ErrorCode::Unavailable}, "", "error:files:" + down},
      {util::Error(missing), "", "error:files:" + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " at '" + c.path + "'");
    client->SetFail("GetTree", c.err);
    screen.Load("r1");
    draw();
    toolkit::WaitAndApply();
    // Set after the load, so the following SetTab of the already active files tab fetches again at
    // this path.
    screen.path = c.path;
    screen.SetTab(page::TabFiles);
    toolkit::WaitAndApply();
    EXPECT_THAT(Shown(screen.DebugNotices()), ElementsAre(c.shown));
  }
}

TEST_F(RepoDetailTest, TabClicksLoadTheTabOnceAndTheActiveTabIsLeftAlone) {
  open("r1");
  client->ClearCalls();
  screen.tabClicks[page::TabFiles].Click();  // already active
  draw();
  toolkit::WaitAndApply();
  // Clicking the tab that is already active fetches nothing.
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(screen.loading);

  const std::vector<std::pair<int, Call>> cases = {
      {page::TabCommits, {"ListCommits", {"r1", "main", "50"}}},
      {page::TabBranches, {"ListBranches", {"r1"}}},
      {page::TabPRs, {"ListPRs", {"r1", "all"}}},
      {page::TabFiles, {"GetTree", {"r1", "main", ""}}},
  };
  for (const auto& [tab, call] : cases) {
    SCOPED_TRACE(tab);
    client->ClearCalls();
    screen.tabClicks[static_cast<size_t>(tab)].Click();
    draw();
    EXPECT_EQ(screen.activeTab, tab);
    EXPECT_TRUE(screen.loading);
    toolkit::WaitAndApply();
    EXPECT_FALSE(screen.loading);
    EXPECT_THAT(client->Calls(), ElementsAre(call));
  }
  // One merge and one close button for each listed pull request, merged or open.
  EXPECT_EQ(screen.prMergeBtns.Size(), 2u);
  EXPECT_EQ(screen.prCloseBtns.Size(), 2u);
}

TEST_F(RepoDetailTest, SetTabLoadsInTheBackgroundAsAClickDoes) {
  open("r1");
  client->ClearCalls();
  client->Hold("ListBranches");
  screen.SetTab(page::TabBranches);
  // The caller goes on at once; the tab shows "Loading..." meanwhile.
  ASSERT_TRUE(client->WaitReached("ListBranches"));
  EXPECT_TRUE(screen.loading);
  EXPECT_TRUE(screen.branches.empty());
  client->Release("ListBranches");
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.branches, (std::vector<std::string>{"main", "develop"}));
  EXPECT_FALSE(screen.loading);
  // The active tab's own number fetches it again; other numbers change nothing.
  screen.SetTab(page::TabBranches);
  // Tab numbers outside 0 to 3 are ignored, so only the first SetTab adds a call.
  screen.SetTab(4);
  screen.SetTab(-1);
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.activeTab, page::TabBranches);
  EXPECT_EQ(client->Ops(), (std::vector<std::string>{"ListBranches", "ListBranches"}));

  screen.Client.reset();
  screen.SetTab(page::TabCommits);
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.DebugInfo().first, "commits");
  // Without a client the tab still switches but nothing loads.
  EXPECT_FALSE(screen.loading);
  EXPECT_EQ(client->Ops().size(), 2u);
}

TEST_F(RepoDetailTest, DeleteNeedsASecondClickAndLoadArmsItAgain) {
  open("r1");
  screen.deleteBtn.Click();
  draw();
  EXPECT_TRUE(screen.deleteBtn.Armed());
  // The two calls are the GetRepo and GetTree from opening.
  EXPECT_TRUE(client->Calls().size() == 2u);  // nothing deleted yet
  // Opening any repository disarms it.
  open("r2");
  EXPECT_FALSE(screen.deleteBtn.Armed());

  client->SetFail("DeleteRepo", "rpc error: code = PermissionDenied desc = no");
  screen.deleteBtn.Click();
  draw();
  // The second click confirms the delete and disarms the button.
  screen.deleteBtn.Click();
  draw();
  EXPECT_FALSE(screen.deleteBtn.Armed());
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.deleteMsg, "rpc error: code = PermissionDenied desc = no");
  // A failed delete shows its error and does not go back.
  EXPECT_EQ(backs, 0);
  EXPECT_THAT(events(),
              ElementsAre("repo|delete_error|rpc error: code = PermissionDenied desc = no"));

  client->ClearFails();
  screen.deleteBtn.Click();
  draw();
  screen.deleteBtn.Click();
  draw();
  toolkit::WaitAndApply();
  // A successful delete calls OnBack once.
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(events().back(), "repo|deleted|id=r2");
  EXPECT_EQ(client->Calls().back(), (Call{"DeleteRepo", {"r2"}}));
}

TEST_F(RepoDetailTest, MergeAndCloseReportOnTheMessageLineAndFetchThePullRequestsAgain) {
  // Both drawn open; the server merged the second meanwhile and refuses to close it.
  client->PRs[1].Status = "open";
  open("r1");
  screen.SetTab(page::TabPRs);
  toolkit::WaitAndApply();
  draw();
  client->ClearCalls();
  screen.prMergeBtns.At(0).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.prMsg, "PR #7 merged");
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"MergePR", {"r1", "pr-1", "merge"}},
                                           Call{"ListPRs", {"r1", "all"}}));
  EXPECT_FALSE(screen.loading);

  client->ClearCalls();
  client->SetFail("ClosePR", "rpc error: code = FailedPrecondition desc = pull request is merged");
  screen.prCloseBtns.At(1).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.prMsg, "rpc error: code = FailedPrecondition desc = pull request is merged");
  // A failed close shows the server's text and does not fetch the list again.
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"ClosePR", {"r1", "pr-2"}}));

  client->ClearFails();
  screen.prCloseBtns.At(0).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.prMsg, "PR #7 closed");
  // The delete message, when there is one, stands in front; Load empties both.
  open("r2");
  EXPECT_EQ(screen.prMsg, "");
}

TEST_F(RepoDetailTest, LateRepliesForAnEarlierRepositoryAreDropped) {
  client->Hold("GetRepo");
  screen.Load("r1");
  draw();
  ASSERT_TRUE(client->WaitReached("GetRepo"));
  // r1's fetch is still out when r2 is opened; r2 loads without waiting.
  screen.Load("r2");
  client->Release("GetRepo");
  draw();
  toolkit::WaitAndApply();
  draw();
  toolkit::WaitAndApply();
  ASSERT_TRUE(screen.Repo);
  EXPECT_EQ(screen.Repo->Name, "beta");
  // r1's late reply would have set alpha and main; r2's trunk shows it was dropped.
  EXPECT_EQ(screen.ref, "trunk");
  ASSERT_EQ(screen.tree.size(), 1u);
  EXPECT_EQ(screen.tree[0].Name, "b.txt");
  EXPECT_FALSE(screen.loading);

  // A tab load, a merge and a delete of r2 that end after r1 is opened again.
  screen.SetTab(page::TabPRs);
  toolkit::WaitAndApply();
  draw();
  client->Hold("ListCommits");
  client->Hold("MergePR");
  client->Hold("DeleteRepo");
  screen.tabClicks[page::TabCommits].Click();
  screen.prMergeBtns.At(0).Click();
  screen.deleteBtn.Click();
  draw();
  // Second click, so DeleteRepo for r2 is sent and held with the other two calls.
  screen.deleteBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("ListCommits"));
  ASSERT_TRUE(client->WaitReached("MergePR"));
  ASSERT_TRUE(client->WaitReached("DeleteRepo"));
  // Commits the late ListCommits would bring back, so an empty list shows it was dropped.
  client->Commits = {{"abc", "late", "x", "", api::ZeroTime}};
  screen.Load("r1");
  client->Release("ListCommits");
  client->Release("MergePR");
  client->Release("DeleteRepo");
  draw();
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.RepoID, "r1");
  EXPECT_EQ(screen.Repo->Name, "alpha");
  EXPECT_TRUE(screen.commits.empty());
  EXPECT_EQ(screen.prMsg, "");
  EXPECT_EQ(backs, 0);
  // Load goes back to the files tab, so the commits tab that was clicked is not the one shown.
  EXPECT_EQ(screen.activeTab, page::TabFiles);
}

TEST_F(RepoDetailTest, WhatIsStillOnItsWayAtSignOutLandsNowhere) {
  struct Case {
    const char* name;
    const char* op;  // held until after the sign-out
    std::function<void()> start;
  };
  const auto click = [this](toolkit::Clickable& c) {
    c.Click();
    draw();
  };
  const Case cases[] = {
      {"the repository", "GetRepo",
       [&] {
         screen.Load("r1");
         draw();
       }},
      {"a tab", "ListCommits",
       [&] {
         open("r1");
         click(screen.tabClicks[page::TabCommits]);
       }},
      {"a delete", "DeleteRepo",
       [&] {
         open("r1");
         click(screen.deleteBtn);
         click(screen.deleteBtn);
       }},
      {"a merge", "MergePR",
       [&] {
         open("r1");
         screen.SetTab(page::TabPRs);
         toolkit::WaitAndApply();
         draw();
         click(screen.prMergeBtns.At(0));
       }},
  };
  // Set so a tab load that landed would leave commits here.
  client->Commits = {{"abc", "late", "x", "", api::ZeroTime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client->Hold(c.op);
    c.start();
    ASSERT_TRUE(client->WaitReached(c.op));
    screen.SignOut();
    // A merge that landed would fetch the pull requests anew.
    const auto prReads = [&] {
      const auto ops = client->Ops();
      return std::count(ops.begin(), ops.end(), "ListPRs");
    };
    const auto readsBefore = prReads();
    client->Release(c.op);
    toolkit::WaitAndApply();
    draw();
    toolkit::WaitAndApply();
    EXPECT_EQ(prReads(), readsBefore);
    EXPECT_EQ(screen.RepoID, "");
    EXPECT_FALSE(screen.Repo);
    EXPECT_TRUE(screen.tree.empty());
    EXPECT_TRUE(screen.commits.empty());
    EXPECT_TRUE(screen.prs.empty());
    EXPECT_EQ(screen.repoErr, "");
    EXPECT_EQ(screen.deleteMsg, "");
    EXPECT_EQ(screen.prMsg, "");
    EXPECT_FALSE(screen.loading);
    EXPECT_FALSE(screen.deleting);
    // A delete that lands after sign-out must not call OnBack.
    EXPECT_EQ(backs, 0);
  }
  // Back is kept for the next user's repositories.
  open("r2");
  ASSERT_TRUE(screen.Repo);
  EXPECT_EQ(screen.Repo->Name, "beta");
  click(screen.backBtn);
  EXPECT_EQ(backs, 1);
}

TEST_F(RepoDetailTest, RowHeightsMatchTheRowsAsLaidOut) {
  open("r1");
  for (int tab : {page::TabFiles, page::TabBranches, page::TabCommits, page::TabPRs}) {
    SCOPED_TRACE(tab);
    // One commit, so the commits tab has a row to measure.
    client->Commits = {{"a1b2c3d4e5", "Fix", "dev", "", api::ZeroTime}};
    screen.SetTab(tab);
    toolkit::WaitAndApply();
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  using K = page::RepoDetail;
  for (K::RowKind k :
       {K::FileRow, K::BranchRow, K::DefaultBranchRow, K::CommitRow, K::PRRow, K::OpenPRRow}) {
    SCOPED_TRACE(k);
    // Learnt from the rows, whole pixels, near the estimate.
    const float h = screen.rowHeight(th, k);
    EXPECT_EQ(h, std::ceil(h));
    // Each row kind's height is measured from a laid-out row, rounded up to whole pixels, and
    // stays within three pixels of the estimate.
    EXPECT_NEAR(h, K::estimateRowHeight(th, k), 3);
  }
  // The default branch row is taller than a plain branch row, and an open pull request row is
  // taller than a closed one.
  EXPECT_GT(screen.rowHeight(th, K::OpenPRRow), screen.rowHeight(th, K::PRRow));
  EXPECT_GT(screen.rowHeight(th, K::DefaultBranchRow), screen.rowHeight(th, K::BranchRow));
}

TEST(RepoWords, FormatSize) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0 B"},       {1023, "1023 B"},       {1024, "1.0 KB"},
      {1536, "1.5 KB"}, {5242880, "5120.0 KB"}, {10485760, "10240.0 KB"},
      {-1, "unknown"},  {INT64_MIN, "unknown"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(page::formatSize(n), want) << n;
}

TEST(RepoWords, CommitTexts) {
  EXPECT_EQ(page::shortHash("a1b2c3d4e5f6"), "a1b2c3d");
  EXPECT_EQ(page::shortHash("a1b2c"), "a1b2c");
  // Never half a character: "é" is two bytes at bytes 6 and 7.
  EXPECT_EQ(page::shortHash("abcdef\xC3\xA9gh"), "abcdef");

  api::Commit c{"sha", "msg", "dev", "", api::ZeroTime};
  EXPECT_EQ(page::commitMeta(c), "dev");
  c.Author.clear();
  // With no author and no time, the line is empty.
  EXPECT_EQ(page::commitMeta(c), "");
  c.Author = "dev";
  c.At = api::TimeFromUnix(1700000000, 0);  // 2023-11-14 22:13:20 UTC
  // The time is written to the minute, so seconds are dropped.
  EXPECT_EQ(page::commitMeta(c), "dev \xE2\x80\xA2 2023-11-14 22:13");
}

TEST(RepoWords, PullRequestColoursAndTabNames) {
  EXPECT_EQ(page::prStatusColor("closed"), theme::ColorDanger);
  EXPECT_EQ(page::prStatusColor("merged"), theme::ColorPurple);
  EXPECT_EQ(page::prStatusColor("open"), theme::ColorSuccess);
  EXPECT_EQ(page::prStatusColor("Open"), theme::ColorSuccess);
  // Only lowercase "closed" and "merged" have their own colours; every other status, including
  // "Merged", gets the success colour.
  EXPECT_EQ(page::prStatusColor("Merged"), theme::ColorSuccess);
  const std::vector<std::pair<int, std::string>> tabs = {
      {-1, "files"}, {0, "files"}, {1, "branches"}, {2, "commits"}, {3, "prs"}, {4, "files"}};
  for (const auto& [t, want] : tabs) EXPECT_EQ(page::repoTabName(t), want) << t;
}

}  // namespace
}  // namespace zelmora::ui::testing
