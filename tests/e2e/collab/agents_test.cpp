/*
 * End-to-end tests of the agents screen. Each test signs in, clears the server's recorded calls,
 * opens the agents route and waits for the key list to load. It then finds buttons and fields by
 * their colour in screenshots or through EditorBox, clicks them and types with xdotool. Finally it
 * checks the requests the test server recorded for AgentService methods, and how the screen
 * handles scripted refusals and oversized replies.
 */
#include <gmock/gmock.h>

#include "tests/e2e/clipboard.h"
#include "tests/e2e/collab/collab_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

class AgentsE2E : public ServiceE2E {
 protected:
  // The prefix makes count("ListAgents") and lastRequest("CreateAgent") look up calls to
  // "/zelmora.v1.AgentService/ListAgents" and "/zelmora.v1.AgentService/CreateAgent".
  AgentsE2E() : ServiceE2E("/zelmora.v1.AgentService/") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    // The calls are cleared after sign-in, so the counts start at this screen's own load; a
    // key-list count of exactly 1 shows that the load has reached its last list.
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=agents").Body, "ok: navigated to agents");
    ASSERT_TRUE(ui.WaitFor([&] { return count("ListAgentKeys") == 1; }));
    Settle();
  }
  // The rightmost button of the tab row ("+ Agent").
  std::optional<Box> plusAgent() {
    // The search area is the strip from x 1100 to 1280 and y 50 to 110, at the top right of the
    // 1280×800 window.
    return FindColour(ui.Screenshot("probe"), accent, Box{1100, 50, 180, 60}, 8);
  }
  // The green button of an open form.
  std::optional<Box> createButton() {
    // The area covers x 240 to 640 and y 100 to 400, where an open form's green button is looked
    // for.
    return FindColour(ui.Screenshot("probe"), success, Box{240, 100, 400, 300}, 8);
  }
  // Clicks into the open form's field of this hint, once it is laid out.
  void clickField(const std::string& hint) {
    std::optional<Box> at;
    // The predicate assigns each lookup to at, so when the wait succeeds at holds the box found on
    // the last poll.
    ASSERT_TRUE(ui.WaitFor([&] { return (at = EditorBox(ui, hint)).has_value(); })) << hint;
    // The click lands 20 px in from the field's left edge, at its vertical centre, so it hits the
    // text area rather than the border.
    Click(at->X + 20, at->CY());
  }
};

