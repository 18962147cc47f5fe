/*
 * Tests page::Orgs, the organisations, teams and members screen, against CollabClient through
 * CollabTest frames. A load lists the organisations and then, following the selection, the
 * selected organisation's teams and the selected team's members. Replies made for an earlier
 * selection, or before sign-out, must not land. Other tests cover failed loads and their notices,
 * the create forms, a row click against a replaced list, and the member name and role colour
 * helpers. Calls are held and released so that replies land between chosen frames.
 */
#include "ui/page/collab/orgs.h"

#include <gmock/gmock.h>

#include "tests/page/collab/collab_fixture.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

const std::string down = "rpc error: code = Unavailable desc = down";

class OrgsTest : public CollabTest<page::Orgs> {
 protected:
  void SetUp() override {
    CollabTest::SetUp();
    // Acme has one team and Beta two; only team-1 has members, so Web (team-3) lists none.
    client->Orgs = {{"org-1", "Acme", "acme", "", "u1"}, {"org-2", "Beta", "beta", "", "u1"}};
    client->Teams["org-1"] = {{"team-1", "org-1", "Core", "core", ""}};
    client->Teams["org-2"] = {{"team-2", "org-2", "Ops", "ops", ""},
                              {"team-3", "org-2", "Web", "web", ""}};
    client->Members["team-1"] = {{"user-1", "admin", "org_admin", ""}};
  }
  // Loads the organisations, then selects organisation o (and team t).
  void select(int o, int t = -1) {
    screen.Reload();
    step();
    // One step loads; the next draws the buttons from the loaded list.
    step();
    screen.orgBtns.At(static_cast<size_t>(o)).Click();
    // A click is handled after the frame's load step, so the load it asks for runs one step later.
    step();
    step();
    if (t < 0) return;
    // Lays out the team buttons before they are indexed.
    draw();
    ASSERT_LT(static_cast<size_t>(t), screen.teamBtns.Size());
    screen.teamBtns.At(static_cast<size_t>(t)).Click();
    step();
    step();
  }
};

TEST_F(OrgsTest, LoadsInOrderForTheSelectionAndLogsIt) {
  draw();
  EXPECT_TRUE(client->Calls().empty());
  screen.Reload();
  step();
  EXPECT_THAT(calls(), ElementsAre("ListMyOrgs()"));
  // The event line counts the organisations and teams just loaded.
  EXPECT_THAT(events(), ElementsAre("orgs|loaded|orgs=2 teams=0"));

  client->ClearCalls();
  draw();
  // The click is handled after the frame's load step: the load follows next.
  screen.orgBtns.At(0).Click();
  step();
  EXPECT_EQ(screen.selectedOrg, "org-1");
  EXPECT_TRUE(calls().empty());
  step();
  // The load lists organisations first, then the selected organisation's teams.
  EXPECT_THAT(calls(), ElementsAre("ListMyOrgs()", "ListTeams(org-1)"));
  EXPECT_EQ(events().back(), "orgs|loaded|orgs=2 teams=1");

  client->ClearCalls();
  step();
  screen.teamBtns.At(0).Click();
  step();
  step();
  EXPECT_EQ(screen.selectedTeam, "team-1");
  EXPECT_THAT(calls(), ElementsAre("ListMyOrgs()", "ListTeams(org-1)", "ListOrgMembers(team-1)"));
  ASSERT_EQ(screen.members.size(), 1u);

  // Another organisation drops the team, its members and their card.
  client->ClearCalls();
  screen.orgBtns.At(1).Click();
  draw();
  // The switch empties the team and its members in the click's own frame, before any load.
  EXPECT_EQ(screen.selectedTeam, "");
  EXPECT_TRUE(screen.members.empty());
  step();
  EXPECT_THAT(calls(), ElementsAre("ListMyOrgs()", "ListTeams(org-2)"));
  EXPECT_EQ(screen.teams.size(), 2u);
}

TEST_F(OrgsTest, ListsOfAnEarlierSelectionDoNotLandUnderTheNewOne) {
  select(0);
  client->ClearCalls();
  // A reload for Acme is on its way when Beta is chosen.
  client->Hold("ListTeams");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListTeams"));
  screen.orgBtns.At(1).Click();
  draw();
  EXPECT_TRUE(screen.teams.empty());
  client->Release("ListTeams");
  ASSERT_TRUE(applyUntil([&] { return !screen.loading; }));
  // applyUntil waits for loading to clear, so the stale reply has been handled by now.
  EXPECT_TRUE(screen.teams.empty()) << "Acme's teams under Beta";
  // Only this step loads Beta's teams.
  step();
  ASSERT_EQ(screen.teams.size(), 2u);
  EXPECT_EQ(screen.teams[0].ID, "team-2");

  // The same for a team's members.
  draw();
  screen.teamBtns.At(0).Click();
  step();
  client->Hold("ListOrgMembers");
  // Set before the reload so the held reply carries user-9 for Ops; Web has no members configured.
  client->Members["team-2"] = {{"user-9", "zed", "viewer", ""}};
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListOrgMembers"));
  screen.teamBtns.At(1).Click();
  draw();
  client->Release("ListOrgMembers");
  ASSERT_TRUE(applyUntil([&] { return !screen.loading; }));
  EXPECT_TRUE(screen.members.empty()) << "Ops' members under Web";
}

