/*
 * Tests the admin page in two ways: through pure helpers (role toggling, role colour, fingerprint
 * shortening, own-profile matching) and through a screen fixture driven frame by frame against a
 * client that records calls and can hold or fail any of them. The screen tests load users and then
 * modules, open profiles by clicking rows, and check the recorded calls, the screen's fields and
 * the logged events. Several tests hold a request in flight and then move the page on, with Back,
 * another profile or sign-out, to show that the late result lands nowhere.
 */
#include "ui/page/admin/admin.h"

#include <gmock/gmock.h>

#include "tests/page/admin/admin_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

class AdminPageTest : public ScreenTest<page::Admin> {
 protected:
  void SetUp() override {
    ScreenTest<page::Admin>::SetUp();
    screen.SignedIn = api::User{"u-1", 1, "alice", "alice@example.com", {"admin"}};
  }
  // Loads the list and lays its rows out.
  void load() {
    // Reload only asks for a load, and the first frame starts it. WaitAndApply then delivers the
    // finished replies, and the last frames lay out the rows that came back.
    screen.Reload();
    draw();
    toolkit::WaitAndApply();
    draw();
    draw();
  }
  void open(int row) {
    // The click is handled on the next frame, which starts GetUser. WaitAndApply applies the
    // reply, and the last frame draws the profile view.
    screen.clicks.At(static_cast<size_t>(row)).Click();
    draw();
    toolkit::WaitAndApply();
    draw();
  }
};

// nextRoles toggles "admin" by exact match. When the list has "admin", every copy is removed, so
// the duplicated case keeps only "developer", and a list left empty becomes {"user"}. Otherwise
// "admin" is appended, which is what happens to "Admin" and "admin " because they do not match.
TEST(AdminWords, RoleActionSendsTheWholeNewList) {
  struct Case {
    Strings roles, want;
    bool admin;
  };
  const std::vector<Case> cases = {
      {{}, {"admin"}, false},
      {{"admin"}, {"user"}, true},
      {{"admin", "developer", "admin"}, {"developer"}, true},
      {{"Admin"}, {"Admin", "admin"}, false},
      {{"developer", "lead"}, {"developer", "lead", "admin"}, false},
      {{"admin "}, {"admin ", "admin"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.roles));
    EXPECT_EQ(page::nextRoles(c.roles), c.want);
    EXPECT_EQ(page::hasAdminRole(c.roles), c.admin);
  }
  // roleColor compares just as exactly: only the lowercase word gets the warning colour.
  EXPECT_EQ(page::roleColor("admin"), theme::ColorWarning);
  EXPECT_EQ(page::roleColor("Admin"), theme::ColorAccent);
}

// fingerprintText keeps text of 40 bytes or fewer as it is. Longer text is cut at 40 bytes at most
// and "..." is added, and the cut moves back so it never splits a multi-byte character.
TEST(AdminWords, FingerprintsAreCutAtFortyBytesOnACharacterBoundary) {
  const std::string forty(40, 'f');
  EXPECT_EQ(page::fingerprintText(forty), forty);
  EXPECT_EQ(page::fingerprintText(forty + "g"), forty + "...");
  // A two-byte character across the 40th byte is left out whole.
  const std::string split = std::string(39, 'f') + "\xC3\xA9" + "x";
  EXPECT_EQ(page::fingerprintText(split), std::string(39, 'f') + "...");
  EXPECT_EQ(page::fingerprintText(""), "");
}

