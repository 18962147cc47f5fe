/*
 * End-to-end tests of the organisations screen. Setup waits for the dashboard's load before
 * clearing the calls and opening the orgs route. Without that, dashboard calls could land in the
 * counts. The tests find header buttons by their label, work out list rows from a header's box
 * with rowY, and follow progress through "orgs|loaded|orgs=N teams=M" events and the OrgService
 * requests the test server recorded.
 */
#include <gmock/gmock.h>

#include "tests/e2e/collab/collab_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

class OrgsE2E : public ServiceE2E {
 protected:
  OrgsE2E() : ServiceE2E("/zelmora.v1.OrgService/") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    // The dashboard must finish loading first; otherwise its late calls could arrive after
    // ClearCalls and change the counts.
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=orgs").Body, "ok: navigated to orgs");
    // The event gives the list sizes: the server's default data has one organisation, and no teams
    // load until one is selected.
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=1 teams=0"); }));
    Settle();
  }
  // A button by its label, once the window is at rest.
  std::optional<Box> button(const std::string& label) {
    // Settle comes before ClickableBox so the box is read from a finished layout, not a frame in
    // the middle of a change.
    Settle();
    return ClickableBox(ui, label);
  }
  // Row i of the list that starts 12 below a header button.
  static int rowY(const Box& header, int i, int formH = 0) {
    // The first row sits 12 px below the header, plus any open form's height, plus 20 px, and rows
    // are 41 px apart. For a header at Y 50 with H 30, row 0 is at 50 + 30 + 12 + 0 + 20 = 112 and
    // row 1 at 153.
    return header.Y + header.H + 12 + formH + 20 + i * 41;
  }
};

