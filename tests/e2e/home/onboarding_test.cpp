#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using ::testing::ElementsAre;

// Signs in through the sign-in card, as a person would.
void signIn(UIProcess& ui, const LoginCard& card) {
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.username(), "username", "admin"));
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.password(), "password", "admin"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  Settle();
}

void typeInto(const WizardCard& w, const std::string& text) {
  Click(w.cx(), w.field());
  XType(text);
}

TEST(Onboarding, WalksThroughOrganisationTeamAndProject) {
  TestServerProcess srv({"-no-orgs"});
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  signIn(ui, LoginCard{});
  // The wizard is shown: the dashboard waits for it.
  EXPECT_THAT(Names(srv), ElementsAre("Login", "ListMyOrgs"));
  ui.Screenshot("onboarding");

  WizardCard w;
  Click(w.nextX(), w.buttons());
  EXPECT_EQ(srv.Methods().size(), 2u);  // an empty name sends nothing
  ui.Screenshot("onboarding-error");

  w.err = true;
  typeInto(w, "Acme");
  Click(w.nextX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 3; }));
  w.err = false;
  ui.Screenshot("onboarding-team");
  typeInto(w, "Core");
  Click(w.nextX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 4; }));
  Settle();
  typeInto(w, "App");
  Click(w.nextX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 5; }));
  ui.Screenshot("onboarding-done");

  const auto org = Calls(srv, "/zelmora.v1.OrgService/CreateOrg");
  const auto team = Calls(srv, "/zelmora.v1.OrgService/CreateTeam");
  const auto proj = Calls(srv, "/zelmora.v1.ProjectService/CreateProject");
  ASSERT_EQ(org.size(), 1u);
  ASSERT_EQ(team.size(), 1u);
  ASSERT_EQ(proj.size(), 1u);
  EXPECT_EQ(org[0]["request"], json({{"name", "Acme"}, {"description", ""}}));
  // Each step uses what the one before made.
  const std::string orgID = team[0]["request"].value("org_id", "");
  EXPECT_EQ(orgID.rfind("org-", 0), 0u) << orgID;
  EXPECT_EQ(team[0]["request"].value("name", ""), "Core");
  EXPECT_EQ(team[0]["request"].value("description", "x"), "");
  const std::string teamID = proj[0]["request"].value("team_id", "");
  EXPECT_EQ(teamID.rfind("team-", 0), 0u) << teamID;
  EXPECT_EQ(proj[0]["request"].value("name", ""), "App");
  EXPECT_EQ(proj[0]["request"].value("description", "x"), "");

  // "Go to Dashboard": the wizard goes and the dashboard loads.
  Click(w.goX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("repos") == "3"; }));
  const auto names = Names(srv);
  ASSERT_GT(names.size(), 5u);
  EXPECT_EQ(names[5], "GetSystemStatus");
  // The wizard logs nothing of its own.
  for (const auto& e : Events(ui)) EXPECT_EQ(e.find("onboarding"), std::string::npos) << e;
  EXPECT_EQ(ui.Close(), 0);
}

TEST(Onboarding, SkipCreatesNothingAndShowsTheDashboard) {
  TestServerProcess srv({"-no-orgs"});
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  WindowSize(800, 500);
  signIn(ui, LoginCard{800, 500});
  WizardCard w{800, 500};
  ui.Screenshot("onboarding-800x500");
  typeInto(w, "Typed but skipped");
  Click(w.skipX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("repos") == "3"; }));
  for (const auto& n : Names(srv)) {
    EXPECT_NE(n, "CreateOrg");
    EXPECT_NE(n, "CreateTeam");
  }
  ui.Screenshot("onboarding-skipped-800x500");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