TEST_F(AdminPageTest, LoadsUsersThenModulesAndShowsAFailedLoadsError) {
  draw();
  // Drawing alone starts nothing: a load begins only after Reload.
  EXPECT_TRUE(client->Calls().empty());
  load();
  EXPECT_THAT(client->Ops(), ElementsAre("ListUsers", "ListModules"));
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_TRUE(screen.modulesLoaded);
  EXPECT_THAT(events(), ElementsAre("admin|loaded|users=2 modules=2"));

  // Both calls fail with different messages. modulesErr still gets its own text, so a failed user
  // list does not stop the modules request.
  client->SetFail("ListUsers", "rpc error: code = Unavailable desc = down");
  client->SetFail("ListModules", "rpc error: code = Internal desc = modules");
  load();
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_EQ(screen.usersErr, "rpc error: code = Unavailable desc = down");
  EXPECT_EQ(screen.modulesErr, "rpc error: code = Internal desc = modules");
  EXPECT_TRUE(screen.modules.empty());
  EXPECT_EQ(events().back(), "admin|loaded|users=0 modules=0");
  // Each error stands in its list's place, neither as an empty list.
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:users:rpc error: code = Unavailable desc = down",
                          "error:modules:rpc error: code = Internal desc = modules"));

  // The next good load clears the errors.
  client->ClearFails();
  load();
  EXPECT_EQ(screen.usersErr, "");
  EXPECT_EQ(screen.modulesErr, "");
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_TRUE(screen.DebugNotices().empty());
}

