/*
 * Drives the admin users screen end to end against the scripted server. SetUp waits for the
 * route's load of two users and three modules. open picks a profile through the automation click
 * command, and roleAction derives the role button's box from the colours of the two action titles
 * beneath it. The tests check the request bodies and the order of the calls the server records,
 * and that the screen keeps answering after replies with extreme values.
 */
#include <gmock/gmock.h>

#include "tests/e2e/admin/admin_probe.h"
#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Service prefixes, joined with a method name to pick recorded calls out with Calls.
const std::string admin = "/zelmora.v1.AdminService/";
const std::string modules = "/zelmora.v1.ModuleService/";

class UsersE2E : public AdminPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start("admin"));
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "admin|loaded|users=2 modules=3"); }));
    Settle();
  }
  // Opens the profile at index i through automation and waits for it.
  void open(int i, const std::string& user) {
    // Counted before the click so that a GetUser from an earlier open cannot satisfy the wait;
    // open runs repeatedly in the role-action cases.
    const size_t asked = Calls(srv, admin + "GetUser").size();
    ASSERT_EQ(ui.Post("/cmd/click?target=user:" + std::to_string(i)).Body,
              "ok: opening user " + std::to_string(i));
    ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, admin + "GetUser").size() > asked; }));
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("profile_user") == user; }));
    Settle();
  }
  // The role action's box: one action pitch above "Block User", whose title
  // and that of "Delete User" are the only warning and danger texts below the
  // profile header.
  std::optional<Box> roleAction() {
    const std::string shot = ui.Screenshot("probe");
    const Box area{240, 230, 500, 300};
    const auto block = FindColour(shot, "#D29922", area, 10);
    const auto del = FindColour(shot, "#F85149", area, 10);
    if (!block || !del) return std::nullopt;
    // Worked example: block centred at 300 and delete at 340 give a pitch of 40, so the box starts
    // at 300 - 40 - 4 = 256 and, being 8 high, is centred at 260, one pitch above block.
    const int pitch = del->CY() - block->CY();
    return Box{block->X, block->CY() - pitch - 4, block->W, 8};
  }
  std::optional<Box> deleteAction() {
    return FindColour(ui.Screenshot("probe"), "#F85149", Box{240, 230, 500, 300}, 10);
  }
  std::vector<std::string> lastRoles() {
    const auto calls = Calls(srv, admin + "UpdateUserRoles");
    if (calls.empty()) return {};
    return calls.back()["request"]["roles"].get<std::vector<std::string>>();
  }
};

TEST_F(UsersE2E, LoadsUsersThenModulesAndOpensAProfile) {
  // The list screen fetches users before modules, and each call carries a Bearer token.
  EXPECT_THAT(Names(srv), ElementsAre("ListUsers", "ListModules"));
  for (const auto& c : Calls(srv))
    EXPECT_EQ(c.value("authorization", "").rfind("Bearer ", 0), 0u) << c.value("method", "");
  EXPECT_EQ(ui.Screen("count"), "2");
  EXPECT_EQ(ui.Screen("profile"), "false");
  EXPECT_EQ(ui.Screen("profile_user"), "");
  // The default view publishes a single users node whose count matches the screen's.
  const json kids = DefaultChildren(ui);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]["name"], "users");
  EXPECT_EQ(kids[0]["props"]["count"], "2");
  shots("users");

  srv.ClearCalls();
  // Only two users are listed, so index 5 is refused.
  EXPECT_EQ(ui.Post("/cmd/click?target=user:5").Body, "error: no user at index");
  open(1, "dev");
  const auto names = Names(srv);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "GetUser") != names.end());
  EXPECT_EQ(Calls(srv, admin + "GetUser")[0]["request"], json::parse(R"({"user_id":"user-2"})"));
  EXPECT_EQ(ui.Screen("profile"), "true");
  EXPECT_TRUE(HasEvent(ui, "admin|open_profile|user_id=user-2"));
  EXPECT_TRUE(HasEvent(ui, "admin|profile_loaded|user=dev"));
  shots("user-profile");
  EXPECT_EQ(ui.Close(), 0);
}

