#include "ui/page/security/security.h"

#include <gmock/gmock.h>

#include "tests/page/common/page_fixture.h"
#include "tests/page/security/security_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class SecurityTest : public PageTest<SecClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    client->SSHKeys = {{"k1", "laptop", "SHA256:aaa"}, {"k2", "desk", "SHA256:bbb"}};
    client->MTLSKeys = {{"m1", "runner-alpha", "SHA256:m", "runner", true}};
    client->RunnerKeys = {{"rk1", "run-1", "alpha", "SHA256:r1", "active", "", "2026-12-15 10:00"},
                          {"rk2", "run-2", "beta", "SHA256:r2", "revoked", "", ""}};
    screen.Client = client;
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  void load() {
    screen.Reload();
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
    client->ClearCalls();
  }
  // A click on a row drawn before, handled in the next frame.
  void settleDraw() {
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }

  page::Security screen;
};

TEST_F(SecurityTest, LoadsThreeListsInOrderAndKeepsSSHRowsWhenTheirLoadFails) {
  draw();
  EXPECT_TRUE(client->Calls().empty());
  screen.Reload();
  settleDraw();
  EXPECT_THAT(client->Ops(), ElementsAre("ListSSHKeys", "ListMTLSKeys", "ListRunnerKeys"));
  EXPECT_EQ(screen.KeyCount(), 2);
  EXPECT_EQ(screen.MTLSKeyCount(), 1);
  EXPECT_EQ(screen.runnerKeys.size(), 2u);
  EXPECT_THAT(events(), Contains("security|loaded|ssh=2 mtls=1 rk=2"));

  client->SetFail("ListSSHKeys", "rpc error: code = Unavailable desc = down");
  client->SetFail("ListMTLSKeys", "rpc error: code = Unavailable desc = down");
  screen.Reload();
  settleDraw();
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = down");
  EXPECT_EQ(screen.KeyCount(), 2);
  EXPECT_EQ(screen.MTLSKeyCount(), 0);
  EXPECT_THAT(events(), Contains("security|loaded|ssh=0 mtls=0 rk=2"));

  client->ClearFails();
  screen.Reload();
  settleDraw();
  EXPECT_EQ(screen.err, "");
}

TEST_F(SecurityTest, AFailedKeyListShowsItsErrorWhereItsEmptyHintWas) {
  // The mTLS card had a key; the server going away must not make it read
  // "No mTLS keys".
  load();
  const std::string down = "rpc error: code = Unavailable desc = connection refused";
  client->SetFails({{"ListMTLSKeys", down}, {"ListRunnerKeys", down}});
  load();
  EXPECT_EQ(screen.MTLSKeyCount(), 0);
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:mtls_keys:" + down, "error:runner_keys:" + down));

  // No SSH keys known and their list failing: the card says why as well.
  client->SSHKeys.clear();
  client->ClearFails();
  load();
  client->SetFails({{"ListSSHKeys", down}});
  load();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:message:" + down, "error:ssh_keys:" + down));

  // Lists that come back clear the errors; an empty one says so.
  client->ClearFails();
  client->MTLSKeys.clear();
  load();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("empty:mtls_keys:No mTLS keys \xE2\x80\x94 runners register "
                          "automatically on first connect (TOFU)",
                          "empty:ssh_keys:No SSH keys \xE2\x80\x94 add one to push/pull Git "
                          "repositories"));
}

TEST_F(SecurityTest, AddKeyChecksBothFieldsAndSendsThemAsTyped) {
  load();
  screen.ShowAddForm();
  screen.keyEd.Text = "ssh-ed25519 AAAA";
  screen.addBtn.Click();
  draw();
  EXPECT_EQ(screen.err, "Name and public key are required");
  EXPECT_TRUE(screen.showForm);
  EXPECT_TRUE(client->Calls().empty());

  // Blanks are a name; the key goes with its blanks.
  screen.nameEd.Text = "  ";
  screen.keyEd.Text = " ssh-ed25519 AAAA ";
  client->SetFail("AddSSHKey", "rpc error: code = InvalidArgument desc = bad key");
  screen.addBtn.Click();
  settleDraw();
  EXPECT_EQ(client->Calls()[0], (StandInClient::Call{"AddSSHKey", {"  ", " ssh-ed25519 AAAA "}}));
  EXPECT_EQ(screen.err, "rpc error: code = InvalidArgument desc = bad key");
  EXPECT_TRUE(screen.showForm);
  EXPECT_EQ(screen.keyEd.Text, " ssh-ed25519 AAAA ");

  client->ClearFails();
  client->ClearCalls();
  screen.addBtn.Click();
  settleDraw();
  EXPECT_FALSE(screen.showForm);
  EXPECT_EQ(screen.nameEd.Text, "");
  EXPECT_EQ(screen.keyEd.Text, "");
  EXPECT_THAT(client->Ops(),
              ElementsAre("AddSSHKey", "ListSSHKeys", "ListMTLSKeys", "ListRunnerKeys"));
  EXPECT_THAT(events(), Contains("security|add_key|name=  "));

  // Reopening empties the fields and the message line.
  screen.err = "old";
  screen.nameEd.Text = "x";
  screen.ShowAddForm();
  EXPECT_EQ(screen.err, "");
  EXPECT_EQ(screen.nameEd.Text, "");
}

