#pragma once
// What the end-to-end tests of the users, backup and audit screens share: a
// signed-in client whose dashboard load is over, on one of those routes.
#include <string>
#include <thread>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {

class AdminPagesTest : public SignedInTest {
 protected:
  // Waits out the dashboard's load after the sign-in, forgets the calls so
  // far and goes to the route.
  void start(const std::string& route) {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=" + route).Body, "ok: navigated to " + route);
  }
  // A screenshot at the first size and one at the smallest.
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
};

}  // namespace zelmora::tests::e2e
