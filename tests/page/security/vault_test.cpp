/*
 * Tests the vault screen against the scripted security client, which answers the vault calls from
 * the same call log. It covers the seal status and unsealing, browsing and editing the secret tree
 * by prefix, and the environment secret and its runner sync. It also covers tokens and the audit
 * log, plus the copy guard of a masked editor. Actions start with a click or Reload. A draw sends
 * the request, and settle applies its result. Holding an operation lets a test act while a request
 * is still out. Stale results are turned away in three ways: tickets kept for the latest read or
 * load, clicks checked against the row now drawn, and sign-out.
 */
#include "ui/page/security/vault.h"

#include <gmock/gmock.h>
#include <imgui.h>

#include "tests/page/common/page_fixture.h"
#include "tests/page/security/security_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Call = StandInClient::Call;

// Text and code agree here, while the next error names NotFound in its text under an Unavailable
// code. Together they show which of the two the screen goes by.
const util::Error notFound("rpc error: code = NotFound desc = no secret",
                           util::ErrorCode::NotFound);
const util::Error unavailable("rpc error: code = Unavailable desc = NotFound is not the code here",
                              util::ErrorCode::Unavailable);

class VaultTest : public PageTest<SecClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // A three-level tree: the root holds the folder "cicd/" and the secret "top-secret", and
    // "cicd/" holds "myproject/" and "token". "token" has no entry in Secrets, so reading it fails
    // with NotFound.
    client->Listings[""] = {"cicd/", "top-secret"};
    client->Listings["cicd/"] = {"myproject/", "token"};
    client->Listings["cicd/myproject/"] = {"deploy-key"};
    client->Secrets["cicd/myproject/deploy-key"] = {{"key", "pw-one"}, {"user", "pw-two"}};
    client->Secrets["top-secret"] = {{"a", "pw-three"}};
    client->Runners = {{"run-1", "alpha", "online"}, {"run-2", "beta", "busy"}};
    // Both clients rest on the same SecClient, so vault and runner calls come out in one order in
    // client->Calls().
    screen.VaultClient = std::make_shared<VaultStandIn>(client);
    screen.Client = client;
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  void settleDraw() {
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // Tab 0 is Secrets, 1 the environment, 2 tokens and 3 the audit log, as the tests below use
  // them.
  void clickTab(int i) {
    screen.tabBtns[static_cast<size_t>(i)].Click();
    settleDraw();
  }
  // Clicks entry i of the listing drawn, and lets the result arrive.
  void clickEntry(size_t i) {
    // The index is into the entries as last drawn, relative to the prefix they were listed under.
    screen.secrets.pathBtns.At(i).Click();
    settleDraw();
  }
  // Keeps only the calls of one operation, in the order they were made.
  std::vector<Call> callsOf(const std::string& op) {
    std::vector<Call> out;
    for (const auto& c : client->Calls())
      if (c.Op == op) out.push_back(c);
    return out;
  }

  page::Vault screen;
};

TEST_F(VaultTest, HealthLoadShowsTheStatusAndKeepsItWhenALaterLoadFails) {
  draw();
  EXPECT_TRUE(client->Calls().empty());
  screen.Reload();
  settleDraw();
  ASSERT_TRUE(screen.health);
  EXPECT_FALSE(screen.health->Sealed);
  EXPECT_THAT(events(), Contains("vault|health|sealed=false err="));

  client->Health.Sealed = true;
  screen.Reload();
  settleDraw();
  EXPECT_TRUE(screen.health->Sealed);
  EXPECT_THAT(events(), Contains("vault|health|sealed=true err="));

  client->SetFail("Health", unavailable);
  screen.Reload();
  settleDraw();
  // A failed check keeps the last known state, while the event line reports sealed=false along
  // with the error.
  EXPECT_TRUE(screen.health->Sealed);
  EXPECT_EQ(screen.err, unavailable);
  EXPECT_THAT(events(), Contains("vault|health|sealed=false err=" + unavailable));
  // Beside the seal status the page lists the folder once, at the first open status.
  EXPECT_THAT(client->Ops(), ElementsAre("Health", "ListSecrets", "Health", "Health"));
}

