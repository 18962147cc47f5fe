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

// The wizard's first field is laid out, as the tree names fields by hint.
bool wizardShown(UIProcess& ui) {
  for (const auto& n : AppChildren(ui))
    if (n.value("type", "") == "editor" && n.value("name", "") == "e.g. My Company") return true;
  return false;
}

size_t dashboardLoads(UIProcess& ui) {
  return EventsWithPrefix(ui, "dashboard|loaded|").size();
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
  const auto nextBefore = ClickableBox(ui, "Next");
  ASSERT_TRUE(nextBefore);
  ClickAt(nextBefore->CX(), nextBefore->CY());
  EXPECT_EQ(srv.Methods().size(), 2u);  // an empty name sends nothing
  const std::string shown = ui.Screenshot("onboarding-error");
  // The error shows below the buttons, in room kept for it: the field and the
  // buttons stand where they stood, so the next clicks find them there.
  const auto nextAfter = ClickableBox(ui, "Next");
  ASSERT_TRUE(nextAfter);
  EXPECT_EQ(nextAfter->Y, nextBefore->Y);
  const Box card{w.cx() - 250, w.cy() - 200, 500, 400};
  const auto error = FindColour(shown, "#F85149", card, 20);
  ASSERT_TRUE(error);
  EXPECT_GT(error->Y, nextAfter->Y + nextAfter->H);

  typeInto(w, "Acme");
  Click(w.nextX(), w.buttons());
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 3; }));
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

TEST(Onboarding, ADoubleClickOnNextRunsOneStepAndTheNextStepAsksForNothingYet) {
  TestServerProcess srv({"-no-orgs"});
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  signIn(ui, LoginCard{});
  WizardCard w;
  typeInto(w, "Acme");
  ASSERT_TRUE(ui.WaitFor([&] {
    const json e = json::parse(ui.State("editors"), nullptr, false);
    return e.is_object() && e.value("e.g. My Company", "") == "Acme";
  }));
  const auto next = ClickableBox(ui, "Next");
  ASSERT_TRUE(next);

  const PressCount p = FastClicks(ui, next->CX(), next->CY(), 2);
  EXPECT_EQ(p.Ended, 2);
  // One organisation made; the team step shows, with no complaint about an
  // empty team name.
  ASSERT_TRUE(ui.WaitFor([&] { return EditorBox(ui, "e.g. Development").has_value(); }));
  const std::string shot = ui.Screenshot("onboarding-double-click-next");
  EXPECT_FALSE(FindColour(shot, "#F85149", Box{w.cx() - 250, w.cy() - 200, 500, 400}, 20));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.OrgService/CreateOrg").size(), 1u);
  EXPECT_TRUE(Calls(srv, "/zelmora.v1.OrgService/CreateTeam").empty());
  EXPECT_EQ(ui.Close(), 0);
}

TEST(Onboarding, SignInNeverWaitsForTheOrganisationCheckAndASignOutVoidsItsAnswer) {
  TestServerProcess srv({"-no-orgs"});
  ASSERT_TRUE(srv.Ready());
  // The first check waits at a gate; it would answer that there is no
  // organisation. The second answers at once that there is one.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.OrgService/ListMyOrgs","gate":"orgs"})"), 200);
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.OrgService/ListMyOrgs",
                           "reply":{"orgs":[{"id":"org-9","name":"Acme"}]}})"),
            200);
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  // Enter signs in; the dashboard is there while the server is still silent.
  signIn(ui, LoginCard{});
  ASSERT_TRUE(
      ui.WaitFor([&] { return Calls(srv, "/zelmora.v1.OrgService/ListMyOrgs").size() == 1; }));
  // The window answers meanwhile (a window that waited would answer the
  // command's time-out instead, the gate being shut until the test opens it).
  EXPECT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  EXPECT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  Settle();
  // The dashboard's load waits for the answer.
  EXPECT_TRUE(Calls(srv, "/zelmora.v1.AdminService/GetSystemStatus").empty());
  EXPECT_TRUE(AppLoad(ui).Loading);
  ui.Screenshot("onboarding-asking");

  // Signed out by the top bar's button before the answer comes.
  const auto logout = ClickableBox(ui, "Logout");
  ASSERT_TRUE(logout);
  ClickAt(logout->CX(), logout->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "login"; }));
  // A new sign-in, whose check answers at once: no wizard, the dashboard
  // loads. The user name stays from before; the password went at sign-out.
  ASSERT_EQ(ui.Screen("username_len"), "5");
  ASSERT_TRUE(TypeIntoLogin(ui, LoginCard{}.x(), LoginCard{}.password(), "password", "admin"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  ASSERT_TRUE(ui.WaitFor([&] { return dashboardLoads(ui) == 1; }));
  // The old check's answer lands now, and is dropped.
  ASSERT_EQ(srv.Open("orgs"), 200);
  ASSERT_TRUE(ui.WaitFor([&] {
    for (const auto& n : Tree(ui))
      if (n.value("type", "") == "app") return n["props"].value("org_answers", "") == "2";
    return false;
  }));
  Settle();
  EXPECT_EQ(ui.State("route"), "dashboard");
  EXPECT_FALSE(wizardShown(ui));
  EXPECT_EQ(dashboardLoads(ui), 1u);
  ui.Screenshot("onboarding-answer-dropped");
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