TEST_F(OrgsE2E, SelectsAnOrganisationAndATeamLoadingInOrder) {
  // The first load asks for the organisations alone, with the token.
  ASSERT_EQ(count("ListMyOrgs"), 1u);
  EXPECT_EQ(lastRequest("ListMyOrgs"), json::object());
  EXPECT_EQ(firstAuthorization("ListMyOrgs").rfind("Bearer ", 0), 0u);
  // Teams are not asked for until an organisation is selected.
  EXPECT_EQ(count("ListTeams"), 0u);
  shots("orgs");

  const auto add = button("+ Create Org");
  ASSERT_TRUE(add);
  srv.ClearCalls();
  // Clicking the first row at x 400 selects org-1, and the event with teams=1 shows its teams have
  // loaded.
  ClickAt(400, rowY(*add, 0));
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=1 teams=1"); }));
  EXPECT_EQ(lastRequest("ListTeams"), json::parse(R"({"id":"org-1"})"));
  EXPECT_EQ(count("ListTeamMembers"), 0u);
  shots("orgs-teams");

  // The teams card's green button heads its list.
  const auto addTeam = button("+ Create Team");
  ASSERT_TRUE(addTeam);
  srv.ClearCalls();
  // Clicking the first team row selects team-1 and loads its members.
  ClickAt(400, rowY(*addTeam, 0));
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListTeamMembers") == 1; }));
  EXPECT_EQ(lastRequest("ListTeamMembers"), json::parse(R"({"id":"team-1"})"));
  // Calls were cleared before the team click, so a ListTeams request for org-1 here shows that
  // selecting a team also reloads the organisation's teams.
  EXPECT_EQ(lastRequest("ListTeams"), json::parse(R"({"id":"org-1"})"));
  shots("orgs-members");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(OrgsE2E, CreatesAnOrganisationAndATeamAndKeepsARefusedForm) {
  const auto add = button("+ Create Org");
  ASSERT_TRUE(add);
  ClickAt(add->CX(), add->CY());
  // The form: name, description, then Create and Cancel.
  const int nameY = add->Y + add->H + 12 + 7;
  Click(400, nameY);
  XType("Beta Labs");
  Click(400, nameY + 20);
  XType("second");
  // AlreadyExists is scripted for CreateOrg, so the first Create is refused.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.OrgService/CreateOrg",
      "code":"AlreadyExists","message":"slug taken"})"),
            200);
  const auto create = button("Create");
  ASSERT_TRUE(create);
  srv.ClearCalls();
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return count("CreateOrg") == 1; }));
  EXPECT_EQ(lastRequest("CreateOrg"),
            json::parse(R"({"name":"Beta Labs","description":"second"})"));
  Settle();
  // Refused: the error line above the cards, the form still open.
  const std::string refused = ui.Screenshot("orgs-create-refused");
  // The error line is looked for in a 30 px band above the cards, x 240 to 840 and y 60 to 90.
  EXPECT_TRUE(FindColour(refused, danger, Box{240, 60, 600, 30}, 20));
  // Create is still there after the refusal, so the form kept its typed fields; the second request
  // repeats them.
  const auto again = button("Create");
  ASSERT_TRUE(again);
  srv.ClearCalls();
  ClickAt(again->CX(), again->CY());
  // orgs=2 shows that the accepted create added the new organisation to the list.
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=2 teams=0"); }));
  EXPECT_EQ(lastRequest("CreateOrg"),
            json::parse(R"({"name":"Beta Labs","description":"second"})"));
  // After the create, the organisation list is reloaded only once.
  EXPECT_EQ(count("ListMyOrgs"), 1u);
  EXPECT_EQ(count("ListTeams"), 0u) << "the new organisation is not selected";
  shots("orgs-created");

  // A team in the first organisation.
  const auto head = button("+ Create Org");
  ASSERT_TRUE(head);
  // Selecting row 0 picks the first organisation, org-1, not the new one.
  ClickAt(400, rowY(*head, 0));
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=2 teams=1"); }));
  Settle();
  const auto addTeam = button("+ Create Team");
  ASSERT_TRUE(addTeam);
  ClickAt(addTeam->CX(), addTeam->CY());
  // The team form puts its name field 12 + 7 px below its own header button, like the organisation
  // form.
  const int teamNameY = addTeam->Y + addTeam->H + 12 + 7;
  Click(400, teamNameY);
  XType("QA");
  const auto createTeam = button("Create");
  ASSERT_TRUE(createTeam);
  srv.ClearCalls();
  ClickAt(createTeam->CX(), createTeam->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=2 teams=2"); }));
  EXPECT_EQ(lastRequest("CreateTeam"),
            json::parse(R"({"org_id":"org-1","name":"QA","description":""})"));
  shots("orgs-team-created");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(OrgsE2E, HostileRepliesAndFailedListsShowTheirErrors) {
  std::string huge;
  // 1500 copies of one wide character fill the first organisation's name and slug; the second
  // organisation has every field empty.
  for (int i = 0; i < 1500; ++i) huge += "組";
  const std::string orgs = R"({"orgs":[{"id":"org-1","name":")" + huge + R"(","slug":")" + huge +
                           R"("},{"id":"","name":"","slug":""}]})";
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.OrgService/ListMyOrgs","times":0,"reply":)" +
                       orgs + "}"),
            200);
  // Team lists are refused with Internal, so selecting an organisation shows an error in the teams
  // card.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.OrgService/ListTeams","times":0,
      "code":"Internal","message":"teams are down"})"),
            200);
  // F5 reloads the screen so the scripted organisation reply is shown.
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "orgs|loaded|orgs=2 teams=0"); }));
  Settle();
  const auto add = button("+ Create Org");
  ASSERT_TRUE(add);
  ClickAt(400, rowY(*add, 0));
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListTeams") == 1; }));
  Settle();
  // The failed team list says so in red inside its card.
  const std::string shot = ui.Screenshot("orgs-hostile");
  // The red area is looked for from 100 px below the header, over a band 700 px wide and 200 px
  // tall where the teams card's list stands.
  EXPECT_TRUE(FindColour(shot, danger, Box{240, add->Y + add->H + 100, 700, 200}, 20));
  EXPECT_EQ(ui.State("route"), "orgs");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
