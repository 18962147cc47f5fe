#include <gmock/gmock.h>

#include "tests/e2e/clipboard.h"
#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

const std::string vaultSvc = "/zelmora.v1.VaultService/";
const std::string runnerSvc = "/zelmora.v1.RunnerService/";
// Values of the test server's sample secrets, and the ones this test types.
const std::vector<std::string> fixtureSecrets = {"postgres://db/zelmora", "ssh-ed25519 AAAA",
                                                 "E2E-NEW-VALUE-91",      "E2E-CREATED-VALUE-55",
                                                 "E2E-UNSEAL-KEY-3",      "hvs.token"};

// The entry rows' one-letter marks in a colour: runs a glyph tall.
std::vector<std::pair<int, int>> markRows(const std::string& shot, const std::string& colour,
                                          const Box& area) {
  std::vector<std::pair<int, int>> out;
  for (const auto& r : ColourRows(shot, colour, area, 30))
    if (r.second - r.first >= 5) out.push_back(r);
  return out;
}

// The four tabs, left to right, found as the boxes of the row below the
// health cards that differ from the background.
struct Tabs {
  std::vector<Box> boxes;
  bool ok() const { return boxes.size() == 4; }
};

class VaultE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    // The sign-in's dashboard load first, so the calls below are the vault's.
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=vault").Body, "ok: navigated to vault");
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|health|sealed=false err="); }));
    tabs = findTabs(ui.Screenshot("probe"));
    ASSERT_TRUE(tabs.ok());
  }
  // The selected tab carries a 2-pixel accent bar along its bottom edge; the
  // tabs are the boxes of that row that differ from the background.
  Tabs findTabs(const std::string& shot) {
    Tabs t;
    int bar = -1;
    for (const auto& [a, b] : ColourRows(shot, "#58A6FF", Box{253, 60, 300, 300}))
      if (b - a <= 3) bar = b;
    if (bar < 0) return t;
    const int h = 28, top = bar - h;
    for (const auto& [a, b] :
         ColourRuns(shot, "#0D1117", Box{253, top + h / 2, 900, 1}, true, true))
      if (b - a > 20) t.boxes.push_back(Box{a, top, b - a, h});
    return t;
  }
  // The message line above the health row moves the tabs: find them anew.
  void clickTab(int i) {
    const Tabs now = findTabs(ui.Screenshot("probe-tabs"));
    ASSERT_TRUE(now.ok());
    tabs = now;
    const Box& b = tabs.boxes[static_cast<size_t>(i)];
    ClickAt(b.CX(), b.CY());
  }
  // The region below the tab bar.
  Box body() const {
    const int top = tabs.boxes[0].Y + tabs.boxes[0].H + 4;
    return Box{253, top, 995, 800 - top};
  }
  std::vector<json> vaultCalls(const std::string& m) { return Calls(srv, vaultSvc + m); }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  // Vault calls carry the main token as a bearer and no vault token.
  void expectBearer() {
    for (const auto& c : Calls(srv)) {
      if (c.value("method", "").rfind(vaultSvc, 0) != 0) continue;
      EXPECT_EQ(c.value("authorization", "").rfind("Bearer ", 0), 0u) << c.value("method", "");
      EXPECT_FALSE(c["metadata"].contains("x-vault-token"));
    }
  }

  Tabs tabs;
};