TEST_F(OrgsTest, FailedLoadsShowTheirErrorAndKeepWhatTheyMust) {
  select(0, 0);
  ASSERT_EQ(screen.orgs.size(), 2u);
  client->SetFail("ListMyOrgs", down);
  client->SetFail("ListTeams", "rpc error: code = Internal desc = teams");
  client->SetFail("ListOrgMembers", "rpc error: code = Internal desc = members");
  screen.Reload();
  // Every list call fails in the same reload.
  step();
  // The organisations stay under the error line; teams and members empty
  // out and say why instead of reading as empty.
  EXPECT_EQ(screen.err, down);
  EXPECT_TRUE(screen.orgsFailed);
  // The two organisations loaded by select survive the failure.
  EXPECT_EQ(screen.orgs.size(), 2u);
  EXPECT_TRUE(screen.teams.empty());
  EXPECT_EQ(screen.teamsErr, "rpc error: code = Internal desc = teams");
  EXPECT_TRUE(screen.members.empty());
  EXPECT_EQ(screen.membersErr, "rpc error: code = Internal desc = members");
  EXPECT_FALSE(screen.loading);
  // The event still counts the kept organisations and no teams.
  EXPECT_EQ(events().back(), "orgs|loaded|orgs=2 teams=0");
  // There is one notice per failed list, in load order: organisations, teams, members.
  EXPECT_THAT(
      Shown(screen.DebugNotices()),
      ElementsAre("error:message:" + down, "error:teams:rpc error: code = Internal desc = teams",
                  "error:members:rpc error: code = Internal desc = members"));

  client->ClearFails();
  screen.Reload();
  step();
  EXPECT_EQ(screen.err, "");
  EXPECT_FALSE(screen.orgsFailed);
  EXPECT_EQ(screen.teamsErr, "");
  EXPECT_EQ(screen.teams.size(), 1u);
  EXPECT_EQ(screen.members.size(), 1u);
  // A successful reload clears every error and its notice.
  EXPECT_TRUE(screen.DebugNotices().empty());
}

