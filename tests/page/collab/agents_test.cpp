/*
 * Tests for page::Agents on the CollabTest fixture with a fake client. A load lists agents and
 * then keys, and a Reload asked during a load is kept for afterwards. The agent and key lists each
 * keep their own error, and the notices shown depend on the tab. The create form, the delete and
 * revoke buttons on each row (each action reloads) and a token shown once are covered, along with
 * SignOut dropping state and results still on their way. Pure helpers for colours, capabilities
 * and column widths are checked without a screen.
 */
#include "ui/page/collab/agents.h"

#include <gmock/gmock.h>

#include "tests/page/collab/collab_fixture.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

class AgentsTest : public CollabTest<page::Agents> {
 protected:
  void SetUp() override {
    CollabTest::SetUp();
    client->Agents = {{"agent-1", "reviewer", "claude", "online", "", "", {"review"}, "", ""},
                      {"agent-2", "builder", "custom", "busy", "", "", {}, "", ""}};
    // Row 1 ("ak-2") is the revoked key; the height test expects its row to have no revoke button.
    client->Keys = {{"ak-1", "agent-1", "reviewer", "SHA256:one", "active", ""},
                    {"ak-2", "agent-1", "reviewer", "SHA256:two", "revoked", "2030-01-01 10:00"},
                    {"ak-3", "agent-2", "builder", "SHA256:three", "", ""}};
  }
  // The two steps carry a full load through both lists. Clearing the calls afterwards means later
  // checks see only the calls made by the action under test.
  void load() {
    screen.Reload();
    step();
    step();
    client->ClearCalls();
  }
};

TEST_F(AgentsTest, LoadsAgentsThenKeysAndKeepsAReloadAskedMeanwhile) {
  draw();
  EXPECT_TRUE(client->Calls().empty());
  client->Hold("ListAgentKeys");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListAgentKeys"));
  // The keys call is held, so this Reload arrives mid-load. It leaves needLoad set when the held
  // load ends, and the next step runs a second ListAgents/ListAgentKeys pair.
  screen.Reload();
  client->Release("ListAgentKeys");
  toolkit::WaitAndApply();
  EXPECT_TRUE(screen.needLoad) << "the reload asked during the load is kept";
  step();
  EXPECT_THAT(calls(),
              ElementsAre("ListAgents()", "ListAgentKeys()", "ListAgents()", "ListAgentKeys()"));
  EXPECT_EQ(screen.agents.size(), 2u);
  EXPECT_EQ(screen.keys.size(), 3u);
}

TEST_F(AgentsTest, FailedLoadsSayWhyInsteadOfLookingEmpty) {
  load();
  client->SetFail("ListAgents", "rpc error: code = Unavailable desc = agents");
  client->SetFail("ListAgentKeys", "rpc error: code = Unavailable desc = keys");
  screen.Reload();
  step();
  // The agents from the earlier load stay under err, while the keys list is emptied and gets its
  // own keysErr.
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = agents");
  EXPECT_EQ(screen.agents.size(), 2u) << "the agents loaded before stay";
  EXPECT_TRUE(screen.keys.empty());
  EXPECT_EQ(screen.keysErr, "rpc error: code = Unavailable desc = keys");
  // Only the agents error shows on tab 0. The keys error joins it once tab 1 is drawn.
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:rpc error: code = Unavailable desc = agents"));
  screen.tab = 1;
  draw();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:rpc error: code = Unavailable desc = agents",
                          "error:keys:rpc error: code = Unavailable desc = keys"));
  client->ClearFails();
  screen.Reload();
  step();
  EXPECT_EQ(screen.err, "");
  EXPECT_EQ(screen.keysErr, "");
  EXPECT_EQ(screen.keys.size(), 3u);
  EXPECT_TRUE(screen.DebugNotices().empty());

  // A failed first load shows no empty text under its error.
  client->Agents.clear();
  client->SetFail("ListAgents", "rpc error: code = Unavailable desc = agents");
  // SignOut empties the agents, so this is a failed first load. Only the error shows, and the "No
  // agents registered" text appears only after a load that succeeds with an empty list.
  screen.SignOut();
  screen.Reload();
  step();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:rpc error: code = Unavailable desc = agents"));
  client->ClearFails();
  screen.Reload();
  step();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("empty:agents:No agents registered. Click + Agent to create one."));
}