// The first status of a session that finds the vault open, on the Secrets
// tab, lists the folder; a sealed vault, another tab or a folder listed
// already in this session keeps to the seal status alone.
TEST_F(VaultTest, TheFirstOpenStatusOfASessionListsTheFolder) {
  // The case fields: whether the vault reports sealed, which tab is open at Reload, whether the
  // folder was listed earlier in the session, and whether this Reload should list it.
  struct Case {
    std::string name;
    bool sealed;
    int tab;
    bool listedBefore;
    bool lists;
  };
  const std::vector<Case> cases = {
      {"open, Secrets, first", false, 0, false, true},
      {"sealed", true, 0, false, false},
      {"another tab", false, 3, false, false},
      {"listed before", false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a new session, so what an earlier case listed does not count.
    screen.SignOut();
    client->Health.Sealed = c.sealed;
    // Opening tab 0 lists the folder before Reload, which marks it as listed for this session.
    if (c.listedBefore) clickTab(0);
    screen.tab = c.tab;
    client->ClearCalls();
    screen.Reload();
    settleDraw();
    EXPECT_EQ(callsOf("ListSecrets").size(), c.lists ? 1u : 0u);
    // Two entries show if this Reload listed the root or the earlier tab click did; otherwise the
    // list stays empty.
    EXPECT_EQ(screen.SecretCount(), c.lists || c.listedBefore ? 2 : 0);
  }

  // Sealed at the first visit: the status after the unseal lists it, and
  // only that one.
  screen.SignOut();
  client->Health.Sealed = true;
  screen.Reload();
  settleDraw();
  client->Health.Sealed = false;
  screen.unsealEd.Text = "k";
  client->ClearCalls();
  // The unseal is followed by a status check, and that check is the session's first to find the
  // vault open, so it lists the folder.
  screen.unsealBtn.Click();
  settleDraw();
  EXPECT_THAT(client->Ops(), ElementsAre("Unseal", "Health", "ListSecrets"));
  EXPECT_EQ(screen.SecretCount(), 2);
  client->ClearCalls();
  screen.Reload();
  settleDraw();
  // The folder has now been listed, so later checks ask only for the status.
  EXPECT_THAT(client->Ops(), ElementsAre("Health"));

  // A status of the old session that arrives after a sign-out lists nothing.
  screen.SignOut();
  client->ClearCalls();
  client->Hold("Health");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("Health"));
  // The second sign-out ends the session whose check is still held, so that check's late answer is
  // dropped and leaves no health behind.
  screen.SignOut();
  client->Release("Health");
  settleDraw();
  EXPECT_THAT(client->Ops(), ElementsAre("Health"));
  EXPECT_FALSE(screen.health);
}

TEST_F(VaultTest, UnsealSendsTheKeyAsTypedAndKeepsItOnlyWhenRefused) {
  client->Health.Sealed = true;
  screen.Reload();
  settleDraw();
  client->ClearCalls();
  // An empty key field sends nothing.
  screen.unsealBtn.Click();
  settleDraw();
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_TRUE(screen.unsealEd.Mask);

  screen.unsealEd.Text = " k3y ";
  client->SetFail("Unseal", "rpc error: code = PermissionDenied desc = invalid unseal key");
  screen.unsealBtn.Click();
  settleDraw();
  // The key goes as typed, leading and trailing blanks included.
  EXPECT_EQ(callsOf("Unseal")[0].Args, std::vector<std::string>{" k3y "});
  EXPECT_EQ(screen.err, "rpc error: code = PermissionDenied desc = invalid unseal key");
  EXPECT_EQ(screen.unsealEd.Text, " k3y ");
  // A refused unseal keeps the key in its field and asks for no new status.
  EXPECT_THAT(callsOf("Health"), IsEmpty());

  client->ClearFails();
  client->Health.Sealed = false;
  screen.unsealBtn.Click();
  settleDraw();
  // After a successful unseal the field is emptied and stays masked.
  EXPECT_EQ(screen.unsealEd.Text, "");
  EXPECT_TRUE(screen.unsealEd.Mask);
  EXPECT_FALSE(screen.health->Sealed);
  EXPECT_EQ(screen.err, "");

  client->ClearCalls();
  screen.sealBtn.Click();
  settleDraw();
  // Sealing is likewise followed by a fresh status check.
  EXPECT_THAT(client->Ops(), ElementsAre("Seal", "Health"));
  // No event line carries the unseal key, including the one refused earlier.
  for (const auto& e : events()) EXPECT_THAT(e, Not(HasSubstr("k3y")));
}

TEST_F(VaultTest, BrowsesFoldersAndOpensEntriesUnderThePrefixTheyWereListedFor) {
  clickTab(0);
  EXPECT_THAT(screen.secrets.paths, ElementsAre("cicd/", "top-secret"));
  // An entry ending in "/" is a folder: its click lists prefix + entry and makes that the new
  // prefix.
  clickEntry(0);
  EXPECT_EQ(screen.secrets.prefix, "cicd/");
  EXPECT_THAT(screen.secrets.paths, ElementsAre("myproject/", "token"));
  clickEntry(0);
  EXPECT_EQ(screen.secrets.prefix, "cicd/myproject/");
  clickEntry(0);
  // An entry without the trailing slash is read under the full path built from the current prefix.
  EXPECT_EQ(callsOf("ReadSecret")[0].Args, std::vector<std::string>{"cicd/myproject/deploy-key"});
  ASSERT_TRUE(screen.secrets.current);
  EXPECT_THAT(screen.secrets.keys, ElementsAre("key", "user"));
  // One value editor per key, in the secret's key order.
  EXPECT_EQ(screen.secrets.valEditors[1].Text, "pw-two");

  // Back closes the secret without fetching, then climbs one folder at a time.
  client->ClearCalls();
  screen.secrets.backBtn.Click();
  settleDraw();
  // The first Back only closes the open secret and makes no call.
  EXPECT_FALSE(screen.secrets.current);
  EXPECT_TRUE(screen.secrets.valEditors.empty());
  EXPECT_TRUE(client->Calls().empty());
  screen.secrets.backBtn.Click();
  settleDraw();
  EXPECT_EQ(screen.secrets.prefix, "cicd/");
  screen.secrets.backBtn.Click();
  settleDraw();
  // Each further Back moves up one folder and lists it, so two steps lead from "cicd/myproject/"
  // to the root.
  EXPECT_EQ(screen.secrets.prefix, "");
  EXPECT_THAT(client->Ops(), ElementsAre("ListSecrets", "ListSecrets"));
}