// The SSH key list names no user: only one's own profile can list keys.
TEST_F(UsersE2E, OnlyOnesOwnProfileListsSSHKeys) {
  const std::string sshKeys = "/zelmora.v1.AuthService/ListSSHKeys";
  // The notice shown in the ssh_keys place, if any.
  const auto keysNotice = [&]() -> std::optional<Shown> {
    for (const auto& n : ShownNotices(ui))
      if (n.Place == "ssh_keys") return n;
    return std::nullopt;
  };
  // Both rows are found before any click and reused after returning to the list, so the list must
  // draw them in the same place again.
  const auto dev = ClickableBox(ui, "dev@", true);
  const auto self = ClickableBox(ui, "admin@", true);
  ASSERT_TRUE(dev);
  ASSERT_TRUE(self);
  srv.ClearCalls();
  ClickAt(dev->CX(), dev->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("profile_user") == "dev"; }));
  ASSERT_TRUE(ui.WaitFor([&] { return keysNotice().has_value(); }));
  EXPECT_EQ(keysNotice()->Kind, "empty");
  EXPECT_EQ(keysNotice()->Text, "Only your own SSH keys can be listed");
  // Another user's profile shows the empty notice and makes no ListSSHKeys call.
  EXPECT_TRUE(Calls(srv, sshKeys).empty());
  shots("user-profile-others-keys");

  // Back to the list by its button, then one's own profile: its keys.
  const auto back = ClickableBox(ui, "< Back to Users");
  ASSERT_TRUE(back);
  ClickAt(back->CX(), back->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("profile") == "false"; }));
  Settle();
  ClickAt(self->CX(), self->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("profile_user") == "admin"; }));
  // One's own profile makes exactly one ListSSHKeys call.
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, sshKeys).size() == 1; }));
  Settle();
  const auto own = keysNotice();
  // Either no notice or a different one passes; on failure the notices shown are printed.
  EXPECT_TRUE(!own || own->Text != "Only your own SSH keys can be listed") << DescribeNotices(ui);
  shots("user-profile-own-keys");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(UsersE2E, TheRoleActionFollowsTheRulesAndARefusalChangesNothing) {
  struct Case {
    std::string roles;  // as the server reports them
    std::vector<std::string> want;
  };
  // Server roles against the roles the click sends: an empty list gains admin; admin alone becomes
  // user; every admin copy is dropped, leaving developer; the match is case-sensitive, so Admin
  // stays and admin is appended; developer gains admin.
  const std::vector<Case> cases = {
      {R"([])", {"admin"}},
      {R"(["admin"])", {"user"}},
      {R"(["admin","developer","admin"])", {"developer"}},
      {R"(["Admin"])", {"Admin", "admin"}},
      {R"(["developer"])", {"developer", "admin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roles);
    // Each case scripts GetUser before open, which fetches the profile again.
    ASSERT_EQ(srv.Script(R"({"method":")" + admin + R"(GetUser","reply":{"id":"user-2",
        "username":"dev","email":"dev@example.com","roles":)" +
                         c.roles + "}}"),
              200);
    open(1, "dev");
    const auto box = roleAction();
    ASSERT_TRUE(box);
    // Counted before the click so the wait ends only on this case's request.
    const size_t before = Calls(srv, admin + "UpdateUserRoles").size();
    ClickAt(box->CX(), box->CY());
    ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, admin + "UpdateUserRoles").size() > before; }));
    EXPECT_EQ(lastRoles(), c.want);
    EXPECT_EQ(Calls(srv, admin + "UpdateUserRoles").back()["request"]["user_id"], "user-2");
  }

  // Refused: the error shows and the next click sends the same list again.
  ASSERT_EQ(srv.Script(R"({"method":")" + admin + R"(GetUser","reply":{"id":"user-2",
      "username":"dev","roles":["developer"]}})"),
            200);
  open(1, "dev");
  // Scripted after open so that only the role update fails, with PermissionDenied.
  ASSERT_EQ(srv.Script(R"({"method":")" + admin +
                       R"(UpdateUserRoles","code":"PermissionDenied","message":"not allowed"})"),
            200);
  auto box = roleAction();
  ASSERT_TRUE(box);
  ClickAt(box->CX(), box->CY());
  EXPECT_EQ(lastRoles(), (std::vector<std::string>{"developer", "admin"}));
  // The error line pushes the cards down.
  shots("user-profile-role-refused");
  // Found again because the error line moved the actions down.
  box = roleAction();
  ASSERT_TRUE(box);
  const size_t n = Calls(srv, admin + "UpdateUserRoles").size();
  ClickAt(box->CX(), box->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, admin + "UpdateUserRoles").size() > n; }));
  // The refusal changed nothing, so the same list is sent again.
  EXPECT_EQ(lastRoles(), (std::vector<std::string>{"developer", "admin"}));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(UsersE2E, DeletingAUserReturnsToTheReloadedList) {
  open(1, "dev");
  const auto del = deleteAction();
  ASSERT_TRUE(del);
  srv.ClearCalls();
  ClickAt(del->CX(), del->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "1"; }));
  EXPECT_EQ(Calls(srv, admin + "DeleteUser")[0]["request"], json::parse(R"({"user_id":"user-2"})"));
  // Delete comes first, then the list reload of users and modules.
  EXPECT_THAT(Names(srv), ElementsAre("DeleteUser", "ListUsers", "ListModules"));
  EXPECT_EQ(ui.Screen("profile"), "false");
  // The profile is closed, but profile_user keeps the deleted user's name.
  EXPECT_EQ(ui.Screen("profile_user"), "dev");
  EXPECT_TRUE(HasEvent(ui, "admin|delete_action|user=dev"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(UsersE2E, ModuleButtonsEnableAndDisable) {
  // The buttons stand at the right end of the module rows; the green dots of
  // enabled modules at the left.
  const Box buttons{1000, 46, 279, 753};
  srv.ClearCalls();
  // The first match of the enable colour in that column is the one enable button, for mail.
  const auto enable = FindColour(ui.Screenshot("probe"), "#3FB950", buttons);
  ASSERT_TRUE(enable);
  ClickAt(enable->CX(), enable->CY());
  // Three calls: the enable, then the reload of users and modules.
  ASSERT_TRUE(ui.WaitFor([&] { return Names(srv).size() >= 3; }));
  EXPECT_THAT(Names(srv), ElementsAre("EnableModule", "ListUsers", "ListModules"));
  EXPECT_EQ(Calls(srv, modules + "EnableModule")[0]["request"], json::parse(R"({"name":"mail"})"));
  Settle();
  // Every module is on now: three red buttons, the first for "registry".
  const std::string shot = ui.Screenshot("users-modules-enabled");
  EXPECT_FALSE(FindColour(shot, "#3FB950", buttons));
  const auto disable = FindColour(shot, "#F85149", buttons);
  ASSERT_TRUE(disable);
  srv.ClearCalls();
  // Clicked 6 pixels below the top of the first red match, which is the registry button.
  ClickAt(disable->CX(), disable->Y + 6);
  ASSERT_TRUE(ui.WaitFor([&] { return Names(srv).size() >= 3; }));
  EXPECT_EQ(Calls(srv, modules + "DisableModule")[0]["request"],
            json::parse(R"({"name":"registry"})"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(UsersE2E, HostileRepliesNeitherCrashNorStall) {
  std::string wide;
  for (int i = 0; i < 1200; ++i) wide += "\xE6\xBC\xA2";
  // Extreme users: an empty id, the int32 limits as numeric ids, an empty username, a
  // 5000-character email, and roles that are long, upper-case or empty.
  const std::string users = R"({"method":")" + admin + R"(ListUsers","times":0,"reply":{"users":[
      {"id":"","numeric_id":2147483647,"username":")" +
                            wide + R"(","email":")" + std::string(5000, 'e') + R"(","roles":[")" +
                            wide + R"(","ADMIN","",")" + wide + R"("]},
      {"id":"u-x","numeric_id":-2147483648,"username":"","roles":[]}]}})";
  ASSERT_EQ(srv.Script(users), 200);
  ASSERT_EQ(srv.Script(R"({"method":")" + admin + R"(GetUser","times":0,"reply":{"id":"",
      "username":")" + wide +
                       R"(","roles":[")" + wide +
                       R"("],"created_at":"9999-12-31T23:59:59Z",
      "last_login":"1970-01-01T00:00:00Z"}})"),
            200);
  ASSERT_EQ(srv.Script(R"({"method":")" + modules + R"(ListModules","times":0,"reply":{"modules":[
      {"name":")" + wide +
                       R"(","description":")" + std::string(4000, 'd') +
                       R"(","enabled":true,"configured":true}]}})"),
            200);
  // Leaving and returning reloads the route so the scripted replies are used.
  ASSERT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  ASSERT_EQ(ui.Post("/cmd/navigate?route=admin").Body, "ok: navigated to admin");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "admin|loaded|users=2 modules=1"); }));
  ui.Screenshot("users-hostile");
  // The profile must show the long name whole as profile_user.
  open(0, wide);
  ui.Screenshot("user-profile-hostile");
  // Still answering.
  EXPECT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
