/*
 * Steps the onboarding wizard through creating an organisation, a team and a project against a
 * HomeClient, and checks when the wizard appears at all. Each step checks its name, calls the
 * client, and on success keeps the returned ID for the next step. OnDone fires on the last step's
 * press or on Skip. next() is the usual click, frame, WaitAndApply sequence. Tests that hold a
 * call split that sequence up so they can act while the call runs.
 */
#include "ui/page/home/onboarding.h"

#include <gmock/gmock.h>

#include "tests/page/home/home_fixture.h"

namespace zelmora::ui::testing {
namespace {

using Call = HomeClient::Call;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class OnboardingTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    wiz.Client = client;
    // done counts OnDone calls, so a test can tell one finish from two.
    wiz.OnDone = [this] { ++done; };
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& g) { return wiz.Layout(g, th); });
  }
  // Presses "Next" and lets the step finish.
  void next() {
    wiz.nextBtn.Click();
    draw();
    toolkit::WaitAndApply();
  }

  page::Onboarding wiz;
  int done = 0;
};

TEST_F(OnboardingTest, ShowsOnlyForAUserWithoutOrganisationAndAsksInTheBackground) {
  // What the answer is, once it has come back to the UI thread.
  const auto ask = [&] {
    std::vector<bool> answers;
    // The callback must not run before WaitAndApply, and must run exactly once after it.
    wiz.ShouldShow([&](bool show) { answers.push_back(show); });
    EXPECT_TRUE(answers.empty()) << "answered before the call came back";
    toolkit::WaitAndApply();
    EXPECT_EQ(answers.size(), 1u);
    return !answers.empty() && answers[0];
  };
  // No organisations means show. Any organisation, or a failed listing, means do not show.
  EXPECT_TRUE(ask());
  client->Orgs.push_back(api::Org{"org-1", "Acme", "acme", "", ""});
  EXPECT_FALSE(ask());
  client->Orgs.clear();
  client->SetFail("ListMyOrgs", "rpc error: code = Unavailable desc = down");
  EXPECT_FALSE(ask());
  EXPECT_EQ(client->Ops(), std::vector<std::string>(3, "ListMyOrgs"));

  // Without a client: no, at once.
  wiz.Client.reset();
  int noes = 0;
  // A false answer adds 1 and a true one adds 100. A total of 1 therefore shows exactly one
  // answer, false, given at once inside ShouldShow.
  wiz.ShouldShow([&](bool show) { noes += show ? 100 : 1; });
  EXPECT_EQ(noes, 1);
  // The count is still three, so no call was made without a client.
  EXPECT_EQ(client->Calls().size(), 3u);
}

TEST_F(OnboardingTest, EachStepUsesWhatTheLastOneMade) {
  next();
  // An empty name stops the step before any call and leaves the wizard on step 0.
  EXPECT_EQ(wiz.err, "Organization name required");
  EXPECT_EQ(wiz.step, 0);
  EXPECT_THAT(client->Calls(), IsEmpty());

  wiz.orgNameEd.Text = "Acme";
  next();
  EXPECT_EQ(wiz.err, "");
  EXPECT_EQ(wiz.step, 1);
  next();
  EXPECT_EQ(wiz.err, "Team name required");
  wiz.teamNameEd.Text = "Core";
  next();
  EXPECT_EQ(wiz.step, 2);
  next();
  EXPECT_EQ(wiz.err, "Project name required");
  wiz.projNameEd.Text = "App";
  next();
  EXPECT_EQ(wiz.step, 3);
  EXPECT_EQ(done, 0);
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"CreateOrg", {"Acme", ""}},
                                           Call{"CreateTeam", {"org-Acme", "Core", ""}},
                                           Call{"CreateProjectInTeam", {"App", "", "team-Core"}}));
  // "Go to Dashboard".
  next();
  // Pressing on step 3 finishes the wizard without a further call.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(client->Calls().size(), 3u);
  EXPECT_THAT(events(), IsEmpty());
}

TEST_F(OnboardingTest, AFailedStepStaysAndRetriesWithTheCurrentText) {
  const std::string taken = "rpc error: code = AlreadyExists desc = name taken";
  client->SetFail("CreateOrg", taken);
  wiz.orgNameEd.Text = "Acme";
  next();
  EXPECT_EQ(wiz.err, taken);
  EXPECT_EQ(wiz.step, 0);
  // working is cleared after a failure, so the step can be pressed again.
  EXPECT_FALSE(wiz.working);
  client->ClearFails();
  wiz.orgNameEd.Text = "   ";  // blanks are a name
  next();
  EXPECT_EQ(wiz.step, 1);
  // The ID comes from the new text, blanks included, not from the failed attempt's text.
  EXPECT_EQ(wiz.orgID, "org-   ");
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"CreateOrg", {"Acme", ""}}, Call{"CreateOrg", {"   ", ""}}));
}