TEST_F(VaultTest, AFolderThatCouldNotBeListedSaysWhyInsteadOfLookingEmpty) {
  clickTab(0);
  EXPECT_TRUE(screen.DebugNotices().empty());
  client->SetFail("ListSecrets", unavailable);
  clickEntry(0);
  // The prefix moves even though its listing failed, and no entries from the root are left behind.
  EXPECT_EQ(screen.secrets.prefix, "cicd/");
  EXPECT_EQ(screen.SecretCount(), 0);
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:" + unavailable, "error:secrets:" + unavailable));

  // Listed again and really empty, the folder says so; the message goes.
  client->ClearFails();
  client->Listings["cicd/"] = {};
  clickTab(0);
  // An empty listing that succeeds shows the empty text and clears the message line.
  EXPECT_THAT(Shown(screen.DebugNotices()), ElementsAre("empty:secrets:No secrets at this path"));

  // A failed status keeps the list as it was and says why on the message line.
  client->SetFail("Health", unavailable);
  screen.Reload();
  settleDraw();
  // A failed status check is shown on the message line, and the list keeps its empty text.
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:" + unavailable, "empty:secrets:No secrets at this path"));
}

TEST(VaultWords, TheStatusCardSaysWhatIsKnownOfTheSealState) {
  using namespace theme;
  // The case fields: the seal state last read, whether the latest check failed, and the text,
  // subtext and colour expected on the card.
  struct Case {
    const char* name;
    std::optional<bool> sealed;  // the state last read, if any
    bool checkFailed;
    std::string value, sub;
    toolkit::Color colour;
  };
  // A failed check shows "Unknown" whatever seal state was read before, so a stale state is never
  // shown as current.
  const std::vector<Case> cases = {
      {"before any check", std::nullopt, false, "Loading...", "vault state", ColorTextSubtle},
      {"sealed", true, false, "Sealed", "vault state", ColorWarning},
      {"unsealed", false, false, "Unsealed", "vault state", ColorSuccess},
      {"first check failed", std::nullopt, true, "Unknown", "status check failed", ColorDanger},
      {"failed after unsealed", false, true, "Unknown", "status check failed", ColorDanger},
      {"failed after sealed", true, true, "Unknown", "status check failed", ColorDanger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<api::VaultHealth> h;
    if (c.sealed) h = api::VaultHealth{*c.sealed, true, "1.0"};
    const page::SealLook look = page::sealLook(h, c.checkFailed);
    EXPECT_EQ(look.Value, c.value);
    EXPECT_EQ(look.Sub, c.sub);
    EXPECT_EQ(look.Colour, c.colour);
  }
}

// A first visit whose status check fails never lists the folder: it is
// not shown as empty, nor as loading, but as not listed, with the reason.
TEST_F(VaultTest, AFolderNeverListedIsNotEmpty) {
  client->Hold("Health");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("Health"));
  // While the first check runs the listing is still to come.
  EXPECT_TRUE(screen.listPending());
  // No notice shows while the first check is out: the folder counts as pending, not as empty.
  EXPECT_TRUE(screen.DebugNotices().empty());
  client->SetFail("Health", unavailable);
  client->Release("Health");
  settleDraw();
  EXPECT_FALSE(screen.listPending());
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:" + unavailable,
                          "error:secrets:Could not list this folder: " + unavailable));
  EXPECT_EQ(page::sealLook(screen.health, !screen.healthErr.empty()).Value, "Unknown");

  // The server back, the next check lists the folder and the state is known.
  client->ClearFails();
  screen.Reload();
  settleDraw();
  // The next successful check is the session's first to find the vault open, so it lists the
  // folder.
  EXPECT_THAT(client->Ops(), ElementsAre("Health", "Health", "ListSecrets"));
  EXPECT_TRUE(screen.DebugNotices().empty());
  EXPECT_EQ(screen.SecretCount(), 2);
  EXPECT_EQ(page::sealLook(screen.health, !screen.healthErr.empty()).Value, "Unsealed");
}

