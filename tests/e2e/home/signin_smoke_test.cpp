/*
 * Signs in through the client's automation commands, first with a wrong password and then a right
 * one, and checks the dashboard route, the user and that the server's first recorded call is
 * Login.
 */
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace zelmora::tests::e2e {
namespace {

TEST(SignIn, AutomationSignInReachesTheDashboard) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  // rfind from position 0 can match only at the start, so this checks that the reply begins with
  // the error prefix.
  EXPECT_EQ(ui.Post("/cmd/login?user=admin&pass=wrong").Body.rfind("error: rpc error: code = ", 0),
            0u);
  EXPECT_EQ(ui.Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
  EXPECT_TRUE(ui.WaitFor([&] { return ui.State("route") == "dashboard"; }));
  EXPECT_EQ(ui.State("user"), "admin");
  const auto methods = srv.Methods();
  ASSERT_GE(methods.size(), 2u);
  EXPECT_EQ(methods[0], "/zelmora.v1.AuthService/Login");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