TEST_F(SecurityTest, RemoveActsOnTheKeyItsRowShowedAndDropsAClickWhoseRowChanged) {
  load();
  // A click on row 1, handled after a reload moved another key under it.
  screen.delBtns.At(1).Click();
  screen.sshKeys = {{"k1", "laptop", "SHA256:aaa"}, {"k3", "new", "SHA256:ccc"}};
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());

  draw();
  screen.delBtns.At(1).Click();
  draw();
  toolkit::WaitAndApply();
  ASSERT_FALSE(client->Calls().empty());
  EXPECT_EQ(client->Calls()[0], (StandInClient::Call{"DeleteSSHKey", {"k3"}}));
  EXPECT_THAT(events(), Contains("security|delete_key|id=k3"));
  settleDraw();
  // A failed removal is silent and reloads all the same.
  client->ClearCalls();
  client->SetFail("DeleteSSHKey", "rpc error: code = NotFound desc = gone");
  screen.delBtns.At(0).Click();
  settleDraw();
  EXPECT_THAT(client->Ops(),
              ElementsAre("DeleteSSHKey", "ListSSHKeys", "ListMTLSKeys", "ListRunnerKeys"));
  EXPECT_EQ(screen.err, "");
}

TEST_F(SecurityTest, RevokeOnlyForAKeyDrawnActiveAndStillActive) {
  load();
  // Row 1 is revoked: drawn without the button, its click state acts on nothing.
  screen.rkRevokeBtns.Grow(2);
  screen.rkRevokeBtns.At(1).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());

  // Row 0 drawn active, then revoked by a reload before its click is handled.
  screen.rkRevokeBtns.At(0).Click();
  screen.runnerKeys[0].Status = "revoked";
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());

  screen.runnerKeys[0].Status = "active";
  draw();
  screen.rkRevokeBtns.At(0).Click();
  settleDraw();
  EXPECT_THAT(client->Ops(),
              ElementsAre("RevokeRunnerKey", "ListSSHKeys", "ListMTLSKeys", "ListRunnerKeys"));
  EXPECT_EQ(client->Calls()[0].Args, std::vector<std::string>{"run-1"});
}

TEST_F(SecurityTest, RegistrationTokenShowsOnceAndGoesAtSignOut) {
  load();
  screen.rkCreateBtn.Click();
  draw();
  EXPECT_TRUE(screen.showRKForm);
  // An empty name asks for "runner"; blanks are sent as typed.
  screen.rkSubmitBtn.Click();
  settleDraw();
  EXPECT_EQ(client->Calls()[0], (StandInClient::Call{"CreateRunnerToken", {"runner"}}));
  EXPECT_EQ(screen.rkToken, "tok-1");
  EXPECT_EQ(screen.rkExpires, "2026-12-17T00:00:00Z");
  EXPECT_FALSE(screen.showRKForm);
  // Shown as text to select and copy, not to edit.
  EXPECT_EQ(screen.rkTokenBox.Text, "tok-1");
  EXPECT_TRUE(screen.rkTokenBox.ReadOnly);

  // Opening the form again removes the box for good.
  screen.rkCreateBtn.Click();
  draw();
  EXPECT_EQ(screen.rkToken, "");
  EXPECT_EQ(screen.rkTokenBox.Text, "");
  screen.rkNameEd.Text = " ";
  client->ClearCalls();
  screen.rkSubmitBtn.Click();
  settleDraw();
  EXPECT_EQ(client->Calls()[0].Args, std::vector<std::string>{" "});
  EXPECT_EQ(screen.rkToken, "tok-1");

  // A token asked for before sign-out and arriving after it is never shown.
  screen.rkCreateBtn.Click();
  draw();
  client->Hold("CreateRunnerToken");
  screen.rkSubmitBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("CreateRunnerToken"));
  screen.SignOut();
  client->Release("CreateRunnerToken");
  settleDraw();
  EXPECT_EQ(screen.rkToken, "");
  EXPECT_EQ(screen.rkExpires, "");
  for (const auto& e : events()) EXPECT_THAT(e, Not(HasSubstr("tok-1")));
}