TEST_F(VaultTest, AnEntryClickDuringAListingUsesTheListedFolder) {
  clickTab(0);
  client->Hold("ListSecrets");
  // The root's entries stay drawn while the listing of "cicd/" is held.
  screen.secrets.pathBtns.At(0).Click();  // "cicd/" starts its listing; the root's entries stay
  draw();
  ASSERT_TRUE(client->WaitReached("ListSecrets"));
  EXPECT_EQ(screen.secrets.prefix, "cicd/");
  EXPECT_TRUE(screen.secrets.loading);
  // Index 1 was drawn as the root's "top-secret", so it is read under the root even though the
  // prefix has moved to "cicd/".
  screen.secrets.pathBtns.At(1).Click();  // "top-secret" as drawn under the root
  draw();
  client->Release("ListSecrets");
  settleDraw();
  // The read path is the root entry's own name, not "cicd/" added in front of it.
  EXPECT_EQ(callsOf("ReadSecret")[0].Args, std::vector<std::string>{"top-secret"});
  EXPECT_TRUE(screen.secrets.current);
}

TEST_F(VaultTest, TheLatestListingAndReadWin) {
  clickTab(0);
  // A slow root listing started first ends after a quicker one for "cicd/".
  client->Hold("ListSecrets");
  screen.tabBtns[0].Click();
  draw();
  ASSERT_TRUE(client->WaitReached("ListSecrets"));
  // Once released, the held listing has ended, and the screen no longer counts as loading.
  client->Release("ListSecrets");
  toolkit::WaitAndApply();
  EXPECT_FALSE(screen.secrets.loading);

  // Two reads: the one started last decides what opens.
  client->Hold("ReadSecret");
  screen.secrets.pathBtns.At(1).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("ReadSecret"));
  // The ticket of the held read is taken so the test can check it afterwards.
  const page::Ticket first = screen.secrets.reads.Take();
  // Starting a second read directly makes the first read's ticket stale.
  screen.readSecret("cicd/myproject/deploy-key");
  // Both reads return on release, and only the one started last may open its secret.
  EXPECT_TRUE(first.Stale());
  client->Release("ReadSecret");
  toolkit::WaitAndApply();
  ASSERT_TRUE(screen.secrets.current);
  EXPECT_EQ(screen.secrets.current->Path, "cicd/myproject/deploy-key");
}

TEST_F(VaultTest, SaveWritesTheEditedRowsAndDeleteClosesOnlyTheDeletedSecret) {
  clickTab(0);
  clickEntry(0);
  clickEntry(0);
  clickEntry(0);
  ASSERT_EQ(screen.secrets.keyEditors.size(), 2u);
  // Rows are written in order into a map, so row 0 gives user="" and row 1 then overwrites it with
  // user="pw-two". One key is left.
  screen.secrets.keyEditors[0].Text = "user";  // repeats row 1's key: the later row wins
  screen.secrets.valEditors[0].Text = "";
  client->ClearCalls();
  screen.secrets.saveBtn.Click();
  settleDraw();
  EXPECT_EQ(client->Calls()[0], (Call{"WriteSecret", {"cicd/myproject/deploy-key"}}));
  EXPECT_EQ(client->lastWrite(), "user=pw-two;");
  EXPECT_THAT(events(), Contains("vault|save|path=cicd/myproject/deploy-key keys=1"));
  // The secret stays open after a save.
  EXPECT_TRUE(screen.secrets.current);

  // A delete that ends after another secret was opened leaves that one open.
  client->Hold("DeleteSecret");
  screen.secrets.deleteBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("DeleteSecret"));
  // The open secret's path is changed while the delete is held, as if another secret had been
  // opened.
  screen.secrets.current->Path = "other";
  client->Release("DeleteSecret");
  settleDraw();
  // The delete finished, but the open secret's path no longer matches the deleted one, so it is
  // not closed.
  EXPECT_TRUE(screen.secrets.current);
  EXPECT_THAT(events(), Contains("vault|delete|path=cicd/myproject/deploy-key"));

  screen.secrets.current->Path = "cicd/myproject/deploy-key";
  screen.secrets.deleteBtn.Click();
  settleDraw();
  // A delete of the open secret closes it and removes its editors.
  EXPECT_FALSE(screen.secrets.current);
  EXPECT_TRUE(screen.secrets.keyEditors.empty());

  client->SetFail("DeleteSecret", "rpc error: code = Internal desc = no");
  clickEntry(0);
  screen.secrets.deleteBtn.Click();
  settleDraw();
  EXPECT_TRUE(screen.secrets.current);
  // A failed delete keeps the secret open and shows the error.
  EXPECT_EQ(screen.err, "rpc error: code = Internal desc = no");
}