TEST_F(AgentsE2E, LoadsCreatesAgentsAndKeepsARefusedForm) {
  // With no filter chosen, the first list is asked for with an empty team and an empty status.
  EXPECT_EQ(lastRequest("ListAgents"), json::parse(R"({"team_id":"","status":""})"));
  EXPECT_EQ(lastRequest("ListAgentKeys"), json::object());
  // rfind(..., 0) == 0 is a prefix test: the first call's authorization must start with "Bearer ".
  EXPECT_EQ(firstAuthorization("ListAgents").rfind("Bearer ", 0), 0u);
  shots("agents");

  const auto add = plusAgent();
  ASSERT_TRUE(add);
  ClickAt(add->CX(), add->CY());
  ASSERT_NO_FATAL_FAILURE(clickField("Name"));
  XType("helper");
  shots("agents-form");
  // The refusal is scripted before the Create click, so the first CreateAgent gets
  // InvalidArgument.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AgentService/CreateAgent",
      "code":"InvalidArgument","message":"bad agent"})"),
            200);
  auto create = createButton();
  ASSERT_TRUE(create);
  // Clearing the calls just before the click means a count of 1 comes from this click alone.
  srv.ClearCalls();
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return count("CreateAgent") == 1; }));
  json req = lastRequest("CreateAgent");
  EXPECT_EQ(req["name"], "helper");
  EXPECT_EQ(req["type"], "custom");
  // Only the name was typed, so type "custom" and the capabilities code and review are the form's
  // own defaults.
  EXPECT_EQ(req["capabilities"], json::parse(R"(["code","review"])"));
  EXPECT_EQ(req["team_id"], "");
  Settle();
  // Refused: the red line, the form still there, nothing reloaded.
  const std::string refused = ui.Screenshot("agents-create-refused");
  // The red error is looked for in a 30 px band above the form's fields.
  EXPECT_TRUE(FindColour(refused, danger, Box{240, 90, 600, 30}, 20));
  // The green button is found again in the same refused screenshot, which shows the form stayed
  // open.
  create = FindColour(refused, success, Box{240, 100, 400, 300}, 8);
  ASSERT_TRUE(create);
  // No ListAgents call after the refusal: a refused create reloads nothing.
  EXPECT_EQ(count("ListAgents"), 0u);
  ClickAt(create->CX(), create->CY());
  // The second click is expected to be accepted, and then both lists reload once.
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListAgents") == 1 && count("ListAgentKeys") == 1; }));
  // The count is 2 because calls were cleared before the first, refused click.
  EXPECT_EQ(count("CreateAgent"), 2u);
  Settle();
  EXPECT_FALSE(createButton()) << "the form closed";
  shots("agents-created");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(AgentsE2E, CreatesAKeyAndRevokesIt) {
  // The Keys tab, right of "Agents".
  const auto tabs = FindColour(ui.Screenshot("probe"), surfaceAlt, Box{240, 55, 200, 40}, 0);
  ASSERT_TRUE(tabs);
  ClickAt(tabs->CX(), tabs->CY());
  shots("agents-keys");
  // "+ Token" stands left of "+ Agent".
  const auto plus = FindColour(ui.Screenshot("probe"), surfaceAlt, Box{1000, 55, 200, 40}, 0);
  ASSERT_TRUE(plus);
  ClickAt(plus->CX(), plus->CY());
  ASSERT_NO_FATAL_FAILURE(clickField("Agent name"));
  XType("reviewer");
  const auto create = createButton();
  ASSERT_TRUE(create);
  srv.ClearCalls();
  ClickAt(create->CX(), create->CY());
  // After the token is created the key list reloads, and that reload is the sign that
  // CreateAgentToken has finished.
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListAgentKeys") == 1; }));
  EXPECT_EQ(lastRequest("CreateAgentToken"),
            json::parse(R"({"agent_name":"reviewer","ttl":"24h"})"));
  shots("agents-token");
  // The token never reaches the event log.
  for (const auto& e : Events(ui)) EXPECT_EQ(e.find("zat_"), std::string::npos) << e;

  // Revoke of the first key sends its agent's identifier.
  const auto revoke = FindColour(ui.Screenshot("probe"), danger, Box{1000, 300, 280, 400}, 25);
  ASSERT_TRUE(revoke);
  srv.ClearCalls();
  // The click lands 2 px below the button's top, not at its centre.
  ClickAt(revoke->CX(), revoke->Y + 2);
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListAgentKeys") == 1; }));
  // Revoking the first key sends the identifier agent-1 from the server's default key list.
  EXPECT_EQ(lastRequest("RevokeAgentKey"), json::parse(R"({"id":"agent-1"})"));
  shots("agents-revoked");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(AgentsE2E, HostileAgentsAndAFailedKeyList) {
  std::string huge;
  // 1500 copies of one wide character fill every text field of the first agent; that agent also
  // has an empty id, and the second has an empty name and type.
  for (int i = 0; i < 1500; ++i) huge += "機";
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AgentService/ListAgents","reply":{"agents":[
      {"id":"","name":")" +
                       huge + R"(","type":")" + huge + R"(","status":")" + huge +
                       R"(","capabilities":[")" + huge + R"("]},
      {"id":"a2","name":"","type":"","status":"busy"}]}})"),
            200);
  // The key list is refused with PermissionDenied, so the Keys tab must show an error rather than
  // keys.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AgentService/ListAgentKeys",
      "code":"PermissionDenied","message":"keys hidden"})"),
            200);
  srv.ClearCalls();
  // F5 reloads the screen. The wait ends when the refused key list has been asked for, which is
  // the last call of the load.
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListAgentKeys") == 1; }));
  ui.Screenshot("agents-hostile");
  const auto tabs = FindColour(ui.Screenshot("probe"), surfaceAlt, Box{240, 55, 200, 40}, 0);
  ASSERT_TRUE(tabs);
  ClickAt(tabs->CX(), tabs->CY());
  // The refusal shows in red in the band below the tabs, x 240 to 940, y 100 to 160.
  EXPECT_TRUE(FindColour(ui.Screenshot("agents-keys-failed"), danger, Box{240, 100, 700, 60}, 20));
  // The route is still agents, so the client survived the oversized reply and the refusal.
  EXPECT_EQ(ui.State("route"), "agents");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(AgentsE2E, TheNewTokenCanBeSelectedAndCopied) {
  // The token mixes '.', '+', '/', '=' and '_', so a copy must keep every character and not split
  // it at punctuation.
  const std::string token = "zat_E2E-agent.copy+/=_9f8e7d6c";
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AgentService/CreateAgentToken",
      "reply":{"token":")" +
                       token + R"(","expires_at":"2030-01-01 00:00"}})"),
            200);
  // The Keys tab, right of "Agents", then "+ Token" left of "+ Agent".
  const auto tabs = FindColour(ui.Screenshot("probe"), surfaceAlt, Box{240, 55, 200, 40}, 0);
  ASSERT_TRUE(tabs);
  ClickAt(tabs->CX(), tabs->CY());
  // WaitSeen takes screenshots until the search finds a box, which covers the tab switch taking
  // more than one frame.
  const auto plus = WaitSeen(ui, "probe", [](const std::string& s) {
    return FindColour(s, surfaceAlt, Box{1000, 55, 200, 40}, 0);
  });
  ASSERT_TRUE(plus);
  ClickAt(plus->CX(), plus->CY());
  const auto create = WaitSeen(ui, "probe", [&](const std::string& s) {
    return FindColour(s, success, Box{240, 100, 400, 300}, 8);
  });
  ASSERT_TRUE(create);
  ASSERT_NO_FATAL_FAILURE(clickField("Agent name"));
  XType("reviewer");
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return count("CreateAgentToken") == 1; }));
  // "Token: " and the token: the first green line below the form.
  const Box below{240, create->Y + create->H + 4, 1000, 200};
  const auto line = WaitSeen(ui, "agents-token-shown",
                             [&](const std::string& s) { return TextLine(s, success, below); });
  ASSERT_TRUE(line);
  // Copying starts 10 px inside the right end of the token line. On failure the clipboard's
  // content is printed with the message.
  EXPECT_TRUE(CopiedWithKeys(ui, line->X + line->W - 10, line->CY(), token)) << Clipboard();
  shots("agents-token-selected");
  ExpectNoneOf(ui, {token});
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