TEST_F(AgentsTest, TheFormSplitsCapabilitiesAndSendsTextsAsTyped) {
  struct Case {
    std::string name, type, caps;
    std::vector<std::string> want;
  };
  // An empty name sends nothing. Every other case sends the name, type and capabilities as typed,
  // even a blank name, an empty type, or spaces and empty parts in the list.
  const std::vector<Case> cases = {
      {"", "custom", "code", {}},
      {"bot", "custom", "code,review", {"CreateAgent(bot,custom,code,review)"}},
      {" ", "", "", {"CreateAgent( ,,)"}},
      {"bot", "claude", "a, b,,c", {"CreateAgent(bot,claude,a, b,,c)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.caps);
    client->ClearCalls();
    screen.showCreate = true;
    screen.nameEd.SetText(c.name);
    screen.typeEd.SetText(c.type);
    screen.capsEd.SetText(c.caps);
    screen.createBtn.Click();
    draw();
    toolkit::WaitAndApply();
    std::vector<std::string> got;
    for (const auto& s : calls())
      if (s.rfind("CreateAgent", 0) == 0) got.push_back(s);
    EXPECT_EQ(got, c.want);
  }
  // The split happens on every comma with no trimming and keeps empty parts. "" gives one empty
  // string, and ",x," gives "", "x", "".
  EXPECT_THAT(page::Agents::splitCapabilities(""), ElementsAre(""));
  EXPECT_THAT(page::Agents::splitCapabilities("code,review"), ElementsAre("code", "review"));
  EXPECT_THAT(page::Agents::splitCapabilities(",x,"), ElementsAre("", "x", ""));
}

TEST_F(AgentsTest, PlusAgentResetsTheFormAndAFailedCreationKeepsIt) {
  load();
  screen.addBtn.Click();
  draw();
  EXPECT_TRUE(screen.showCreate);
  EXPECT_EQ(screen.nameEd.Text, "");
  // addBtn resets the form to an empty name, type "custom" and capabilities "code,review". The
  // retry below sends these defaults with the typed name.
  EXPECT_EQ(screen.typeEd.Text, "custom");
  EXPECT_EQ(screen.capsEd.Text, "code,review");
  screen.nameEd.SetText("bot");
  client->SetFail("CreateAgent", "rpc error: code = InvalidArgument desc = bad type");
  screen.createBtn.Click();
  step();
  EXPECT_EQ(screen.err, "rpc error: code = InvalidArgument desc = bad type");
  EXPECT_TRUE(screen.showCreate);
  EXPECT_EQ(screen.nameEd.Text, "bot");
  // A failed creation sets err and keeps the form open with its text, but wants no reload. The
  // successful retry closes the form and reloads both lists.
  EXPECT_FALSE(screen.needLoad);

  client->ClearFails();
  client->ClearCalls();
  screen.createBtn.Click();
  step();
  step();
  EXPECT_FALSE(screen.showCreate);
  EXPECT_EQ(screen.err, "");
  EXPECT_THAT(calls(), ElementsAre("CreateAgent(bot,custom,code,review)", "ListAgents()",
                                   "ListAgentKeys()"));
}

TEST_F(AgentsTest, DeleteAndRevokeActOnTheirRowsAndReload) {
  load();
  screen.deleteBtns.At(1).Click();
  step();
  step();
  EXPECT_THAT(calls(), ElementsAre("DeleteAgent(agent-2)", "ListAgents()", "ListAgentKeys()"));
  client->ClearCalls();
  // Two keys of one agent revoke the same agent.
  screen.tab = 1;
  draw();
  // Clicks on two rows revoke agent-1 and agent-2, in either order. The four calls show that both
  // revokes are followed by a single reload pair, not one per revoke.
  screen.revokeBtns.At(0).Click();
  screen.revokeBtns.At(2).Click();
  step();
  step();
  const auto c = calls();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_THAT(
      std::vector<std::string>(c.begin(), c.begin() + 2),
      ::testing::UnorderedElementsAre("RevokeAgentKey(agent-1)", "RevokeAgentKey(agent-2)"));
  EXPECT_THAT(std::vector<std::string>(c.begin() + 2, c.end()),
              ElementsAre("ListAgents()", "ListAgentKeys()"));
  // A failed deletion shows nothing and reloads all the same.
  screen.tab = 0;
  draw();
  client->ClearCalls();
  client->SetFail("DeleteAgent", "rpc error: code = NotFound desc = gone");
  screen.deleteBtns.At(0).Click();
  step();
  step();
  // A failed deletion leaves err empty and still reloads both lists.
  EXPECT_EQ(screen.err, "");
  EXPECT_THAT(calls(), ElementsAre("DeleteAgent(agent-1)", "ListAgents()", "ListAgentKeys()"));
}

TEST_F(AgentsTest, ATokenIsShownOnceAndNeverLogged) {
  load();
  screen.tab = 1;
  screen.addTokenBtn.Click();
  draw();
  ASSERT_TRUE(screen.showToken);
  // The name editor is empty at this point, so no call is made.
  screen.tokenBtn.Click();  // an empty name asks for nothing
  step();
  EXPECT_TRUE(calls().empty());
  screen.tokenNameEd.SetText("reviewer");
  screen.tokenBtn.Click();
  step();
  // The token is requested for 24h. The fake client's token and expiry land in newToken and
  // newTokenExpires, and the box shows the token read-only.
  EXPECT_EQ(calls().front(), "CreateAgentToken(reviewer,24h)");
  EXPECT_EQ(screen.newToken, "zat_secret");
  EXPECT_EQ(screen.newTokenExpires, "2030-01-01");
  EXPECT_EQ(screen.tokenResult, "");
  draw();
  EXPECT_EQ(screen.newTokenBox.Text, "zat_secret");
  EXPECT_TRUE(screen.newTokenBox.ReadOnly);
  // No event may contain the token text.
  for (const auto& e : events()) EXPECT_EQ(e.find("zat_secret"), std::string::npos) << e;
  screen.tokenCloseBtn.Click();
  draw();
  EXPECT_EQ(screen.newToken, "");
  EXPECT_EQ(screen.newTokenBox.Text, "");
  EXPECT_FALSE(screen.showToken);

  client->SetFail("CreateAgentToken", "rpc error: code = NotFound desc = no agent");
  screen.showToken = true;
  screen.tokenBtn.Click();
  step();
  // A token failure goes to tokenResult with an "Error: " prefix, not to err.
  EXPECT_EQ(screen.tokenResult, "Error: rpc error: code = NotFound desc = no agent");
  // Signing out leaves no token behind.
  screen.newToken = "zat_secret";
  screen.SignOut();
  EXPECT_EQ(screen.tokenResult, "");
  EXPECT_EQ(screen.newToken, "");
  EXPECT_EQ(screen.tokenNameEd.Text, "");
  EXPECT_TRUE(screen.agents.empty());
}

TEST_F(AgentsTest, SignOutDropsResultsStillOnTheirWay) {
  load();
  client->Hold("ListAgents");
  screen.Reload();
  draw();
  // SignOut comes while ListAgents is held. Once it is released nothing lands in agents or keys,
  // and loading is false.
  ASSERT_TRUE(client->WaitReached("ListAgents"));
  screen.SignOut();
  client->Release("ListAgents");
  toolkit::WaitAndApply();
  EXPECT_TRUE(screen.agents.empty());
  EXPECT_TRUE(screen.keys.empty());
  EXPECT_FALSE(screen.loading);
}

TEST(AgentsWords, StatusColoursAndCapabilities) {
  // The match is exact and case-sensitive: "Active" falls through to ColorTextSubtle, and so do
  // unknown and empty statuses. "busy" gets a fixed RGB colour.
  const std::vector<std::pair<std::string, toolkit::Color>> colours = {
      {"active", theme::ColorSuccess},    {"online", theme::ColorSuccess},
      {"revoked", theme::ColorDanger},    {"busy", toolkit::Rgb(0xEA, 0xB3, 0x08)},
      {"Active", theme::ColorTextSubtle}, {"idle", theme::ColorTextSubtle},
      {"", theme::ColorTextSubtle},
  };
  for (const auto& [s, c] : colours) EXPECT_EQ(page::Agents::agentStatusColor(s), c) << s;
  EXPECT_EQ(page::Agents::capabilitiesLine({}), "No capabilities");
  api::Agent a;
  a.Capabilities = {"code", "", "chat"};
  // Capabilities are joined with ", " and empty entries are kept, and no capabilities gives "No
  // capabilities".
  EXPECT_EQ(page::Agents::capabilitiesLine(a), "code, , chat");
}

TEST_F(AgentsTest, KeyRowsGrowWithTheirWrappedTextsAndStayApart) {
  std::string longFp = "SHA256:";
  // The fingerprint is forty space-separated chunks, so it wraps over many lines and row 3 must be
  // more than three times the height of row 0.
  for (int i = 0; i < 40; ++i) longFp += "abcd efgh ";
  client->Keys.push_back({"ak-4", "agent-2", "builder", longFp, "active", ""});
  load();
  screen.tab = 1;
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  ASSERT_EQ(screen.keys.size(), 4u);
  EXPECT_GT(screen.keyRowHeight(3), 3 * screen.keyRowHeight(0));
  // Every row holds its revoke button (none on a revoked key) and insets.
  for (size_t i : {0, 2, 3})
    EXPECT_GE(screen.keyRowHeight(i), toolkit::Sp(11) + toolkit::Dp(6 + 8)) << i;
  // Row 1 holds a revoked key with no revoke button, so it comes to about one caption line plus
  // Dp(4 + 8).
  EXPECT_NEAR(screen.keyRowHeight(1), toolkit::Sp(th.Caption()) + toolkit::Dp(4 + 8), 1.01);
  // The widths at 900 add up to the full 900, and the first column gets 200.
  const auto cols = page::Agents::columnWidths(900);
  float sum = 0;
  for (float w : cols) sum += w;
  EXPECT_NEAR(sum, 900, 0.5);
  EXPECT_NEAR(cols[0], 200, 0.5);
}

}  // namespace
}  // namespace zelmora::ui::testing