TEST_F(VaultTest, CreateWritesTheTypedPathWithItsOnePair) {
  clickTab(0);
  clickEntry(0);
  screen.secrets.addNewBtn.Click();
  draw();
  EXPECT_TRUE(screen.secrets.showNew);
  screen.secrets.newPathEd.Text = "deploy-key";
  // The path is set but the key is empty, so no write is sent.
  screen.secrets.newSecretBtn.Click();  // no key: nothing
  draw();
  screen.secrets.newKeyEd.Text = "k";
  screen.secrets.newCancelBtn.Click();
  draw();
  EXPECT_FALSE(screen.secrets.showNew);
  // Cancel hides the form but keeps what was typed.
  EXPECT_EQ(screen.secrets.newPathEd.Text, "deploy-key");
  EXPECT_THAT(callsOf("WriteSecret"), IsEmpty());

  screen.secrets.addNewBtn.Click();
  draw();
  client->ClearCalls();
  screen.secrets.newSecretBtn.Click();
  settleDraw();
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"WriteSecret", {"deploy-key"}}, Call{"ListSecrets", {"cicd/"}}));
  // An empty value field still writes its key, as "k=".
  EXPECT_EQ(client->lastWrite(), "k=;");
  EXPECT_FALSE(screen.secrets.showNew);
  EXPECT_EQ(screen.secrets.newPathEd.Text, "");
  EXPECT_THAT(events(), Contains("vault|create|path=deploy-key"));
}

TEST_F(VaultTest, EnvironmentTemplateOnlyForNotFoundAndOtherErrorsKeepTheRows) {
  // The environment secret is read from a fixed path.
  client->Secrets[page::envSecretPath] = {{"DB_PASS", "env-pw-1"}, {"JWT_SECRET", "env-pw-2"}};
  clickTab(1);
  // Opening the environment tab fetches nothing until Load is clicked.
  EXPECT_TRUE(client->Calls().empty());
  screen.env.loadBtn.Click();
  settleDraw();
  EXPECT_THAT(screen.env.keys, ElementsAre("DB_PASS", "JWT_SECRET"));
  EXPECT_EQ(screen.env.editors[1].Text, "env-pw-2");

  // A timeout, an outage or any failure but a NotFound code leaves what was
  // loaded, whatever its text says; a save writes it unchanged.
  for (const util::Error& e :
       {unavailable,
        util::Error("rpc error: code = DeadlineExceeded desc = secret NotFound",
                    util::ErrorCode::DeadlineExceeded),
        util::Error("NotFound"), util::Error(notFound, util::ErrorCode::Local),
        util::Error(notFound, util::ErrorCode::Unknown),
        util::Error("rpc error: code = NotFoundish desc = x", util::ErrorCode::Local)}) {
    // Neither the text nor a NotFound code under another label counts. Only an error with the
    // NotFound code itself stands for a missing secret.
    SCOPED_TRACE(::testing::PrintToString(e));
    client->SetFail("ReadSecret", e);
    screen.env.loadBtn.Click();
    settleDraw();
    // Every failure is reported with the same prefix, whatever its kind.
    EXPECT_EQ(screen.err, "env not found in vault: " + e);
    EXPECT_THAT(screen.env.keys, ElementsAre("DB_PASS", "JWT_SECRET"));
    EXPECT_EQ(screen.env.editors[0].Text, "env-pw-1");
    ASSERT_TRUE(screen.env.secret);
  }
  client->ClearFails();
  screen.env.saveBtn.Click();
  settleDraw();
  // The rows kept through the failures are written back unchanged, in key order.
  EXPECT_EQ(client->lastWrite(), "DB_PASS=env-pw-1;JWT_SECRET=env-pw-2;");
  EXPECT_THAT(events(), Contains("vault|env_save|keys=2"));

  // A NotFound code gives the template, whatever the text says.
  for (const util::Error& e :
       {util::Error("no such secret", util::ErrorCode::NotFound), notFound}) {
    SCOPED_TRACE(::testing::PrintToString(e));
    client->ClearFails();
    screen.env.loadBtn.Click();
    settleDraw();
    ASSERT_THAT(screen.env.keys, ElementsAre("DB_PASS", "JWT_SECRET"));
    client->SetFail("ReadSecret", e);
    screen.env.loadBtn.Click();
    settleDraw();
    EXPECT_EQ(screen.err, "env not found in vault: " + e);
    // The template has six keys, shown in their own order: VAULT_UNSEAL_KEY comes third even
    // though it sorts last.
    EXPECT_EQ(screen.env.keys.size(), 6u);
    EXPECT_EQ(screen.env.keys[2], "VAULT_UNSEAL_KEY");
    EXPECT_EQ(screen.env.editors.size(), 6u);
    EXPECT_EQ(screen.env.editors[0].Text, "");
    EXPECT_TRUE(screen.env.secret);  // the record of the last successful load stays
  }
  client->ClearFails();
  screen.env.saveBtn.Click();
  settleDraw();
  // The template is saved with empty values, and the write lists the keys in sorted order.
  EXPECT_EQ(client->lastWrite(),
            "DB_PASS=;GRAFANA_PASSWORD=;JWT_SECRET=;S3_ACCESS_KEY=;S3_SECRET_KEY=;"
            "VAULT_UNSEAL_KEY=;");
  EXPECT_EQ(screen.err, "");
}