TEST_F(VaultE2E, LoadsTheSealStatusThenEachTabItsOwnList) {
  // The open vault's folder is listed at the first visit, without a click.
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("secrets") == "2"; }));
  EXPECT_THAT(Names(srv), ElementsAre("GetSealStatus", "ListSecrets"));
  expectBearer();
  shots("vault-first-visit");

  struct Case {
    int tab;
    std::string name, method, request;
  };
  const std::vector<Case> cases = {
      {0, "secrets", "ListSecrets", R"({"prefix":""})"},
      {1, "environment", "", ""},
      {2, "tokens", "", ""},
      {3, "audit", "ListAuditLog", R"({"path":"","limit":100})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srv.ClearCalls();
    clickTab(c.tab);
    if (c.method.empty()) {
      EXPECT_TRUE(Calls(srv).empty());
    } else {
      ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls(c.method).empty(); }));
      EXPECT_EQ(vaultCalls(c.method)[0]["request"], json::parse(c.request));
      expectBearer();
    }
    shots("vault-" + c.name);
  }
  EXPECT_EQ(ui.Screen("secrets"), "2");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(VaultE2E, SealsAndUnsealsWithTheMaskedKey) {
  const auto seal = FindColour(ui.Screenshot("probe"), "#D29922", Box{920, 46, 328, 120});
  ASSERT_TRUE(seal);
  srv.ClearCalls();
  ClickAt(seal->CX(), seal->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|health|sealed=true err="); }));
  EXPECT_THAT(Names(srv), ElementsAre("Seal", "GetSealStatus"));
  shots("vault-sealed");

  // The sealed card's accent button is "Unseal"; its field stands above it.
  const auto unseal = FindColour(ui.Screenshot("probe"), "#58A6FF", body());
  ASSERT_TRUE(unseal);
  TypeAt(unseal->X + 80, unseal->Y - 12 - 9, "E2E-UNSEAL-KEY-3");
  shots("vault-unseal-typed");
  srv.ClearCalls();
  ClickAt(unseal->CX(), unseal->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|health|sealed=false err="); }));
  EXPECT_THAT(Names(srv), ElementsAre("Unseal", "GetSealStatus"));
  EXPECT_EQ(vaultCalls("Unseal")[0]["request"], json::parse(R"({"key":"E2E-UNSEAL-KEY-3"})"));
  expectBearer();
  // The audit trail now holds the seal and the unseal.
  srv.ClearCalls();
  clickTab(3);
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("ListAuditLog").empty(); }));
  shots("vault-audit-entries");
  ExpectNoneOf(ui, fixtureSecrets);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(VaultE2E, BrowsesOpensEditsCreatesAndDeletesSecrets) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/ListSecrets",
      "reply":{"keys":["ci/","env/"]}})"),
            200);
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/ListSecrets",
      "reply":{"keys":["deploy-key"]}})"),
            200);
  clickTab(0);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("secrets") == "2"; }));
  Settle();
  // Rows: the folder marks in the warning colour, the secrets' in the accent.
  const Box marks{270, body().Y + 58, 30, 400};  // below the title
  auto folders = markRows(ui.Screenshot("probe"), "#D29922", marks);
  ASSERT_EQ(folders.size(), 2u);
  srv.ClearCalls();
  ClickAt(400, (folders[0].first + folders[0].second) / 2);
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("ListSecrets").empty(); }));
  EXPECT_EQ(vaultCalls("ListSecrets")[0]["request"], json::parse(R"({"prefix":"ci/"})"));
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("secrets") == "1"; }));
  shots("vault-folder");

  auto secrets = markRows(ui.Screenshot("probe-marks"), "#58A6FF", marks);
  ASSERT_EQ(secrets.size(), 1u);
  srv.ClearCalls();
  ClickAt(400, (secrets[0].first + secrets[0].second) / 2);
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("ReadSecret").empty(); }));
  EXPECT_EQ(vaultCalls("ReadSecret")[0]["request"], json::parse(R"({"path":"ci/deploy-key"})"));
  shots("vault-secret");

  // The one row's value field: right of the cyan key text.
  const std::string open = ui.Screenshot("probe");
  const auto key = FindColour(open, "#56D4DD", body(), 30);
  ASSERT_TRUE(key);
  TypeAt(700, key->CY(), "");
  XKey("ctrl+a");
  XType("E2E-NEW-VALUE-91");
  const auto save = FindColour(ui.Screenshot("probe"), "#3FB950", body());
  ASSERT_TRUE(save);
  srv.ClearCalls();
  ClickAt(save->CX(), save->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("WriteSecret").empty(); }));
  EXPECT_EQ(vaultCalls("WriteSecret")[0]["request"],
            json::parse(R"({"path":"ci/deploy-key","data":{"key":"E2E-NEW-VALUE-91"}})"));
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|save|path=ci/deploy-key keys=1"); }));
  ExpectNoneOf(ui, fixtureSecrets);

  // Delete closes it and lists the folder again.
  const auto del = FindColour(ui.Screenshot("probe"), "#F85149", body());
  ASSERT_TRUE(del);
  srv.ClearCalls();
  ClickAt(del->CX(), del->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|delete|path=ci/deploy-key"); }));
  EXPECT_THAT(Names(srv), ElementsAre("DeleteSecret", "ListSecrets"));
  EXPECT_EQ(vaultCalls("ListSecrets")[0]["request"], json::parse(R"({"prefix":"ci/"})"));
  Settle();

  // "+ New" is the accent button of the header; the form's path, key and
  // value fields stand above its green "Create".
  const auto plus =
      NthColourBox(ui.Screenshot("probe"), "#58A6FF", Box{1100, body().Y, 148, 80}, 0);
  ASSERT_TRUE(plus);
  ClickAt(plus->CX(), plus->CY());
  const auto create = FindColour(ui.Screenshot("probe"), "#3FB950", body());
  ASSERT_TRUE(create);
  const int pairY = create->Y - 8 - 9;
  TypeAt(400, pairY - 25, "e2e/created");
  TypeAt(300, pairY, "token");
  TypeAt(700, pairY, "E2E-CREATED-VALUE-55");
  shots("vault-new-secret");
  srv.ClearCalls();
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|create|path=e2e/created"); }));
  EXPECT_EQ(vaultCalls("WriteSecret")[0]["request"],
            json::parse(R"({"path":"e2e/created","data":{"token":"E2E-CREATED-VALUE-55"}})"));
  EXPECT_EQ(vaultCalls("ListSecrets")[0]["request"], json::parse(R"({"prefix":"ci/"})"));
  expectBearer();
  ExpectNoneOf(ui, fixtureSecrets);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(VaultE2E, EnvironmentTemplateOnNotFoundRowsKeptOnUnavailableAndSync) {
  clickTab(1);
  // "Sync to Runner" before a runner is chosen: the message shows above the
  // page in room kept for it, so the buttons stay under the pointer.
  Settle();
  const auto syncAt = ClickableBox(ui, "Sync to Runner");
  const auto tabAt = ClickableBox(ui, "Environment");
  ASSERT_TRUE(syncAt);
  ASSERT_TRUE(tabAt);
  srv.ClearCalls();
  ClickAt(syncAt->CX(), syncAt->CY());
  const Box top{253, 60, 995, 26};  // the message line's room, above the health cards
  ASSERT_TRUE(ui.WaitFor(
      [&] { return FindColour(ui.Screenshot("probe"), "#F85149", top, 20).has_value(); }));
  ui.Screenshot("vault-env-select-a-runner");
  const auto syncNow = ClickableBox(ui, "Sync to Runner");
  const auto tabNow = ClickableBox(ui, "Environment");
  ASSERT_TRUE(syncNow);
  ASSERT_TRUE(tabNow);
  EXPECT_EQ(syncNow->Y, syncAt->Y);
  EXPECT_EQ(tabNow->Y, tabAt->Y);
  EXPECT_TRUE(Calls(srv, runnerSvc + "TriggerEnvSync").empty());

  const auto load = [&] {
    const auto b = NthColourBox(ui.Screenshot("probe"), "#58A6FF", Box{900, body().Y, 348, 80}, 0);
    EXPECT_TRUE(b);
    if (b) ClickAt(b->CX(), b->CY());
    Settle();
  };
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/ReadSecret",
      "code":"NotFound","message":"secret env/zelmora/production"})"),
            200);
  srv.ClearCalls();
  load();
  EXPECT_EQ(vaultCalls("ReadSecret")[0]["request"],
            json::parse(R"({"path":"env/zelmora/production"})"));
  shots("vault-env-template");
  // Six rows of keys in cyan above the guide's own six.
  const auto cyan = ColourRows(ui.Screenshot("probe"), "#56D4DD", Box{273, body().Y, 150, 700}, 30);
  EXPECT_GE(cyan.size(), 6u);

  // Loaded for real, then a failed load: the rows stay, and a save writes them.
  load();
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/ReadSecret",
      "code":"Unavailable","message":"NotFound upstream"})"),
            200);
  load();
  shots("vault-env-unavailable");
  const auto save =
      FindColour(ui.Screenshot("probe"), "#3FB950", Box{253, body().Y + 100, 400, 600});
  ASSERT_TRUE(save);
  srv.ClearCalls();
  ClickAt(save->CX(), save->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("WriteSecret").empty(); }));
  EXPECT_EQ(vaultCalls("WriteSecret")[0]["request"],
            json::parse(R"({"path":"env/zelmora/production",
                            "data":{"DATABASE_URL":"postgres://db/zelmora","LOG_LEVEL":"info"}})"));
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|env_save|keys=2"); }));

  // Sync: choose a runner from the list, then send.
  const auto select =
      FindColour(ui.Screenshot("probe"), "#21262D", Box{1050, body().Y + 40, 198, 60});
  ASSERT_TRUE(select);
  srv.ClearCalls();
  ClickAt(select->CX() + 40, select->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, runnerSvc + "ListRunners").empty(); }));
  shots("vault-env-runners");
  ClickAt(400, select->CY() + 40);
  ASSERT_TRUE(ui.WaitFor(
      [&] { return HasEvent(ui, "vault|select_runner|id=runner-1 name=runner-alpha"); }));
  const auto sync = FindColour(ui.Screenshot("probe"), "#BC8CFF", Box{900, body().Y, 348, 80});
  ASSERT_TRUE(sync);
  srv.ClearCalls();
  ClickAt(sync->CX(), sync->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, runnerSvc + "TriggerEnvSync").empty(); }));
  EXPECT_EQ(Calls(srv, runnerSvc + "TriggerEnvSync")[0]["request"],
            json::parse(R"({"runner_id":"runner-1","secret_path":"env/zelmora/production",
                            "target_file":"/opt/zelmora-server/.env","restart":true})"));
  EXPECT_TRUE(HasEvent(ui, "vault|sync_runner|runner=runner-1"));
  shots("vault-env-synced");
  ExpectNoneOf(ui, fixtureSecrets);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(VaultE2E, CreatesATokenAndFiltersTheAudit) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/CreateToken",
      "reply":{"id":"hvs.token-e2e"}})"),
            200);
  clickTab(2);
  const auto newToken = FindColour(ui.Screenshot("probe"), "#58A6FF", Box{1050, body().Y, 198, 80});
  ASSERT_TRUE(newToken);
  ClickAt(newToken->CX(), newToken->CY());
  const auto create = FindColour(ui.Screenshot("probe"), "#3FB950", Box{253, body().Y, 400, 300});
  ASSERT_TRUE(create);
  // Four fields above the button, one line and 8 apart each.
  const int step = 22;
  const int last = create->Y - 15;
  TypeAt(500, last - 3 * step, "e2e-ci");
  TypeAt(500, last - 2 * step, "proj-1");
  TypeAt(500, last - step, "ci-read, env-write ");
  TypeAt(500, last, "24h");
  shots("vault-token-form");
  srv.ClearCalls();
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("CreateToken").empty(); }));
  EXPECT_EQ(vaultCalls("CreateToken")[0]["request"],
            json::parse(R"({"display_name":"e2e-ci","project_id":"proj-1",
                            "policies":["ci-read","env-write"],"ttl":"24h"})"));
  shots("vault-token-created");
  ExpectNoneOf(ui, {"hvs.token-e2e"});

  clickTab(3);
  const auto refresh = FindColour(ui.Screenshot("probe"), "#58A6FF", Box{1050, body().Y, 198, 120});
  ASSERT_TRUE(refresh);
  TypeAt(500, refresh->CY(), "auth/token");
  srv.ClearCalls();
  ClickAt(refresh->CX(), refresh->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("ListAuditLog").empty(); }));
  EXPECT_EQ(vaultCalls("ListAuditLog")[0]["request"],
            json::parse(R"({"path":"auth/token","limit":100})"));
  expectBearer();
  shots("vault-audit-filtered");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(VaultE2E, TheNewTokenCanBeSelectedAndCopiedFromTheMessageLine) {
  const std::string token = "hvs.E2E-copy+token/42=tail_end";
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/CreateToken",
      "reply":{"id":")" +
                       token + R"("}})"),
            200);
  clickTab(2);
  const auto newToken = WaitSeen(ui, "probe", [&](const std::string& s) {
    return FindColour(s, "#58A6FF", Box{1050, body().Y, 198, 80});
  });
  ASSERT_TRUE(newToken);
  ClickAt(newToken->CX(), newToken->CY());
  const auto create = WaitSeen(ui, "probe", [&](const std::string& s) {
    return FindColour(s, "#3FB950", Box{253, body().Y, 400, 300});
  });
  ASSERT_TRUE(create);
  // The name field, four fields above the button.
  TypeAt(500, create->Y - 15 - 3 * 22, "e2e-copy");
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !vaultCalls("CreateToken").empty(); }));
  // "Token created: " and the token, red, at the top of the screen.
  const auto line = WaitSeen(ui, "vault-token-shown", [](const std::string& s) {
    return TextLine(s, "#F85149", Box{253, 56, 995, 40});
  });
  ASSERT_TRUE(line);
  EXPECT_TRUE(CopiedWithKeys(ui, line->X + line->W - 10, line->CY(), token)) << Clipboard();
  shots("vault-token-selected");
  ExpectNoneOf(ui, {token});
  EXPECT_EQ(ui.Close(), 0);
}