TEST_F(SecurityTest, SignOutShowsNoTokenAndDropsLateLoads) {
  load();
  screen.rkToken = "secret-token";
  screen.rkExpires = "tomorrow";
  draw();
  ASSERT_EQ(screen.rkTokenBox.Text, "secret-token");
  screen.ShowAddForm();
  screen.nameEd.SetText("laptop of alice");
  client->SSHKeys.push_back({"k9", "late", "SHA256:late"});
  client->Hold("ListSSHKeys");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListSSHKeys"));
  screen.SignOut();
  // The next user's load is under way when the old one ends: it must not
  // read as finished.
  screen.loading = true;
  client->Release("ListSSHKeys");
  toolkit::WaitAndApply();
  EXPECT_TRUE(screen.loading);
  screen.loading = false;
  // Neither the keys of before nor the late list of the old session.
  EXPECT_EQ(screen.KeyCount(), 0);
  EXPECT_EQ(screen.MTLSKeyCount(), 0);
  EXPECT_EQ(screen.rkToken, "");
  EXPECT_EQ(screen.rkExpires, "");
  EXPECT_EQ(screen.rkTokenBox.Text, "");
  EXPECT_FALSE(screen.showForm);
  EXPECT_EQ(screen.nameEd.Text, "");
}

TEST_F(SecurityTest, WithoutAClientNothingIsSent) {
  screen.Client.reset();
  screen.Reload();
  screen.ShowAddForm();
  screen.nameEd.Text = "n";
  screen.keyEd.Text = "k";
  screen.addBtn.Click();
  draw();
  screen.cancelBtn.Click();
  draw();
  screen.rkCreateBtn.Click();
  draw();
  screen.rkSubmitBtn.Click();
  draw();
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_EQ(screen.err, "");
  EXPECT_TRUE(screen.showRKForm);
}

TEST(SecurityWords, FingerprintCutsAndColours) {
  const std::string e47(47, 'a');
  struct Case {
    std::string in;
    size_t max;
    std::string want;
  };
  const std::vector<Case> cases = {
      {e47, 47, e47},
      {e47 + "b", 47, e47 + "..."},
      {std::string(29, 'a') + "\xC3\xA9", 30, std::string(29, 'a') + "..."},  // é split
      {std::string(30, 'a'), 30, std::string(30, 'a')},
      {"", 30, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(page::CutBytes(c.in, c.max), c.want) << c.in;
  EXPECT_EQ(page::CutBytes(std::string(30000, 'f'), 47).size(), 50u);

  EXPECT_EQ(page::mtlsTypeColour("ai"), theme::ColorPurple);
  EXPECT_EQ(page::mtlsTypeColour("runner"), theme::ColorSuccess);
  EXPECT_EQ(page::mtlsTypeColour("AI"), theme::ColorAccent);
  EXPECT_EQ(page::mtlsTypeColour("Runner"), theme::ColorAccent);
  EXPECT_TRUE(page::runnerKeyActive("active"));
  EXPECT_FALSE(page::runnerKeyActive("Active"));
  EXPECT_FALSE(page::runnerKeyActive(""));
  EXPECT_EQ(page::runnerKeyLine({"", "", "", "", "", "", ""}), "fp:");
  EXPECT_EQ(page::runnerKeyLine({"", "", "", "SHA", "", "", "12:00"}), "fp:SHA  last:12:00");
}

TEST_F(SecurityTest, HostileRowsNeitherCrashNorStall) {
  std::string nul("ke\0y\x01\x7f", 6);
  client->SSHKeys.clear();
  for (int i = 0; i < 5000; ++i)
    client->SSHKeys.push_back(
        {i ? std::to_string(i) : "", nul, i < 3 ? std::string(30000, 'f') : "fp"});
  client->MTLSKeys = {{"", nul, std::string(30000, 'f'), std::string(64 * 1024, 't'), false}};
  client->RunnerKeys = {{"", "", nul, std::string(30000, 'f'), nul, "", nul}};
  load();
  EXPECT_EQ(screen.KeyCount(), 5000);
  // The row with the empty ID still removes what it showed.
  draw();
  screen.delBtns.At(0).Click();
  draw();
  toolkit::WaitAndApply();
  ASSERT_FALSE(client->Calls().empty());
  EXPECT_EQ(client->Calls()[0], (StandInClient::Call{"DeleteSSHKey", {""}}));
}

}  // namespace
}  // namespace zelmora::ui::testing