TEST_F(VaultTest, TheLatestEnvironmentLoadWins) {
  client->Secrets[page::envSecretPath] = {{"DB_PASS", "new"}};
  client->Hold("ReadSecret");
  screen.env.loadBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("ReadSecret"));
  // The first load's ticket is taken before a second load starts.
  const page::Ticket first = screen.env.loads.Take();
  screen.env.loadBtn.Click();
  draw();
  client->Release("ReadSecret");
  toolkit::WaitAndApply();
  EXPECT_TRUE(first.Stale());
  // Only the answer of the later load is applied.
  EXPECT_THAT(screen.env.keys, ElementsAre("DB_PASS"));
}

TEST_F(VaultTest, SyncsToTheRunnerItsRowShowed) {
  clickTab(1);
  screen.env.syncRunnerBtn.Click();
  draw();
  // Without a selected runner the sync is refused before any call.
  EXPECT_EQ(screen.err, "Select a runner first \xE2\x80\x94 click 'Select Runner' to choose");
  EXPECT_TRUE(client->Calls().empty());

  client->SetFail("ListRunners", "rpc error: code = Unavailable desc = x");
  screen.env.runnerListBtn.Click();
  settleDraw();
  EXPECT_EQ(screen.err, "load runners: rpc error: code = Unavailable desc = x");
  // The list is not marked loaded after a failure, so reopening it fetches again.
  EXPECT_FALSE(screen.env.runnersLoaded);
  screen.env.runnerListBtn.Click();  // closes
  draw();
  client->ClearFails();
  screen.env.runnerListBtn.Click();  // opens and tries again
  settleDraw();
  EXPECT_TRUE(screen.env.runnersLoaded);
  // A close followed by an open retries, giving two ListRunners calls in all.
  EXPECT_THAT(client->Ops(), ElementsAre("ListRunners", "ListRunners"));

  // Row 1 drawn as "beta", then the list changed under it: the click is dropped.
  screen.env.runnerBtns.At(1).Click();
  // Row 1 now holds another runner than the one drawn, so the pending click no longer matches its
  // row.
  screen.env.runners[1] = {"run-3", "gamma", "online"};
  draw();
  // The click did not match the row, so nothing was selected.
  EXPECT_EQ(screen.env.selectedRunner, "");
  draw();
  screen.env.runnerBtns.At(1).Click();
  draw();
  EXPECT_EQ(screen.env.selectedRunner, "run-3");
  EXPECT_EQ(screen.env.selectedName, "gamma");
  // Selecting a runner also closes the list.
  EXPECT_FALSE(screen.env.showRunnerList);
  EXPECT_THAT(events(), Contains("vault|select_runner|id=run-3 name=gamma"));

  client->ClearCalls();
  client->SyncedRunner = "run-7";
  screen.env.syncRunnerBtn.Click();
  settleDraw();
  EXPECT_EQ(client->Calls()[0],
            (Call{"TriggerEnvSync",
                  {"run-3", "env/zelmora/production", "/opt/zelmora-server/.env", "true"}}));
  // The message names the runner in the answer, run-7, not the one selected.
  EXPECT_EQ(screen.err, "env-sync dispatched to runner run-7 \xE2\x80\x94 service will restart");
  client->SetFail("TriggerEnvSync", "runner offline");
  screen.env.syncRunnerBtn.Click();
  settleDraw();
  EXPECT_EQ(screen.err, "env-sync failed: runner offline");
  EXPECT_THAT(events(), Contains("vault|sync_runner|runner=run-3"));
}

