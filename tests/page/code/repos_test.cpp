/*
 * Tests for page::Repos with the fake client from ScmTest. They cover loads that start only when
 * asked, a reload asked during a load, failures that keep the cards already shown, and results
 * that are dropped after SignOut. They also check which card a click is credited to, that the row
 * heights match the cards as laid out, and the size text.
 */
#include "ui/page/code/repos.h"

#include <gmock/gmock.h>

#include "tests/page/code/code_fixture.h"
#include "ui/page/code/repo_words.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

class ReposTest : public ScmTest {
 protected:
  void SetUp() override {
    ScmTest::SetUp();
    // Three repos for the fake client to return. The tests count 3 after a load, and 2 once
    // pop_back drops "gamma".
    client->Repos = {{"r1", "alpha", "first", "u", false, "main", 10},
                     {"r2", "beta", "", "u", true, "main", 0},
                     {"r3", "gamma", "third", "u", true, "", 5}};
    screen.Client = client;
  }
  // Runs one frame of Layout and returns the area it used. Reload only marks a load as wanted; the
  // load itself starts during a draw.
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }

  page::Repos screen;
};

TEST_F(ReposTest, LoadsOnRequestOnlyAndKeepsTheCardsWhenAReloadFails) {
  draw();
  EXPECT_TRUE(client->Calls().empty());

  screen.Reload();
  // Hold is set before the draw that starts the load, so ListRepos stays parked and the second
  // Reload arrives while loading is still true.
  client->Hold("ListRepos");
  draw();
  ASSERT_TRUE(client->WaitReached("ListRepos"));
  // A request while one load runs waits for it instead of starting a second.
  screen.Reload();
  draw();
  EXPECT_TRUE(screen.loading);
  client->Release("ListRepos");
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.Count(), 3);
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Ops(), ElementsAre("ListRepos", "ListRepos"));

  // The fail leaves err set, but the three cards from the last good load stay, as RepoAt(1) shows.
  client->SetFail("ListRepos", "rpc error: code = Unavailable desc = down");
  screen.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = down");
  EXPECT_EQ(screen.Count(), 3);
  EXPECT_EQ(screen.RepoAt(1)->Name, "beta");
  EXPECT_FALSE(screen.loading);
  // The error stands above the cards it kept.
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:repositories:rpc error: code = Unavailable desc = down"));

  client->ClearFails();
  client->Repos.pop_back();
  screen.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.err, "");
  EXPECT_TRUE(screen.DebugNotices().empty());
  EXPECT_EQ(screen.Count(), 2);
  // Index 2 is out of range once only two repos are left, and so is -1; RepoAt gives a false value
  // for both.
  EXPECT_FALSE(screen.RepoAt(2));
  EXPECT_FALSE(screen.RepoAt(-1));
}

TEST_F(ReposTest, ALoadStillOutAtSignOutLandsNowhere) {
  for (const char* fail : {"", "rpc error: code = Unavailable desc = down"}) {
    SCOPED_TRACE(fail);
    // Each pass holds a load, signs out, then lets the load finish with one of the two fail
    // settings. Neither outcome may add cards, set err or leave loading or needLoad set. Client
    // stays in place for the next Reload.
    client->SetFail("ListRepos", fail);
    client->Hold("ListRepos");
    screen.Reload();
    draw();
    ASSERT_TRUE(client->WaitReached("ListRepos"));
    screen.SignOut();
    client->Release("ListRepos");
    toolkit::WaitAndApply();
    draw();
    EXPECT_EQ(screen.Count(), 0);
    EXPECT_EQ(screen.err, "");
    EXPECT_FALSE(screen.loading);
    EXPECT_FALSE(screen.needLoad);
    EXPECT_EQ(screen.Client, client);
  }
  // The next user's load lands.
  client->ClearFails();
  screen.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.Count(), 3);
}

TEST_F(ReposTest, WithoutAClientNothingLoads) {
  screen.Client.reset();
  screen.Reload();
  draw();
  draw();
  EXPECT_TRUE(client->Calls().empty());
  // The load stays wanted with no client and starts nothing, even over two draws.
  EXPECT_TRUE(screen.needLoad);
  EXPECT_FALSE(screen.loading);
}

TEST_F(ReposTest, ClickedRepoReportsTheFirstCardAndDropsTheRest) {
  struct Case {
    std::vector<int> clicked;
    int want;
  };
  // The lowest live index wins, whatever the click order: {2,0} gives 0. Rows 3 and 4 no longer
  // exist after the resize, so {4} gives -1 and {4,2} gives 2.
  const std::vector<Case> cases = {
      {{}, -1}, {{1}, 1}, {{2, 0}, 0}, {{4}, -1}, {{4, 2}, 2}, {{1, 1}, 1},
  };
  // Five rows drawn, then the list shortened to three, as by a reload.
  screen.repos = client->Repos;
  screen.repos.push_back({"r4", "delta", "", "u", false, "main", 0});
  screen.repos.push_back({"r5", "epsilon", "", "u", false, "main", 0});
  draw();
  screen.repos.resize(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.clicked));
    // Clicks are queued before BeginFrame so that this frame's ClickedRepo sees them.
    for (int i : c.clicked) screen.clicks.At(static_cast<size_t>(i)).Click();
    toolkit::Context& gtx = hl.BeginFrame();
    EXPECT_EQ(screen.ClickedRepo(gtx), c.want);
    // Nothing is left over for a later frame.
    EXPECT_EQ(screen.ClickedRepo(gtx), -1);
    hl.EndFrame();
  }
}

TEST_F(ReposTest, CardHeightsMatchTheCardsAsLaidOut) {
  // The list places cards by these heights; a wrong one overlaps cards.
  screen.Reload();
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  for (int i = 0; i < screen.Count(); ++i) {
    SCOPED_TRACE(i);
    const float estimate =
        page::Repos::estimateCardHeight(th, screen.repos[static_cast<size_t>(i)]);
    const toolkit::Rect card =
        settle([&](toolkit::Context& gtx) { return screen.layoutRepoCard(gtx, th, i); });
    // Whole pixels, never less than the card with its gap needs.
    EXPECT_GE(screen.cardHeight(th, i), card.H() + toolkit::Dp(8) - 0.01f);
    EXPECT_LT(screen.cardHeight(th, i), card.H() + toolkit::Dp(8) + 1.01f);
    EXPECT_NEAR(estimate, screen.cardHeight(th, i), 3);
  }
}

TEST_F(ReposTest, AClickOnACardReachesItsClickState) {
  screen.Reload();
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  ASSERT_EQ(screen.clicks.Size(), 3u);
  // The second card starts below the first one and its 8 dp gap.
  const float y = toolkit::Dp(24 + 16) + screen.cardHeight(th, 0) + toolkit::Dp(20);
  hl.MoveMouse(toolkit::Dp(32 + 40), y);
  draw();
  hl.MouseButton(true);
  draw();
  hl.MouseButton(false);
  draw();
  toolkit::Context& gtx = hl.BeginFrame();
  EXPECT_EQ(screen.ClickedRepo(gtx), 1);
  hl.EndFrame();
}

TEST(RepoWords, SizeLine) {
  // The KB count is printed as given after four spaces, and INT64_MIN prints as "unknown".
  EXPECT_EQ(page::repoSizeText(0), "    0KB");
  EXPECT_EQ(page::repoSizeText(18432), "    18432KB");
  EXPECT_EQ(page::repoSizeText(INT64_MIN), "    unknown");
}

}  // namespace
}  // namespace zelmora::ui::testing
