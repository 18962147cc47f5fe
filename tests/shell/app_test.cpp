/*
 * Drives the headless App through the AppTest fixture's frames and key presses, and checks routes,
 * the sidebar highlight, the shell's logged events and the calls recorded on FakeClient. Most
 * tests begin with signIn, which sets a user on the sign-in screen, runs a frame, lets background
 * tasks finish and runs another frame so the organisation answer lands. Work a task leaves behind
 * is seen only after toolkit::WaitAndApply, so tests call it before checking results. Event checks
 * go through events(), which drops load reports, and clearEvents empties the store just before the
 * step being checked.
 */
#include <gmock/gmock.h>

#include <functional>

#include "tests/shell/app_fixture.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string arrow = "\xE2\x86\x92";
const std::string esc = "\xE2\x8E\x8B";

// Before any sign-in every screen shares the one client the fixture's factory returns; docs is
// already marked to load while the dashboard waits for a user.
TEST_F(AppTest, StartsOnSignInWithEveryScreenHoldingTheClient) {
  EXPECT_EQ(app->route, RouteLogin);
  EXPECT_EQ(app->client, fake);
  EXPECT_EQ(app->dashboard.Client, fake);
  EXPECT_EQ(app->onboarding.Client, fake);
  EXPECT_EQ(app->vault.Client, fake);
  EXPECT_TRUE(app->vault.VaultClient);
  EXPECT_TRUE(marked(app->docs));
  EXPECT_FALSE(app->dashboard.needLoad);
  EXPECT_EQ(app->ai.MessageCount(), 1);
  EXPECT_EQ(app->sidebar.Active, 0);
}

// A factory that returns a null client with an error: the App keeps that error text, gives no
// screen a client, and a modal submit fails at once with a fixed message and leaves nothing
// loading.
TEST_F(AppTest, ClientThatCannotBeMadeLeavesItsErrorAndNoScreenClient) {
  auto failed = NewApp("::bad", false, 0, [](const std::string& a, bool) {
    return util::Result<std::shared_ptr<api::Client>>{nullptr, "dial " + a + ": bad"};
  });
  EXPECT_EQ(failed->err, "dial ::bad: bad");
  EXPECT_FALSE(failed->login.Client);
  EXPECT_FALSE(failed->vault.VaultClient);
  EXPECT_FALSE(failed->docs.needLoad);
  EXPECT_FALSE(failed->onboarding.OnDone);
  EXPECT_TRUE(failed->repoDetail.OnBack);
  EXPECT_THAT(events(), ::testing::Contains("app|connect_err|dial ::bad: bad"));
  failed->modal.Open(ModalRepo);
  failed->handleModalSubmit();
  EXPECT_EQ(failed->modal.err, "No server connection");
  EXPECT_FALSE(failed->modal.loading);
}

TEST_F(AppTest, KeysDoNothingOnTheSignInRoute) {
  clearEvents();
  // The third name holds the same bytes as esc; none of these keys, nor Ctrl+1, moves the route or
  // logs anything before sign-in.
  for (const char* k : {"F1", "F5", "\xE2\x8E\x8B"}) key(k);
  key("1", true);
  EXPECT_EQ(app->route, RouteLogin);
  EXPECT_THAT(events(), IsEmpty());
}

// After signIn's two frames the route is the dashboard, and both the dashboard and repos are
// marked to load.
TEST_F(AppTest, SignInCompletesOnTheNextFrame) {
  signIn();
  EXPECT_EQ(app->route, RouteDashboard);
  EXPECT_EQ(app->topbar.Username, "alice");
  ASSERT_TRUE(app->user);
  EXPECT_TRUE(marked(app->dashboard));
  EXPECT_TRUE(marked(app->repos));
  EXPECT_FALSE(app->showOnboarding);
  EXPECT_THAT(events(), ::testing::Contains("auth|login_ok|user=alice"));
}

// signIn(false) makes ListMyOrgs answer an empty list, so the wizard shows; OnDone hides it and
// marks the dashboard.
TEST_F(AppTest, WizardShowsOnlyWhenTheUserHasNoOrganisation) {
  signIn(false);
  EXPECT_TRUE(app->showOnboarding);
  app->onboarding.OnDone();
  EXPECT_FALSE(app->showOnboarding);
  EXPECT_TRUE(marked(app->dashboard));
}