TEST_F(VaultTest, TokensAndAudit) {
  clickTab(2);
  screen.tokens.createBtn.Click();  // form closed: nothing
  draw();
  screen.tokens.cancelBtn.Click();
  draw();
  // The cancel click leaves the form shown, so the following create is the form's own.
  ASSERT_TRUE(screen.tokens.showNew);
  screen.tokens.createBtn.Click();
  draw();
  // An empty name is refused before any call.
  EXPECT_EQ(screen.err, "Token name is required");
  EXPECT_TRUE(client->Calls().empty());
  screen.tokens.nameEd.Text = "ci";
  screen.tokens.policyEd.Text = "ci-read, env-write ";
  screen.tokens.ttlEd.Text = "24h";
  screen.tokens.createBtn.Click();
  settleDraw();
  // The project is sent empty, and the policies are split on commas and trimmed, so the trailing
  // blank is gone.
  EXPECT_EQ(client->Calls()[0], (Call{"CreateToken", {"ci", "", "[ci-read][env-write]", "24h"}}));
  EXPECT_EQ(screen.err, "Token created: hvs.tok-9");
  // The identifier can be selected and copied from the line.
  EXPECT_EQ(screen.tokens.newTokenBox.Text, "hvs.tok-9");
  EXPECT_TRUE(screen.tokens.newTokenBox.ReadOnly);
  EXPECT_FALSE(screen.tokens.showNew);
  EXPECT_EQ(screen.tokens.nameEd.Text, "");
  // The issued token never appears in an event line.
  for (const auto& e : events()) EXPECT_THAT(e, Not(HasSubstr("hvs.tok-9")));

  client->Audit = {{"a1", "t", "write", "cicd/x", true, "", "2026-12-15T10:11:12Z"}};
  client->ClearCalls();
  clickTab(3);
  // Opening the audit tab lists the whole log, with an empty path.
  EXPECT_EQ(client->Calls()[0], (Call{"ListAudit", {""}}));
  EXPECT_EQ(screen.audit.entries.size(), 1u);
  // Fetching the tab's data leaves the message line as it was.
  EXPECT_EQ(screen.err, "Token created: hvs.tok-9");  // the tab's fetch leaves the line

  screen.audit.pathEd.Text = " cicd/x ";
  client->SetFail("ListAudit", "rpc error: code = Unavailable desc = x");
  screen.audit.refreshBtn.Click();
  settleDraw();
  // A path typed for a refresh goes as typed, blanks included.
  EXPECT_EQ(client->Calls()[1], (Call{"ListAudit", {" cicd/x "}}));
  // A failed refresh keeps the entries from before.
  EXPECT_EQ(screen.audit.entries.size(), 1u);
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = x");
  // Another message ends the token's showing.
  EXPECT_EQ(screen.tokens.newToken, "");
  EXPECT_EQ(screen.tokens.newTokenBox.Text, "");
  client->ClearFails();
  client->Audit.clear();
  screen.audit.refreshBtn.Click();
  settleDraw();
  EXPECT_TRUE(screen.audit.entries.empty());
  // An empty log that succeeds clears the list and the message line.
  EXPECT_EQ(screen.err, "");
}

TEST_F(VaultTest, SignOutDropsEverySecretAndTheLateResultsOfItsSession) {
  client->Secrets[page::envSecretPath] = {{"DB_PASS", "env-pw-1"}};
  clickTab(0);
  clickEntry(1);
  ASSERT_TRUE(screen.secrets.current);
  clickTab(1);
  screen.env.loadBtn.Click();
  settleDraw();
  screen.secrets.newPathEd.Text = "p";
  screen.secrets.newKeyEd.Text = "k";
  screen.secrets.newValEd.Text = "new-pw";
  screen.unsealEd.Text = "unseal-pw";
  screen.audit.pathEd.Text = "alice/private";
  screen.tokens.nameEd.Text = "alice-token";
  // The message line here carries a token, to check that sign-out clears it.
  screen.err = "Token created: hvs.tok-9";

  // A read of the old session arrives after the sign-out.
  client->Hold("ReadSecret");
  screen.env.loadBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("ReadSecret"));
  screen.SignOut();
  client->Release("ReadSecret");
  // The held environment read returns after the sign-out, so its result must be dropped.
  settleDraw();

  EXPECT_FALSE(screen.secrets.current);
  EXPECT_TRUE(screen.secrets.keys.empty() && screen.secrets.vals.empty());
  EXPECT_TRUE(screen.secrets.keyEditors.empty() && screen.secrets.valEditors.empty());
  // The environment record is gone as well, not just its editors.
  EXPECT_FALSE(screen.env.secret);
  EXPECT_TRUE(screen.env.keys.empty() && screen.env.vals.empty() && screen.env.editors.empty());
  EXPECT_EQ(
      screen.secrets.newPathEd.Text + screen.secrets.newKeyEd.Text + screen.secrets.newValEd.Text,
      "");
  EXPECT_EQ(screen.unsealEd.Text, "");
  // The unseal field is emptied and masked again for the next user.
  EXPECT_TRUE(screen.unsealEd.Mask);
  EXPECT_EQ(screen.err, "");
  // Nor anything else of the user: the next one starts on the Secrets tab.
  EXPECT_EQ(screen.tab, 0);
  EXPECT_EQ(screen.SecretCount(), 0);
  EXPECT_EQ(screen.audit.pathEd.Text + screen.tokens.nameEd.Text, "");
  // The runner list of the old session is forgotten too.
  EXPECT_TRUE(screen.env.runners.empty());
}

