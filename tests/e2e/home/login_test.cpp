/*
 * Drives the real client against a freshly started test server and checks the sign-in card through
 * keys and clicks sent by xdotool, reading results from the client's debug server and the server's
 * recorded calls. Each test owns its own server and client, so recorded calls start empty and
 * counts such as "one Login call" hold per test. The client publishes field lengths and focus, not
 * texts, and the tests rely on that to follow typing without reading the password.
 */
#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns the first child whose type and name both match, or a null json when none does, which the
// button checks below test with is_null.
json node(const json& kids, const std::string& type, const std::string& name) {
  for (const auto& k : kids)
    if (k.value("type", "") == type && k.value("name", "") == name) return k;
  return json();
}

TEST(LoginScreen, TypingAndEnterSignIn) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  LoginCard card;
  ui.Screenshot("login");

  // Enter in the user-name field does nothing.
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.username(), "username", "admin"));
  XKey("Return");
  // Waits for the client to go quiet before checking, so a Login sent late by the Enter would
  // already be recorded and the empty check means something.
  Settle();
  EXPECT_THAT(srv.Methods(), IsEmpty());

  // A refused password shows the server's error on the card.
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.password(), "password", "wrong"));
  const json kids = AppChildren(ui);
  EXPECT_EQ(node(kids, "editor", "username")["props"].value("len", ""), "5");
  EXPECT_EQ(node(kids, "editor", "password")["props"].value("len", ""), "5");
  EXPECT_FALSE(node(kids, "button", "sign_in").is_null());
  EXPECT_FALSE(node(kids, "button", "create_account").is_null());
  // The published state carries lengths, never the texts.
  EXPECT_EQ(ui.Get("/state").Body.find("wrong"), std::string::npos);
  // The detail form is checked as well, since State reads its fields from it.
  EXPECT_EQ(ui.Get("/state?detail=1").Body.find("wrong"), std::string::npos);
  XKey("Return");
  // The single recorded Login is the refused one; Settle then lets the error frame draw before the
  // route and screenshot are read.
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 1; }));
  Settle();
  EXPECT_EQ(ui.State("route"), "login");
  EXPECT_EQ(ui.State("loading"), "false");
  ui.Screenshot("login-error");

  // The fields keep their texts: fix the password and sign in.
  card.err = true;
  Click(card.x(), card.password());
  // Selects the old password so typing replaces it; the user name "admin" stays, as the second
  // Login's request shows.
  XKey("ctrl+a");
  XType("admin");
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  EXPECT_EQ(ui.State("user"), "admin");
  const auto logins = Calls(srv, "/zelmora.v1.AuthService/Login");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0]["request"], json({{"username", "admin"}, {"password", "wrong"}}));
  EXPECT_EQ(logins[1]["request"], json({{"username", "admin"}, {"password", "admin"}}));
  // The shell asks whether to show the wizard, then the dashboard loads.
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("repos") == "3"; }));
  const auto names = Names(srv);
  // Two Login calls come first, so the shell's ListMyOrgs is at index 2 and the dashboard's first
  // call at index 3.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[2], "ListMyOrgs");
  EXPECT_EQ(names[3], "GetSystemStatus");
  EXPECT_THAT(Events(ui), Contains("auth|login_ok|user=admin"));
  EXPECT_EQ(ui.Close(), 0);
}

// After a refused sign-in by Enter the password field still has the
// keyboard: the corrected password is typed on and sent with no click.
TEST(LoginScreen, AfterARefusedSignInThePasswordFieldKeepsTheKeyboard) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  LoginCard card;
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.username(), "username", "admin"));
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.password(), "password", "wrong"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, "/zelmora.v1.AuthService/Login").size() == 1; }));
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("loading") == "false"; }));
  // Focus is read from the screen, with no click sent, to show the keyboard stayed on the password
  // field.
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("focus") == "password"; }));
  // Five BackSpaces erase the five letters of "wrong"; the wait for length 0 confirms each one
  // landed.
  for (int i = 0; i < 5; ++i) XKey("BackSpace");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("password_len") == "0"; }));
  XType("admin");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("password_len") == "5"; }));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  const auto logins = Calls(srv, "/zelmora.v1.AuthService/Login");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1]["request"], json({{"username", "admin"}, {"password", "admin"}}));
  EXPECT_EQ(ui.Close(), 0);
}

TEST(LoginScreen, CreateAccountThenSignOutKeepsTheName) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  WindowSize(800, 500);
  // Card positions are computed for the 800x500 window set just above.
  LoginCard card{800, 500};
  ui.Screenshot("login-800x500");
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.username(), "username", "newbie"));
  ASSERT_TRUE(TypeIntoLogin(ui, card.x(), card.password(), "password", "pw"));
  Click(card.x(), card.createAccount());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  EXPECT_EQ(ui.State("user"), "newbie");
  const auto regs = Calls(srv, "/zelmora.v1.AuthService/Register");
  ASSERT_EQ(regs.size(), 1u);
  // Only the name and password were typed; the email is expected to be built from the name.
  EXPECT_EQ(regs[0]["request"],
            json({{"username", "newbie"}, {"email", "newbie@zelmora.local"}, {"password", "pw"}}));
  EXPECT_TRUE(Calls(srv, "/zelmora.v1.AuthService/Login").empty());

  // Sign out from the top bar: back on the card with the name, not the password.
  Click(683, 22);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "login"; }));
  EXPECT_EQ(ui.Screen("username_len"), "6");
  EXPECT_EQ(ui.Screen("password_len"), "0");
  // Rechecking after the window settles shows nothing routes back to the dashboard once sign-out
  // is done.
  Settle();
  EXPECT_EQ(ui.State("route"), "login");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