// When the signed-in user has an ID, IDs decide, so a matching username with IDs u-1 and u-2 is
// not one's own. Without an ID, the username decides. Empty matched against empty never counts.
TEST(AdminWords, AProfileIsOnesOwnByIdentifierElseByName) {
  struct Case {
    api::User me;
    api::UserDetail profile;
    bool own;
  };
  const std::vector<Case> cases = {
      {{"u-1", 1, "alice", "", {}}, {"u-1", "alice", "", {}, "", ""}, true},
      {{"u-1", 1, "alice", "", {}}, {"u-2", "alice", "", {}, "", ""}, false},
      {{"", 0, "alice", "", {}}, {"u-1", "alice", "", {}, "", ""}, true},
      {{"u-1", 1, "alice", "", {}}, {"", "bob", "", {}, "", ""}, false},
      // Nobody known is nobody's own.
      {{"", 0, "", "", {}}, {"", "", "", {}, "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.me.ID + "/" + c.me.Username + " vs " + c.profile.ID + "/" + c.profile.Username);
    EXPECT_EQ(page::isOwnProfile(c.me, c.profile), c.own);
  }
}

// Row 0 is alice's own profile, so GetUser is followed by ListSSHKeys with no arguments. Row 1 is
// bob's, so only GetUser runs and a notice takes the key list's place.
TEST_F(AdminPageTest, OnlyOnesOwnProfileListsSSHKeysAndBackGoesToTheList) {
  load();
  struct Case {
    int row;
    std::string user;
    std::vector<StandInClient::Call> calls;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {0, "alice", {{"GetUser", {"u-1"}}, {"ListSSHKeys", {}}}, {}},
      // The key list names no user: another's profile asks for none.
      {1, "bob", {{"GetUser", {"u-2"}}}, {std::string("empty:ssh_keys:") + page::othersKeysText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    client->ClearCalls();
    open(c.row);
    EXPECT_EQ(client->Calls(), c.calls);
    EXPECT_TRUE(screen.IsShowingProfile());
    EXPECT_EQ(screen.ProfileUsername(), c.user);
    EXPECT_EQ(screen.profileKeys.size(), c.calls.size() - 1);
    EXPECT_EQ(Shown(screen.DebugNotices()), c.shown);
    EXPECT_THAT(events(),
                ::testing::IsSupersetOf({"admin|open_profile|user_id=" + c.calls[0].Args[0],
                                         "admin|profile_loaded|user=" + c.user}));
    // Back hides the profile but keeps its username; the test checks this on the next line.
    screen.backBtn.Click();
    draw();
    EXPECT_FALSE(screen.IsShowingProfile());
    EXPECT_EQ(screen.ProfileUsername(), c.user);
    EXPECT_EQ(events().back(), "admin|back|to user list");
    // Back does not reload.
    EXPECT_EQ(client->Calls(), c.calls);
  }
}

// A failed GetUser still switches to the profile view, with no profile and its error. A failed
// ListSSHKeys fills keysErr, leaving the profile and profileErr untouched.
TEST_F(AdminPageTest, AFailedProfileShowsItsErrorAndKeysErrorsAreNotAnEmptyList) {
  load();
  client->SetFail("GetUser", "rpc error: code = NotFound desc = user");
  open(0);
  EXPECT_TRUE(screen.IsShowingProfile());
  EXPECT_FALSE(screen.profile);
  EXPECT_EQ(screen.profileErr, "rpc error: code = NotFound desc = user");
  EXPECT_EQ(events().back(), "admin|profile_error|rpc error: code = NotFound desc = user");
  screen.backBtn.Click();
  draw();
  draw();

  // SetFails replaces the earlier failure set, so GetUser now succeeds and only the key list
  // fails.
  client->SetFails({{"ListSSHKeys", "rpc error: code = Unavailable desc = keys"}});
  open(0);
  ASSERT_TRUE(screen.profile);
  EXPECT_EQ(screen.profileErr, "");
  EXPECT_EQ(screen.keysErr, "rpc error: code = Unavailable desc = keys");
}

// While GetUser for u-1 is held, a click on the second row is dropped: only one GetUser runs, and
// alice ends up shown.
TEST_F(AdminPageTest, RowClicksWhileAProfileOpensDoNothing) {
  load();
  client->Hold("GetUser");
  screen.clicks.At(0).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("GetUser"));
  screen.clicks.At(1).Click();
  draw();
  draw();
  client->Release("GetUser");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(client->ArgsOf("GetUser"), (std::vector<Strings>{{"u-1"}}));
  EXPECT_EQ(screen.ProfileUsername(), "alice");
}

TEST_F(AdminPageTest, RoleChangesApplyToTheOpenProfileAndARefusalKeepsTheRoles) {
  load();
  open(0);
  screen.rolesBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(client->ArgsOf("UpdateUserRoles").back(), (Strings{"u-1", "developer"}));
  EXPECT_EQ(screen.profile->Roles, (Strings{"developer"}));
  EXPECT_EQ(events().back(), "admin|roles_action|user=alice");

  client->SetFail("UpdateUserRoles", "rpc error: code = PermissionDenied desc = no");
  screen.rolesBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(client->ArgsOf("UpdateUserRoles").back(), (Strings{"u-1", "developer", "admin"}));
  EXPECT_EQ(screen.profile->Roles, (Strings{"developer"}));
  EXPECT_EQ(screen.profileErr, "rpc error: code = PermissionDenied desc = no");

  // A good change empties the error line again.
  client->ClearFails();
  screen.rolesBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.profile->Roles, (Strings{"developer", "admin"}));
  EXPECT_EQ(screen.profileErr, "");

  // Block only logs.
  client->ClearCalls();
  // The block button records an event and makes no request.
  screen.blockBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_EQ(events().back(), "admin|block_action|user=alice");
}

// The GetUser for alice is still held when OpenUserAt(1) opens bob. When alice's reply arrives, it
// is dropped.
TEST_F(AdminPageTest, LateResultsLandOnlyOnTheProfileTheyWereStartedFor) {
  load();
  // A profile that arrives after Back and another opening is dropped.
  client->Hold("GetUser");
  screen.clicks.At(0).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("GetUser"));
  screen.OpenUserAt(1);
  client->Release("GetUser");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.ProfileUsername(), "bob");

  // A role change and a failed delete that arrive once another profile is
  // open leave it alone.
  client->Hold("UpdateUserRoles");
  client->Hold("DeleteUser");
  client->SetFail("DeleteUser", "rpc error: code = Internal desc = x");
  screen.rolesBtn.Click();
  screen.deleteBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("UpdateUserRoles"));
  ASSERT_TRUE(client->WaitReached("DeleteUser"));
  screen.OpenUserAt(0);
  toolkit::WaitAndApply(200);
  client->Release("UpdateUserRoles");
  client->Release("DeleteUser");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.ProfileUsername(), "alice");
  EXPECT_EQ(screen.profile->Roles, (Strings{"admin", "developer"}));
  EXPECT_EQ(screen.profileErr, "");
}