TEST_F(AppTest, TheWizardsQuestionNeverHoldsTheFrameAndTheDashboardWaitsForItsAnswer) {
  for (const bool hasOrgs : {false, true}) {
    SCOPED_TRACE(hasOrgs);
    fake->HasOrgs = hasOrgs;
    // HoldOrgs blocks ListMyOrgs inside the client, so the frames below run while the organisation
    // question is still unanswered.
    fake->HoldOrgs();
    app->login.user = api::User{"u-1", 1, "alice", "a@x", {}};
    frame();
    // Recorded calls accumulate across passes: the false pass runs first and makes one ListMyOrgs
    // call, so the true pass waits for a second.
    ASSERT_TRUE(fake->OrgCallsReached(hasOrgs ? 2 : 1));
    // Signed in and on the dashboard at once, while the server is silent.
    EXPECT_EQ(app->route, RouteDashboard);
    frame();
    frame();
    EXPECT_FALSE(app->showOnboarding);
    EXPECT_TRUE(app->dashboard.needLoad);
    EXPECT_FALSE(app->dashboard.loading);
    // Busy is true here although loading is false, so it also covers a load still waiting on the
    // answer.
    EXPECT_TRUE(app->screenAt(app->route).Busy());

    fake->ReleaseOrgs();
    toolkit::WaitAndApply();
    frame();
    EXPECT_EQ(app->showOnboarding, !hasOrgs);
    // The dashboard loads only when no wizard comes first.
    EXPECT_EQ(app->dashboard.loading, hasOrgs);
    if (!hasOrgs) {
      app->onboarding.OnDone();
      frame();
      EXPECT_TRUE(app->dashboard.loading);
    }
    // Each pass ends by signing out, after letting any dashboard load finish, so the next pass
    // starts from the sign-in route.
    toolkit::WaitAndApply();
    app->topbar.LogoutHit = true;
    frame();
  }
}

TEST_F(AppTest, ASignOutVoidsTheWizardsAnswerOnItsWay) {
  fake->HasOrgs = false;
  fake->HoldOrgs();
  app->login.user = api::User{"u-1", 1, "alice", "a@x", {}};
  frame();
  ASSERT_TRUE(fake->OrgCallsReached(1));
  app->topbar.LogoutHit = true;
  frame();
  ASSERT_EQ(app->route, RouteLogin);
  fake->ReleaseOrgs();
  toolkit::WaitAndApply();
  frame();
  // The held answer from the signed-out session is still counted, yet it changes neither the
  // wizard flag nor the dashboard's hold.
  EXPECT_EQ(app->orgAnswers, 1u);
  EXPECT_FALSE(app->showOnboarding);
  EXPECT_FALSE(app->dashboard.Hold);
  EXPECT_EQ(app->route, RouteLogin);

  // The next session asks for itself.
  signIn(false);
  // The new session's own question gives the second answer, and only that one shows the wizard.
  EXPECT_EQ(app->orgAnswers, 2u);
  EXPECT_TRUE(app->showOnboarding);
}

// One shortcut case: the route set before the key, the key with its exact modifiers, the route
// expected after, and the shell events expected in order.
struct KeyCase {
  Route from;
  std::string name;
  bool ctrl, shift;
  Route to;
  std::vector<std::string> logged;
};

TEST_F(AppTest, GlobalShortcuts) {
  signIn();
  // An empty logged list means not even the press event is expected; Ctrl+1 from the dashboard
  // logs the key but no navigate, since the route does not change.
  const std::vector<KeyCase> cases = {
      {RouteDashboard,
       "F1",
       false,
       false,
       RouteDocs,
       {"keys|press|name=F1 mod=", "keys|F1|" + arrow + "docs",
        "nav|navigate|dashboard " + arrow + " docs"}},
      {RouteDocs,
       "F1",
       false,
       false,
       RouteDashboard,
       {"keys|press|name=F1 mod=", "keys|F1|docs" + arrow + "dashboard",
        "nav|navigate|docs " + arrow + " dashboard"}},
      {RouteDocs,
       "F5",
       false,
       false,
       RouteDocs,
       {"keys|press|name=F5 mod=", "keys|F5|reload docs"}},
      {RouteDashboard, esc, false, false, RouteDashboard, {"keys|press|name=" + esc + " mod="}},
      {RouteRepoDetail,
       esc,
       false,
       false,
       RouteRepos,
       {"keys|press|name=" + esc + " mod=", "keys|Esc|repo_detail" + arrow + "repos",
        "nav|navigate|repo_detail " + arrow + " repos"}},
      {RouteProjectDetail,
       esc,
       false,
       false,
       RouteProjects,
       {"keys|press|name=" + esc + " mod=", "keys|Esc|project_detail" + arrow + "projects",
        "nav|navigate|project_detail " + arrow + " projects"}},
      {RouteDashboard,
       "1",
       true,
       false,
       RouteDashboard,
       {"keys|press|name=1 mod=Ctrl", "keys|Ctrl+1|" + arrow + "dashboard"}},
      {RouteDashboard,
       "9",
       true,
       false,
       RouteAI,
       {"keys|press|name=9 mod=Ctrl", "keys|Ctrl+9|" + arrow + "ai",
        "nav|navigate|dashboard " + arrow + " ai"}},
      {RouteDashboard,
       "B",
       true,
       true,
       RouteKanban,
       {"keys|press|name=B mod=Ctrl-Shift", "keys|Ctrl+Shift+B|" + arrow + "kanban (bug report)",
        "nav|navigate|dashboard " + arrow + " kanban"}},
      // Inexact modifiers match no filter.
      {RouteDashboard, "F1", false, true, RouteDashboard, {}},
      {RouteDashboard, "F5", true, false, RouteDashboard, {}},
      {RouteDashboard, "1", true, true, RouteDashboard, {}},
      {RouteDashboard, "B", true, false, RouteDashboard, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name + (c.ctrl ? "+ctrl" : "") + (c.shift ? "+shift" : ""));
    app->route = c.from;
    // docs.needLoad is cleared before each key and must still be clear after, including after the
    // F5 case whose log reports a docs reload.
    app->docs.needLoad = false;
    clearEvents();
    key(c.name, c.ctrl, c.shift);
    EXPECT_EQ(app->route, c.to);
    EXPECT_EQ(events(), c.logged);
    EXPECT_FALSE(app->docs.needLoad);
  }
}