TEST_F(OnboardingTest, QuickPressesRunOneStep) {
  wiz.orgNameEd.Text = "Acme";
  client->Hold("CreateOrg");
  wiz.nextBtn.Click();
  wiz.nextBtn.Click();
  draw();
  ASSERT_TRUE(reached("CreateOrg"));
  // A third press while the call is held is dropped as well.
  wiz.nextBtn.Click();
  draw();
  EXPECT_TRUE(wiz.working);
  client->Release("CreateOrg");
  toolkit::WaitAndApply();
  // One more frame and wait give any queued press a chance to run. The step stays at 1 and only
  // one CreateOrg was made.
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(wiz.step, 1);
  EXPECT_EQ(client->Ops(), std::vector<std::string>{"CreateOrg"});
}

TEST_F(OnboardingTest, SkipEndsTheWizardFromAnyStep) {
  for (int step = 0; step <= 3; ++step) {
    SCOPED_TRACE(step);
    wiz.step = step;
    wiz.skipBtn.Click();
    const toolkit::Rect r = draw();
    // A finished wizard lays out nothing and returns a zero-sized rect.
    EXPECT_EQ(r.W(), 0);
    EXPECT_EQ(r.H(), 0);
    EXPECT_EQ(done, step + 1);
  }
  // Skip works while a step runs; the step still lands.
  wiz.step = 0;
  wiz.orgNameEd.Text = "Acme";
  client->Hold("CreateOrg");
  wiz.nextBtn.Click();
  draw();
  ASSERT_TRUE(reached("CreateOrg"));
  wiz.skipBtn.Click();
  draw();
  // Four skips from the loop plus this one make 5.
  EXPECT_EQ(done, 5);
  client->Release("CreateOrg");
  toolkit::WaitAndApply();
  // The held step still lands after Skip and moves the wizard to step 1.
  EXPECT_EQ(wiz.step, 1);
}

TEST_F(OnboardingTest, ResetGivesTheNextUserAFreshWizard) {
  wiz.orgNameEd.Text = "Acme";
  next();
  wiz.teamNameEd.Text = "Core";
  client->Hold("CreateTeam");
  wiz.nextBtn.Click();
  draw();
  ASSERT_TRUE(reached("CreateTeam"));
  wiz.err = "old";
  // SignOut runs while CreateTeam is held, so its reply arrives for a wizard that was reset in
  // between.
  wiz.SignOut();
  // The earlier user's step, running still, lands nowhere.
  client->Release("CreateTeam");
  toolkit::WaitAndApply();
  EXPECT_EQ(wiz.step, 0);
  EXPECT_EQ(wiz.orgID, "");
  EXPECT_EQ(wiz.teamID, "");
  EXPECT_EQ(wiz.orgNameEd.Text, "");
  EXPECT_EQ(wiz.teamNameEd.Text, "");
  EXPECT_EQ(wiz.err, "");
  EXPECT_FALSE(wiz.working);
  // The reset keeps the wiring: the same client and a working OnDone.
  EXPECT_EQ(wiz.Client, client);
  ASSERT_TRUE(wiz.OnDone);
  wiz.OnDone();
  EXPECT_EQ(done, 1);
  // And the fresh wizard works.
  wiz.orgNameEd.Text = "Beta";
  next();
  EXPECT_EQ(wiz.step, 1);
  // org-Beta shows that the organisation ID is stored again after the reset.
  EXPECT_EQ(wiz.orgID, "org-Beta");
}

TEST_F(OnboardingTest, CardIsAtMost500Wide) {
  const toolkit::Rect wide = settle([&](toolkit::Context& g) { return wiz.Layout(g, th); });
  EXPECT_FLOAT_EQ(wide.W(), 500);
  EXPECT_NEAR((wide.Min.x + wide.Max.x) / 2, 640, 0.5);
  EXPECT_NEAR((wide.Min.y + wide.Max.y) / 2, 400, 0.5);
  // A content area narrower than that: the card takes all of it.
  const toolkit::Rect r = settle([&](toolkit::Context& g) {
    // This limits layout to a 420 by 500 region, narrower than the 500-pixel card.
    toolkit::PushRegion(toolkit::Rect{ImVec2(0, 0), ImVec2(420, 500)});
    const toolkit::Rect laid = wiz.Layout(g, th);
    toolkit::PopRegion();
    return laid;
  });
  EXPECT_FLOAT_EQ(r.W(), 420);
}

}  // namespace
}  // namespace zelmora::ui::testing