// The first visit of a session lists an open vault's folder at once; a
// sealed vault is not listed, and the first open status after it is.
TEST(VaultFirstVisit, ListsAnOpenVaultAndNotASealedOne) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  ASSERT_EQ(ui.Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
  srv.ClearCalls();
  const auto go = [&](const std::string& r) {
    ASSERT_EQ(ui.Post("/cmd/navigate?route=" + r).Body, "ok: navigated to " + r);
  };

  // Sealed at the first visit: the status alone.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.VaultService/GetSealStatus",
      "reply":{"sealed":true,"initialized":true}})"),
            200);
  go("vault");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "vault|health|sealed=true err="); }));
  go("dashboard");
  // Open at the next visit: its first open status lists the folder.
  go("vault");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("secrets") == "2"; }));
  std::vector<std::string> vaultCalls;
  for (const auto& n : Names(srv))
    if (n == "GetSealStatus" || n == "ListSecrets") vaultCalls.push_back(n);
  EXPECT_THAT(vaultCalls, ElementsAre("GetSealStatus", "GetSealStatus", "ListSecrets"));
  EXPECT_EQ(Calls(srv, vaultSvc + "ListSecrets")[0]["request"], json::parse(R"({"prefix":""})"));

  // What the first visit shows: the two entries, at both sizes once the
  // layout of each is drawn.
  struct Size {
    int w, h;
    std::string name;
  };
  for (const Size& s : {Size{1280, 800, "vault-first-visit-list"},
                        Size{800, 500, "vault-first-visit-list-800x500"}}) {
    SCOPED_TRACE(s.name);
    RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowsize",
                std::to_string(s.w), std::to_string(s.h)},
               std::chrono::seconds(10));
    // The seal control's "Seal Now" stands at the right end of the health
    // row; below the tabs, the card's title and the two entries.
    std::string shot;
    ASSERT_TRUE(ui.WaitFor(
        [&] {
          shot = ui.Screenshot(s.name);
          const auto tab = ClickableBox(ui, "Secrets");
          if (!tab) return false;
          const int below = tab->Y + tab->H;
          return FindColour(shot, "#D29922", Box{s.w / 2, 40, s.w / 2 - 20, 180}) &&
                 ColourRows(shot, "#E6EDF3", Box{280, below, 200, s.h - below}, 30).size() == 3;
        },
        std::chrono::seconds(20)));
  }
  EXPECT_EQ(ui.Close(), 0);
}

