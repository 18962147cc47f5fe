// A window at rest hands nothing to GL: frames are counted by the X server's
// damage reports on the client's window, so what is counted is what reached
// the screen, whatever the client believes it drew.
#include <gtest/gtest.h>

#include "tests/e2e/screen_probe.h"
#include "tests/e2e/x_window.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

// Frames the window shows over a few seconds in which nobody touches it.
long framesAtRest(XWatch& x, std::chrono::milliseconds span = 3s) {
  const long before = x.Frames();
  std::this_thread::sleep_for(span);
  return x.Frames() - before;
}

void pointerTo(int x, int y) {
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)}, 10s);
}

class Rest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok()) << "no X display with the DAMAGE extension";
    ASSERT_TRUE(srv.Ready());
    ui.emplace(ClientArgs(srv));
    ASSERT_TRUE(ui->Ready());
    const unsigned long w = x.WaitMapped("Zelmora", 10s);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.Watch(w));
  }

  XWatch x;
  TestServerProcess srv;
  std::optional<UIProcess> ui;
};

TEST_F(Rest, KeyboardSignInEndsAtRestOnTheDashboard) {
  pointerTo(5, 5);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(framesAtRest(x), 0) << "sign-in screen";

  // The road a person takes: click, type, click, type, Enter.
  LoginCard card;
  ASSERT_TRUE(TypeIntoLogin(*ui, card.x(), card.username(), "username", "admin"));
  ASSERT_TRUE(TypeIntoLogin(*ui, card.x(), card.password(), "password", "admin"));
  XKey("Return");
  ASSERT_TRUE(ui->WaitFor([&] { return ui->State("route") == "dashboard"; }));
  ASSERT_TRUE(ui->WaitFor([&] { return ui->Screen("repos") != "" && ui->Screen("repos") != "0"; }));
  EXPECT_TRUE(ui->WaitFor([&] { return x.Frames() > 0; }));
  // The pointer leaves the window's controls; the loads have landed.
  pointerTo(1270, 790);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(framesAtRest(x), 0) << "dashboard after a keyboard sign-in";

  // A screen the automation command reaches stays at rest as well.
  ASSERT_EQ(ui->Post("/cmd/navigate?route=cluster").Body, "ok: navigated to cluster");
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(framesAtRest(x), 0) << "cluster";
}

TEST_F(Rest, OnlyExposureResizeAndFocusForceAFrame) {
  // A new size draws the screen anew, then it rests again.
  long before = x.Frames();
  WindowSize(1000, 700);
  EXPECT_GT(x.Frames() - before, 0);
  EXPECT_EQ(framesAtRest(x, 2s), 0) << "after the resize";

  // The pointer entering and leaving over an empty part of the sign-in
  // screen changes nothing drawn.
  before = x.Frames();
  for (int i = 0; i < 3; ++i) {
    pointerTo(1270, 790);
    std::this_thread::sleep_for(300ms);
    pointerTo(50, 650);
    std::this_thread::sleep_for(300ms);
  }
  pointerTo(1270, 790);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(x.Frames() - before, 0) << "pointer crossings";
  WindowSize(1280, 800);
}

TEST_F(Rest, TheOfflineLightAndAScrolledSidebarRest) {
  ASSERT_EQ(ui->Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
  WindowSize(800, 500);
  // The light turns offline at the reload after the server's loss; the line
  // in the sidebar is drawn in the danger colour from then on.
  srv.Kill();
  XKey("F5");
  ASSERT_TRUE(ui->WaitFor(
      [&] {
        return FindColour(ui->Screenshot("rest-offline"), "#F85149", Box{236, 8, 24, 20})
            .has_value();
      },
      15s));
  // Scrolled to the end of the entries, the pointer off the window's controls.
  RunCommand({"/usr/bin/xdotool", "mousemove", "100", "300", "click", "--repeat", "12", "--delay",
              "30", "5"},
             10s);
  pointerTo(790, 490);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(framesAtRest(x), 0) << "offline, sidebar scrolled";
  WindowSize(1280, 800);
}

}  // namespace
}  // namespace zelmora::tests::e2e