// Pipelines is sidebar item 3; RouteRepoDetail keeps that highlight and is not marked to load, and
// navigating to it a second time logs nothing.
TEST_F(AppTest, NavigationMovesTheHighlightAndReloadsOnlyServedScreens) {
  signIn();
  app->navigateTo(RoutePipelines);
  EXPECT_EQ(app->sidebar.Active, 3);
  EXPECT_TRUE(marked(app->pipelines));
  app->navigateTo(RouteRepoDetail);
  EXPECT_EQ(app->sidebar.Active, 3);
  EXPECT_FALSE(app->repoDetail.needLoad);
  clearEvents();
  app->navigateTo(RouteRepoDetail);
  EXPECT_THAT(events(), IsEmpty());
}

// A sidebar click logs only a sidebar event, no nav one; clicking the item already active logs
// nothing and does not mark repos again.
TEST_F(AppTest, SidebarClickSwitchesRouteWithoutNavEvent) {
  signIn();
  clearEvents();
  app->sidebar.items[2].click.Click();
  frame();
  EXPECT_EQ(app->route, RouteRepos);
  EXPECT_EQ(app->sidebar.Active, 2);
  EXPECT_THAT(events(), ElementsAre("sidebar|click|item=2 " + arrow + " repos"));
  clearEvents();
  app->repos.needLoad = false;
  app->sidebar.items[2].click.Click();
  frame();
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_FALSE(app->repos.needLoad);
}

// A server that restarted must be tried at once when the user asks again,
// whatever the connection's reconnect wait has grown to.
TEST_F(AppTest, EveryReloadTheUserAsksForRetriesTheConnectionAtOnce) {
  signIn();
  // Counts ResetConnectionBackoff calls among everything FakeClient has recorded so far.
  const auto resets = [this] {
    int n = 0;
    for (const auto& c : fake->Calls()) n += c.Op == "ResetConnectionBackoff";
    return n;
  };
  EXPECT_EQ(resets(), 0);
  // Each ask is a way the user requests data: F5, Ctrl+3, a sidebar click, and F5 on docs; only
  // the last checks for exactly one reset.
  const std::vector<std::pair<const char*, std::function<void()>>> asks = {
      {"F5", [this] { key("F5"); }},
      {"navigation", [this] { key("3", true); }},
      {"sidebar click",
       [this] {
         app->sidebar.items[4].click.Click();
         frame();
       }},
      {"F5 on a screen that does not reload", [this, &resets] {
         app->navigateTo(RouteDocs);
         const int before = resets();
         key("F5");
         EXPECT_EQ(resets(), before + 1);
       }}};
  for (const auto& [what, ask] : asks) {
    SCOPED_TRACE(what);
    const int before = resets();
    ask();
    EXPECT_GE(resets(), before + 1);
  }
  // A frame without input asks nothing of the connection.
  const int before = resets();
  frame();
  EXPECT_EQ(resets(), before);
}