// The Status card's value and sub-line, from the tree's detail form.
std::pair<std::string, std::string> statusCard(UIProcess& ui) {
  for (const auto& n : AppChildren(ui))
    if (n.value("name", "") == "vault_status" && n.contains("props"))
      return {n["props"].value("value", ""), n["props"].value("sub", "")};
  return {};
}

// A status check that fails says so on the Status card instead of standing
// at "Loading..." or at what an earlier check read, and a folder that was
// never listed does not pass for an empty one.
TEST(VaultServerGone, TheStateIsUnknownAndAFolderNeverListedIsNotEmpty) {
  struct Case {
    std::string name;
    bool seenBefore;
  };
  for (const Case& c : {Case{"first visit", false}, Case{"seen before", true}}) {
    SCOPED_TRACE(c.name);
    TestServerProcess srv;
    ASSERT_TRUE(srv.Ready());
    UIProcess ui(ClientArgs(srv));
    ASSERT_TRUE(ui.Ready());
    ASSERT_EQ(ui.Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    if (c.seenBefore) {
      ASSERT_EQ(ui.Post("/cmd/navigate?route=vault").Body, "ok: navigated to vault");
      ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("secrets") == "2"; }));
      ASSERT_TRUE(ui.WaitFor([&] { return statusCard(ui).first == "Unsealed"; }));
    }
    srv.Kill();
    if (c.seenBefore)
      XKey("F5");
    else
      ASSERT_EQ(ui.Post("/cmd/navigate?route=vault").Body, "ok: navigated to vault");
    ASSERT_TRUE(ui.WaitFor([&] { return statusCard(ui).first == "Unknown"; }, 20s))
        << statusCard(ui).first;
    EXPECT_EQ(statusCard(ui).second, "status check failed");
    // The check's own error stands on the message line.
    const std::string checked = "vault|health|sealed=false err=";
    bool logged = false;
    for (const auto& e : EventsWithPrefix(ui, checked))
      logged = logged || e.size() > checked.size();
    EXPECT_TRUE(logged);
    const std::vector<Shown> shown = ShownNotices(ui);
    std::vector<std::string> places;
    for (const Shown& s : shown) {
      places.push_back(s.Place);
      EXPECT_EQ(s.Kind, "error") << s.Place << ": " << s.Text;
      if (s.Place == "secrets") {
        EXPECT_EQ(s.Text.rfind("Could not list this folder: ", 0), 0u) << s.Text;
      }
    }
    if (c.seenBefore) {
      // The folder listed before stays, as it was.
      EXPECT_THAT(places, ElementsAre("message"));
      EXPECT_EQ(ui.Screen("secrets"), "2");
    } else {
      EXPECT_THAT(places, ElementsAre("message", "secrets"));
    }
    ui.Screenshot(c.seenBefore ? "vault-check-failed-after-seen" : "vault-first-visit-server-gone");
    EXPECT_EQ(ui.Close(), 0);
  }
}

}  // namespace
}  // namespace zelmora::tests::e2e