TEST_F(AdminPageTest, ADeleteReturnsToTheReloadedList) {
  load();
  open(1);
  client->ClearCalls();
  client->Users.pop_back();
  screen.deleteBtn.Click();
  draw();
  toolkit::WaitAndApply();
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Ops(), ElementsAre("DeleteUser", "ListUsers", "ListModules"));
  EXPECT_EQ(client->ArgsOf("DeleteUser")[0], (Strings{"u-2"}));
  EXPECT_FALSE(screen.IsShowingProfile());
  EXPECT_EQ(screen.ProfileUsername(), "bob");
  EXPECT_EQ(screen.Count(), 1);
}

// Each button flips the state shown on screen. Row 1 (mail) sends EnableModule, and row 0
// (registry) sends DisableModule. Mail's second click comes before the reload, so it sees the same
// state and sends the same request again.
TEST_F(AdminPageTest, ModuleButtonsToggleFromTheStateShownAndReload) {
  load();
  client->ClearCalls();
  // Two clicks before the reload send the same request twice.
  screen.moduleBtns.At(1).Click();
  draw();
  screen.moduleBtns.At(1).Click();
  screen.moduleBtns.At(0).Click();
  draw();
  toolkit::WaitAndApply();
  const auto calls = client->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), StandInClient::Call{"EnableModule", {"mail"}}),
            2);
  EXPECT_EQ(
      std::count(calls.begin(), calls.end(), StandInClient::Call{"DisableModule", {"registry"}}),
      1);
  draw();
  toolkit::WaitAndApply();
  // The module list is fetched again after the toggles.
  EXPECT_EQ(client->Ops().back(), "ListModules");
}

// A ListUsers reply released after SignOut is dropped. Sign-out also clears the list, the profile
// and its username, the modules flag and the loading flag.
TEST_F(AdminPageTest, SignOutForgetsTheUserAndDropsALoadStillRunning) {
  load();
  open(0);
  client->Hold("ListUsers");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListUsers"));
  screen.SignOut();
  client->Release("ListUsers");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_FALSE(screen.IsShowingProfile());
  EXPECT_EQ(screen.ProfileUsername(), "");
  EXPECT_FALSE(screen.modulesLoaded);
  EXPECT_FALSE(screen.loading);
}

// Without a client, neither Reload nor openProfile sends anything, even when users are filled in
// directly.
TEST_F(AdminPageTest, WithoutAClientNothingLoadsOrOpens) {
  screen.Client.reset();
  screen.Reload();
  draw();
  screen.users = client->Users;
  screen.openProfile("u-1");
  draw();
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(screen.IsShowingProfile());
}

// Every field is oversized or odd: empty and NUL-only IDs, INT64_MAX, a 4000-byte string and 1500
// three-byte characters (4500 bytes). Neither the list nor the profile view may lay out past the
// right edge, allowing half a unit.
TEST_F(AdminPageTest, HostileRecordsLayOutWithinTheWindow) {
  const std::string huge(4000, 'x');
  std::string wide;
  for (int i = 0; i < 1500; ++i) wide += "\xE6\xBC\xA2";  // a CJK character
  client->Users = {{"", 0, wide, huge, {huge, "", "ADMIN", wide}},
                   {std::string(3, '\0'), INT64_MAX, "", "", {}}};
  client->Details["u-1"] = {"u-1", wide, huge, {wide}, "", ""};
  client->Keys = {{"", wide, wide}};
  client->Modules = {{wide, huge, true, true, wide}};
  load();
  toolkit::Rect r = draw();
  EXPECT_LE(r.Max.x, 1280.5f);
  screen.OpenUserAt(0);
  draw();
  toolkit::WaitAndApply();
  // The detail is set directly so that the profile view lays out the wide record whatever the held
  // load did.
  screen.profile = client->Details["u-1"];
  r = settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  EXPECT_LE(r.Max.x, 1280.5f);
}

}  // namespace
}  // namespace zelmora::ui::testing
