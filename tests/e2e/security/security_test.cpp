#include <gmock/gmock.h>

#include "tests/e2e/clipboard.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;

const std::string authSvc = "/zelmora.v1.AuthService/";
const std::string runnerSvc = "/zelmora.v1.RunnerService/";
const std::string regToken = "zrt_E2E-REGISTRATION-7f3a";

// The main view's column at the default size, right of the sidebar.
const Box content{253, 46, 995, 754};

void goSecurity(UIProcess& ui, TestServerProcess& srv) {
  srv.ClearCalls();
  ASSERT_EQ(ui.Post("/cmd/navigate?route=security").Body, "ok: navigated to security");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "security|loaded|"); }));
  Settle();
}

// The runner-keys card's "+ Create Token" and, below it, the first "Revoke".
struct RunnerCard {
  std::optional<Box> create, revoke;
  int gap() const { return revoke->Y - create->Y; }
};
RunnerCard findRunnerCard(const std::string& shot) {
  RunnerCard c;
  c.create = NthColourBox(shot, "#58A6FF", Box{1050, 46, 198, 754}, 0);
  if (!c.create) return c;
  const int top = c.create->Y + c.create->H + 2;
  c.revoke = NthColourBox(shot, "#F85149", Box{1000, top, 248, 800 - top}, 0);
  return c;
}

void shots(UIProcess& ui, const std::string& name) {
  ui.Screenshot(name);
  WindowSize(800, 500);
  ui.Screenshot(name + "-800x500");
  WindowSize(1280, 800);
}

class SecurityE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(goSecurity(ui, srv));
  }
  // Waits for the reload that an action asks for.
  void waitLoaded(size_t times) {
    ASSERT_TRUE(
        ui.WaitFor([&] { return Calls(srv, runnerSvc + "ListRunnerKeys").size() >= times; }));
    Settle();
  }
};

TEST_F(SecurityE2E, LoadsItsThreeListsInOrderWithTheBearerToken) {
  // The dashboard's load of the sign-in may still be under way: only keys.
  std::vector<std::string> keys;
  std::vector<json> keyCalls;
  for (const auto& c : Calls(srv))
    if (c.value("method", "").find("Keys") != std::string::npos) {
      keys.push_back(c.value("method", ""));
      keyCalls.push_back(c);
    }
  EXPECT_THAT(keys, ElementsAre(authSvc + "ListSSHKeys", authSvc + "ListMTLSKeys",
                                runnerSvc + "ListRunnerKeys"));
  for (const auto& c : keyCalls) {
    const std::string auth = c.value("authorization", "");
    EXPECT_EQ(auth.rfind("Bearer ", 0), 0u) << c.value("method", "");
    EXPECT_GT(auth.size(), 7u);
    EXPECT_EQ(c["request"], json::object());
  }
  EXPECT_THAT(Events(ui), Contains("security|loaded|ssh=1 mtls=1 rk=2"));
  EXPECT_EQ(ui.Screen("keys"), "1");
  EXPECT_EQ(ui.Screen("mtls"), "1");
  bool found = false;
  for (const auto& n : AppChildren(ui))
    if (n.value("name", "") == "ssh_keys") {
      found = true;
      EXPECT_EQ(n["props"]["count"], "1");
    }
  EXPECT_TRUE(found);
  shots(ui, "security");
  Wheel(700, 500, 10);
  shots(ui, "security-scrolled");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(SecurityE2E, AddsAnSSHKeyThroughTheFormAndRemovesIt) {
  const auto action = FindColour(ui.Screenshot("probe"), "#58A6FF", Box{900, 2, 380, 42});
  ASSERT_TRUE(action);
  ClickAt(action->CX(), action->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "security|show_form|"); }));
  const std::string form = ui.Screenshot("security-add-key");
  const auto add = FindColour(form, "#58A6FF", Box{221, 46, 1059, 754});
  ASSERT_TRUE(add);
  // The Public Key field stands 16 above the buttons, the Name field one
  // label and field higher.
  const int keyY = add->Y - 16 - 9;
  const int nameY = keyY - 41;
  TypeAt(add->X + 60, nameY, "e2e-laptop");
  TypeAt(add->X + 60, keyY, "ssh-ed25519 AAAAE2EKEY");
  shots(ui, "security-add-key-filled");
  srv.ClearCalls();
  ClickAt(add->CX(), add->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, authSvc + "AddSSHKey").empty(); }));
  EXPECT_EQ(Calls(srv, authSvc + "AddSSHKey")[0]["request"],
            json::parse(R"({"name":"e2e-laptop","public_key":"ssh-ed25519 AAAAE2EKEY"})"));
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("keys") == "2"; }));
  EXPECT_THAT(Events(ui), Contains("security|add_key|name=e2e-laptop"));
  Settle();

  // The first red button from the top is the first key's "Remove".
  srv.ClearCalls();
  const auto remove = NthColourBox(ui.Screenshot("security-two-keys"), "#F85149", content, 0);
  ASSERT_TRUE(remove);
  ClickAt(remove->CX(), remove->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("keys") == "1"; }));
  EXPECT_EQ(Calls(srv, authSvc + "DeleteSSHKey")[0]["request"], json::parse(R"({"id":"ssh-1"})"));
  EXPECT_TRUE(HasEvent(ui, "security|delete_key|id=ssh-1"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(SecurityE2E, RevokesAnActiveRunnerKey) {
  Wheel(700, 500, 10);
  const RunnerCard card = findRunnerCard(ui.Screenshot("probe"));
  ASSERT_TRUE(card.create && card.revoke);
  srv.ClearCalls();
  ClickAt(card.revoke->CX(), card.revoke->CY());
  waitLoaded(1);
  EXPECT_EQ(Calls(srv, runnerSvc + "RevokeRunnerKey")[0]["request"],
            json::parse(R"({"runner_id":"runner-1"})"));
  // Nothing about runner keys reaches the event log.
  for (const auto& e : Events(ui)) EXPECT_EQ(e.find("runner-1"), std::string::npos) << e;
  shots(ui, "security-revoked");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(SecurityE2E, TheRegistrationTokenCanBeSelectedAndCopied) {
  // The characters that end a word-wise selection or need quoting.
  const std::string token = "zrt_E2E-copy.7f3a+Q/9=xK_2v-0011";
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.RunnerService/CreateRunnerToken",
      "reply":{"token":")" +
                       token + R"(","expires_at":"2026-12-17T00:00:00Z"}})"),
            200);
  Wheel(700, 500, 10);
  const RunnerCard card = findRunnerCard(ui.Screenshot("probe"));
  ASSERT_TRUE(card.create);
  ClickAt(card.create->CX(), card.create->CY());
  const auto generate = WaitSeen(ui, "probe", [&](const std::string& s) {
    return FindColour(s, "#3FB950", Box{900, card.create->Y + 20, 348, 80});
  });
  ASSERT_TRUE(generate);
  ClickAt(generate->CX(), generate->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, runnerSvc + "CreateRunnerToken").empty(); }));
  // The token's own line: the first cyan text below the card's header.
  const Box below{253, card.create->Y + card.create->H + 4, 995, 120};
  const auto line = WaitSeen(ui, "security-token-shown",
                             [&](const std::string& s) { return TextLine(s, "#56D4DD", below); });
  ASSERT_TRUE(line);
  EXPECT_TRUE(CopiedWithKeys(ui, line->X + 10, line->CY(), token)) << Clipboard();
  ui.Screenshot("security-token-selected");
  // The small window shows the card once scrolled to; the selection stays.
  WindowSize(800, 500);
  Wheel(500, 300, 15);
  ui.Screenshot("security-token-selected-800x500");
  WindowSize(1280, 800);
  ExpectNoneOf(ui, {token});
  EXPECT_EQ(ui.Close(), 0);
}