TEST_F(OrgsTest, CreationRules) {
  struct Case {
    std::string name;
    bool open, withClient;
    int clicks;
    std::vector<std::string> want;
  };
  // Nothing is sent for an empty name, a closed form or a missing client. A blank name is sent
  // untrimmed, and two clicks before any answer send two requests.
  const std::vector<Case> cases = {
      {"", true, true, 1, {}},
      {"Acme", false, true, 1, {}},
      {"Acme", true, false, 1, {}},
      {"  ", true, true, 1, {"CreateOrg(  ,d)"}},
      {"Acme", true, true, 2, {"CreateOrg(Acme,d)", "CreateOrg(Acme,d)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.open ? " open" : " closed") + (c.withClient ? "" : " no client"));
    client->ClearCalls();
    screen.Client = c.withClient ? client : nullptr;
    screen.showCreateOrg = c.open;
    screen.orgNameEd.SetText(c.name);
    screen.orgDescEd.SetText("d");
    // Each click in a frame of its own, all before any answer.
    client->Hold("CreateOrg");
    for (int i = 0; i < c.clicks; ++i) {
      screen.createOrgBtn.Click();
      draw();
    }
    client->Release("CreateOrg");
    toolkit::WaitAndApply();
    std::vector<std::string> got;
    // rfind at position 0 is a prefix test, and it leaves out the reload's calls.
    for (const auto& s : calls())
      if (s.rfind("CreateOrg", 0) == 0) got.push_back(s);
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(OrgsTest, AFailedCreationKeepsTheFormAndASuccessReloadsWithoutSelecting) {
  select(0);
  // The same sequence runs for the organisation form and then the team form, through references to
  // that form's controls.
  for (bool team : {false, true}) {
    SCOPED_TRACE(team ? "team" : "org");
    const std::string op = team ? "CreateTeam" : "CreateOrg";
    toolkit::Clickable& add = team ? screen.addTeamBtn : screen.addOrgBtn;
    toolkit::Clickable& create = team ? screen.createTeamBtn : screen.createOrgBtn;
    toolkit::Editor& name = team ? screen.teamNameEd : screen.orgNameEd;
    toolkit::Editor& desc = team ? screen.teamDescEd : screen.orgDescEd;
    bool& shown = team ? screen.showCreateTeam : screen.showCreateOrg;
    add.Click();
    step();
    ASSERT_TRUE(shown);
    name.SetText("New");
    desc.SetText("about");
    client->SetFail(op, "rpc error: code = AlreadyExists desc = taken");
    create.Click();
    step();
    EXPECT_EQ(screen.err, "rpc error: code = AlreadyExists desc = taken");
    EXPECT_TRUE(shown);
    EXPECT_EQ(name.Text, "New");
    EXPECT_EQ(desc.Text, "about");

    client->ClearFails();
    client->ClearCalls();
    create.Click();
    step();
    // The first step applies the create; the second applies the reload it starts.
    step();
    EXPECT_FALSE(shown);
    EXPECT_EQ(name.Text, "");
    EXPECT_EQ(desc.Text, "");
    EXPECT_EQ(screen.err, "") << "the reload's success clears the line";
    // The created item is not selected: Acme stays, and no team is chosen.
    EXPECT_EQ(screen.selectedOrg, "org-1");
    EXPECT_EQ(screen.selectedTeam, "");
    const auto c = calls();
    ASSERT_GE(c.size(), 2u);
    // The team create carries the selected organisation's ID before the name and the description.
    EXPECT_EQ(c[0], team ? "CreateTeam(org-1,New,about)" : "CreateOrg(New,about)");
    EXPECT_EQ(c[1], "ListMyOrgs()");
  }
  // Cancel hides the form and keeps its texts.
  screen.addOrgBtn.Click();
  step();
  screen.orgNameEd.SetText("Draft");
  screen.cancelOrgBtn.Click();
  step();
  EXPECT_FALSE(screen.showCreateOrg);
  EXPECT_EQ(screen.orgNameEd.Text, "Draft");
}

TEST_F(OrgsTest, SignOutDropsEverythingAndWhatIsStillOnItsWay) {
  select(0, 0);
  // Form text typed before sign-out must be cleared by it.
  screen.orgNameEd.SetText("secret plans");
  client->Hold("ListMyOrgs");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListMyOrgs"));
  // SignOut lands while ListMyOrgs is held, so its reply arrives for the old session.
  screen.SignOut();
  client->Release("ListMyOrgs");
  toolkit::WaitAndApply();
  draw();
  EXPECT_TRUE(screen.orgs.empty());
  EXPECT_TRUE(screen.teams.empty());
  EXPECT_TRUE(screen.members.empty());
  EXPECT_EQ(screen.selectedOrg, "");
  EXPECT_EQ(screen.orgNameEd.Text, "");
  EXPECT_FALSE(screen.loading);
}

TEST_F(OrgsTest, ARowClickedBeforeItsListWasReplacedDoesNothing) {
  select(0);
  // Drawn as Beta; a reply replaces the list before the click is handled.
  screen.orgBtns.At(1).Click();
  page::Orgs::Loaded l;
  l.Orgs = util::Result<std::vector<api::Org>>::Success(
      {{"org-9", "Other", "", "", ""}, {"org-8", "More", "", "", ""}});
  // apply replaces the list with two other organisations before that frame, so row 1 is no longer
  // Beta.
  screen.apply(std::move(l));
  draw();
  EXPECT_EQ(screen.selectedOrg, "org-1");
  // The click neither changed the selection nor asked for a load.
  EXPECT_FALSE(screen.needLoad);
}

TEST(OrgsWords, MemberNamesAndRoleColours) {
  struct Case {
    api::OrgMember m;
    std::string name;
    toolkit::Color colour;
  };
  // memberName uses the name if set, otherwise the user ID cut to 12 bytes, as in user-1234567,
  // backing off to a whole character. roleColor matches org_admin and viewer in exact case, and
  // any other role gets the accent.
  const std::vector<Case> cases = {
      {{"user-123456789", "alice", "org_admin", ""}, "alice", theme::ColorWarning},
      {{"user-123456789", "", "viewer", ""}, "user-1234567", theme::ColorTextSubtle},
      {{"short", "", "", ""}, "short", theme::ColorAccent},
      {{"", "", "Org_Admin", ""}, "", theme::ColorAccent},
      // 12 bytes would end inside the sixth "é" of this ID.
      {{"aééééééé", "", "owner", ""}, "aééééé", theme::ColorAccent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m.UserID + "/" + c.m.Role);
    EXPECT_EQ(page::Orgs::memberName(c.m), c.name);
    EXPECT_EQ(page::Orgs::roleColor(c.m.Role), c.colour);
  }
}

TEST_F(OrgsTest, HostileNamesStayInTheirRows) {
  std::string huge;
  // 2000 three-byte characters, 6000 bytes, go into every text field.
  for (int i = 0; i < 2000; ++i) huge += "名";
  // The second organisation has every field empty, its identifier included.
  client->Orgs = {{"org-x", huge, huge, huge, ""}, {"", "", "", "", ""}};
  client->Teams["org-x"] = {{"team-x", "org-x", huge, huge, ""}};
  client->Members["team-x"] = {{huge, "", huge, ""}, {"", "", "", ""}};
  select(0, 0);
  ASSERT_EQ(screen.members.size(), 2u);
  const toolkit::Rect r = draw();
  // The frame's extent stays within 1280 by 800 however long the texts are.
  EXPECT_LE(r.W(), 1280.f);
  EXPECT_LE(r.H(), 800.f);
  // An organisation without an identifier is no selection: its row clears
  // the team and shows no teams card.
  screen.orgBtns.At(1).Click();
  step();
  EXPECT_EQ(screen.selectedOrg, "");
  EXPECT_TRUE(screen.teams.empty());
}

}  // namespace
}  // namespace zelmora::ui::testing