TEST(VaultWords, PrefixesPoliciesAndCodes) {
  struct Up {
    std::string in, want;
  };
  // The parent of a prefix drops its last segment, so "a//" drops only the empty last segment and
  // gives "a/". A name with no slash, or "/" alone, gives the root.
  for (const Up& c : std::vector<Up>{{"cicd/myproject/", "cicd/"},
                                     {"cicd/", ""},
                                     {"a/b/c/", "a/b/"},
                                     {"a", ""},
                                     {"/", ""},
                                     {"a//", "a/"}})
    EXPECT_EQ(page::parentPrefix(c.in), c.want) << c.in;

  struct Pol {
    std::string in;
    std::vector<std::string> want;
  };
  // Each policy is trimmed, while empty ones are kept, so "a,,b" keeps the gap and an empty field
  // gives one empty policy.
  for (const Pol& c : std::vector<Pol>{{"", {""}},
                                       {"ci-read, env-write ", {"ci-read", "env-write"}},
                                       {"a,,b", {"a", "", "b"}},
                                       {" a ", {"a"}}})
    EXPECT_EQ(page::splitPolicies(c.in), c.want) << c.in;

  // A folder is any entry that ends in "/"; the empty string is not one.
  EXPECT_TRUE(page::isFolder("a/"));
  EXPECT_FALSE(page::isFolder(""));
  EXPECT_FALSE(page::isFolder("a"));

  EXPECT_EQ(page::auditOpColour("list"), theme::ColorWarning);
  EXPECT_EQ(page::auditOpColour("write"), theme::ColorSuccess);
  EXPECT_EQ(page::auditOpColour("delete"), theme::ColorDanger);
  // An audit operation not named above gets the accent colour.
  EXPECT_EQ(page::auditOpColour("read"), theme::ColorAccent);
  EXPECT_EQ(page::runnerStatusColour("busy"), theme::ColorWarning);
  EXPECT_EQ(page::runnerStatusColour("offline"), theme::ColorDanger);
  // An unknown runner status is coloured like an online one.
  EXPECT_EQ(page::runnerStatusColour("weird"), theme::ColorSuccess);
}

TEST_F(VaultTest, HostileEntriesNeitherCrashNorStall) {
  std::string nul("se\0c\x01\x7f/", 7);
  auto& root = client->Listings[""];
  root.clear();
  // Entry 0 holds control bytes and a NUL, and the other 4999 are plain numbers.
  for (int i = 0; i < 5000; ++i) root.push_back(i ? std::to_string(i) : nul);
  client->Secrets["1"] = {{"", std::string(64 * 1024, 'v')}, {nul, nul}};
  client->Audit.assign(5000, {"", "", "read", "p", true, "", "2026-12-15T10:11:12Z"});
  // The first audit row gets a 30000-byte operation and a three-byte character in its time field.
  client->Audit[0] = {"", "", std::string(30000, 'o'), nul, false, nul, "\xE2\x82\xAC"};
  clickTab(0);
  EXPECT_EQ(screen.SecretCount(), 5000);
  // Entry 1 is "1", whose secret has an empty key and a 64 KiB value.
  clickEntry(1);
  ASSERT_TRUE(screen.secrets.current);
  EXPECT_EQ(screen.secrets.valEditors.size(), 2u);
  clickTab(3);
  EXPECT_EQ(screen.audit.entries.size(), 5000u);
  // One more settle lays out all 5000 audit rows on the tab.
  settleDraw();
}

}  // namespace
}  // namespace zelmora::ui::testing

namespace zelmora::ui::testing {
namespace {

// SetClipboardTextFn takes a plain function, so its lambda cannot capture; the copied text is put
// in this global instead.
std::string clipboard;

// Ctrl held with one key pressed for a frame, then released.
template <class Frame>
void chord(Frame&& frame, int key) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  // The key stays down for one frame and is released before the next, so the editor sees a single
  // press together with Ctrl.
  io.KeysDown[key] = true;
  frame();
  io.KeysDown[key] = false;
  io.KeyCtrl = false;
  frame();
}

TEST_F(VaultTest, TheMaskedKeyFieldCannotBeCopiedOut) {
  struct Case {
    bool mask;
    std::string want;
  };
  // Without a mask, Ctrl+A, C and X select, copy and cut the text. With a mask the clipboard stays
  // empty and the text stays in the field.
  for (const Case& c : {Case{false, "plain-text"}, Case{true, ""}}) {
    SCOPED_TRACE(c.mask);
    toolkit::Editor ed;
    ed.Mask = c.mask;
    ed.SingleLine = false;  // a masked field stays on one line whatever it asks
    ed.Text = "plain-text";
    const auto draw = [&] {
      frame([&](toolkit::Context&) { return ed.Layout(th.Editor(), "hint"); });
    };
    draw();
    ImGuiIO& io = ImGui::GetIO();
    // The letter codes serve as key indices, matching the indices chord sets in KeysDown.
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.SetClipboardTextFn = [](void*, const char* t) { clipboard = t; };
    clipboard.clear();
    ed.Focus();
    draw();
    draw();
    chord(draw, 'A');
    chord(draw, 'C');
    chord(draw, 'X');
    EXPECT_EQ(clipboard, c.want);
    // Masked, even the cut leaves the text in place; unmasked, the cut empties the field.
    EXPECT_EQ(ed.Text, c.mask ? "plain-text" : "");
  }
}

}  // namespace
}  // namespace zelmora::ui::testing