TEST_F(AppTest, SignOutTellsTheServerWithTheTokenHeldAndStaysSignedOut) {
  // Credentials typed before sign-in: after sign-out the password is cleared but the username
  // kept.
  app->login.password.Text = "secret";
  app->login.username.Text = "alice";
  signIn();
  fake->SetToken("tok-held");
  app->navigateTo(RouteRepos);
  app->topbar.LogoutHit = true;
  app->sidebar.items[3].click.Click();  // dropped with the session
  frame();
  toolkit::WaitAndApply();
  EXPECT_EQ(app->route, RouteLogin);
  EXPECT_FALSE(app->user);
  EXPECT_EQ(fake->Token(), "");
  EXPECT_EQ(app->topbar.Username, "");
  EXPECT_EQ(app->login.password.Text, "");
  EXPECT_EQ(app->login.username.Text, "alice");
  bool told = false;
  // The last Logout call decides told, and it must carry the token set just before sign-out even
  // though the client's token is empty afterwards.
  for (const auto& c : fake->Calls())
    if (c.Op == "Logout") told = c.Args == std::vector<std::string>{"tok-held"};
  EXPECT_TRUE(told);
  // An extra frame checks that the dropped sidebar click does not act later and move the route.
  frame();
  EXPECT_EQ(app->route, RouteLogin);
  // A new sign-in shows the dashboard, and the highlight says so.
  signIn();
  EXPECT_EQ(app->route, RouteDashboard);
  EXPECT_EQ(app->sidebar.Active, SidebarIndex(RouteDashboard));
}

TEST_F(AppTest, SignOutLeavesNoProjectOfTheOldUser) {
  signIn();
  // Project state of the signed-in user, down to a webhook message and half-typed feedback, all of
  // which sign-out must clear.
  app->projects.projects = {{"p1", "Secret plans", "secret"}};
  app->projectDetail.ProjectID = "p1";
  app->projectDetail.project =
      api::ProjectDetail{"p1", "Secret plans", "", "secret", {}, false, "alice", ""};
  app->projectDetail.wh.msg = "Webhook 'ops' created";
  app->projectDetail.fb.messageEd.Text = "typed by alice";
  app->topbar.LogoutHit = true;
  frame();
  toolkit::WaitAndApply();
  EXPECT_EQ(app->projects.Count(), 0);
  EXPECT_EQ(app->projectDetail.ProjectID, "");
  EXPECT_FALSE(app->projectDetail.project);
  EXPECT_EQ(app->projectDetail.wh.msg, "");
  EXPECT_EQ(app->projectDetail.fb.messageEd.Text, "");
}

TEST_F(AppTest, SignOutLeavesNoOrganisationAgentOrMessageDataBehind) {
  signIn();
  // Organisation, agent key and message state, including an unsent draft and a new token, all
  // expected empty after sign-out.
  app->orgs.orgs = {{"org-1", "Acme", "acme", "", ""}};
  app->orgs.selectedOrg = "org-1";
  app->orgs.orgNameEd.Text = "draft";
  app->agents.keys = {{"ak-1", "agent-1", "bot", "SHA256:x", "active", ""}};
  app->agents.newToken = "zat_secret";
  app->messages.selectedCh = "general";
  app->messages.messages = {{"m1", "c1", "alice", "user", "private", "10:00:00"}};
  app->messages.sendEd.Text = "half typed";
  app->topbar.LogoutHit = true;
  frame();
  toolkit::WaitAndApply();
  EXPECT_EQ(app->route, RouteLogin);
  EXPECT_TRUE(app->orgs.orgs.empty());
  EXPECT_EQ(app->orgs.selectedOrg, "");
  EXPECT_EQ(app->orgs.orgNameEd.Text, "");
  EXPECT_TRUE(app->agents.keys.empty());
  EXPECT_EQ(app->agents.newToken, "");
  EXPECT_EQ(app->messages.selectedCh, "");
  EXPECT_TRUE(app->messages.messages.empty());
  EXPECT_EQ(app->messages.sendEd.Text, "");
}

TEST_F(AppTest, RepositoryRowOpensItsDetail) {
  signIn();
  app->navigateTo(RouteRepos);
  frame();  // the screen's own load lands first
  toolkit::WaitAndApply();
  app->repos.repos = {repo("r1", "alpha"), repo("r2", "beta")};
  frame();  // the rows are drawn before they can be clicked
  clearEvents();
  // Row index 1 is beta, so the detail opens on r2 while the highlight stays on repos' item 2.
  app->repos.clicks.At(1).Click();
  frame();
  EXPECT_EQ(app->route, RouteRepoDetail);
  EXPECT_EQ(app->repoDetail.RepoID, "r2");
  EXPECT_EQ(app->sidebar.Active, 2);
  EXPECT_THAT(events(), ::testing::Contains("repos|click|repo=beta id=r2"));
  // OnBack returns to the list and marks it to load again.
  app->repoDetail.OnBack();
  EXPECT_EQ(app->route, RouteRepos);
  EXPECT_TRUE(marked(app->repos));
}

}  // namespace
}  // namespace zelmora::ui::testing