// Signed in through the sign-in screen, so the top bar offers "Logout".
class SecuritySignOutE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(srv.Ready());
    ASSERT_TRUE(ui.Ready());
    signIn();
    ASSERT_NO_FATAL_FAILURE(goSecurity(ui, srv));
  }
  void signIn() {
    // A window that has just opened can miss the first clicks, and a refused
    // attempt puts its error line above the buttons: try again.
    bool in = false;
    for (int attempt = 0; attempt < 3 && !in; ++attempt) {
      LoginCard card;
      card.err = attempt > 0;
      Settle();
      // The name stays in its field after a sign-out: erase, then type.
      for (int y : {card.username(), card.password()}) {
        Click(card.x(), y);
        XKey("End");
        for (int i = 0; i < 16; ++i) XKey("BackSpace");
        XType("admin");
      }
      XKey("Return");
      in = ui.WaitFor([&] { return ui.State("route") == "dashboard"; }, 5s);
      if (!in) ui.Screenshot("security-signin-retry");
    }
    ASSERT_TRUE(in);
  }
  TestServerProcess srv;
  UIProcess ui{ClientArgs(srv)};
};

TEST_F(SecuritySignOutE2E, ARegistrationTokenShowsOnTheScreenOnlyAndGoesAtSignOut) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.RunnerService/CreateRunnerToken",
      "reply":{"token":")" +
                       regToken + R"(","expires_at":"2026-12-17T00:00:00Z"}})"),
            200);
  Wheel(700, 500, 10);
  const RunnerCard before = findRunnerCard(ui.Screenshot("probe"));
  ASSERT_TRUE(before.create && before.revoke);
  ClickAt(before.create->CX(), before.create->CY());
  const std::string open = ui.Screenshot("security-token-form");
  const auto generate = FindColour(open, "#3FB950", Box{900, before.create->Y + 20, 348, 80});
  ASSERT_TRUE(generate);
  TypeAt(generate->X - 200, generate->CY(), "e2e-runner");
  srv.ClearCalls();
  ClickAt(generate->CX(), generate->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, runnerSvc + "CreateRunnerToken").empty(); }));
  EXPECT_EQ(Calls(srv, runnerSvc + "CreateRunnerToken")[0]["request"],
            json::parse(R"({"runner_name":"e2e-runner","ttl":"24h"})"));
  Settle();
  Wheel(700, 500, 10);
  // The token box stands between the header and the rows.
  const RunnerCard shown = findRunnerCard(ui.Screenshot("security-token"));
  ASSERT_TRUE(shown.create && shown.revoke);
  EXPECT_GT(shown.gap(), before.gap() + 40);
  shots(ui, "security-token");
  ExpectNoneOf(ui, {regToken, "e2e-runner"});

  // Sign out through the top bar, sign in again: the box is gone.
  const auto logout = FindColour(ui.Screenshot("probe"), "#21262D", Box{900, 2, 380, 42});
  ASSERT_TRUE(logout);
  ClickAt(logout->CX(), logout->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "login"; }));
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(goSecurity(ui, srv));
  Wheel(700, 500, 10);
  const RunnerCard after = findRunnerCard(ui.Screenshot("security-after-signout"));
  ASSERT_TRUE(after.create && after.revoke);
  EXPECT_EQ(after.gap(), before.gap());
  ExpectNoneOf(ui, {regToken});
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
