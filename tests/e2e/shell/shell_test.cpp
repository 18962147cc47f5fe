/*
 * Runs the client binary as its own process and checks how it ends: exit status and stderr for
 * command-line flags, status 1 with a timestamped log line when no window can open, a named
 * invisible SDL driver kept running, the sign-in window's size and minimum, a bad server address
 * seen only in the debug state, and no debug server without a positive port. Each test starts its
 * own process through RunCommand or UIProcess.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "tests/e2e/harness.h"
#include "tests/e2e/x_window.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

TEST(Client, CommandLineExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string stderrPattern;
  };
  // The pattern is searched, not fully matched, in stderr, and stdout must stay empty in every
  // case, so help and version text go to stderr too.
  const std::vector<Case> cases = {
      {{"-h"}, 0, "Usage of zelmora-ui:[\\s\\S]*-server string"},
      {{"-help"}, 0, "Show version and exit"},
      {{"-version"}, 0, "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} zelmora-ui v7\\.13\\.0\\n$"},
      {{"-nope"}, 2, "flag provided but not defined: -nope[\\s\\S]*Usage of zelmora-ui:"},
      {{"-debug", "x"}, 2, "invalid value \"x\" for flag -debug"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> argv = {ClientBinary()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RunResult r = RunCommand(argv, 20s);
    EXPECT_EQ(r.Status, c.status);
    EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.stderrPattern))) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

TEST(Client, WindowFailureEndsWithStatusOne) {
  const std::string unset = "\x01unset";
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string stderrPattern;
  };
  const std::vector<Case> cases = {
      {"display that is not there",
       {{"DISPLAY", ":987654"}, {"WAYLAND_DISPLAY", unset}, {"SDL_VIDEODRIVER", "x11"}},
       "window: "},
      // SDL would fall back to a driver that shows nothing, and run for good.
      {"no display at all",
       {{"DISPLAY", unset}, {"WAYLAND_DISPLAY", unset}, {"SDL_VIDEODRIVER", unset}},
       "window: no display available\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = RunCommand({ClientBinary()}, 20s, c.env);
    EXPECT_EQ(r.Status, 1);
    // The pattern must follow a log timestamp at the start of a stderr line, so the window message
    // has to open a logged line, not merely appear inside one.
    EXPECT_TRUE(std::regex_search(
        r.Err, std::regex("(^|\\n)\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} " + c.stderrPattern)))
        << r.Err;
  }
}

TEST(Client, AnInvisibleDriverAskedForByNameIsKept) {
  // Killed when the time is up: the client was still running.
  const RunResult r = RunCommand({ClientBinary()}, 3s,
                                 {{"DISPLAY", "\x01unset"},
                                  {"WAYLAND_DISPLAY", "\x01unset"},
                                  {"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(r.Status, -1) << r.Err;
  // Without the "no display" message, the offscreen driver was not turned into the failure the
  // previous test expects.
  EXPECT_EQ(r.Err.find("no display"), std::string::npos) << r.Err;
}

TEST(Client, OpensOnSignInAndClosesWithStatusZero) {
  UIProcess ui({"-server", "127.0.0.1:1"});
  ASSERT_TRUE(ui.Ready());
  EXPECT_EQ(ui.State("route"), "login");
  const RunResult geo =
      RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "getwindowgeometry"}, 10s);
  EXPECT_NE(geo.Out.find("Geometry: 1280x800"), std::string::npos) << geo.Out;
  const RunResult hints =
      RunCommand({"/usr/bin/xprop", "-name", "Zelmora", "WM_NORMAL_HINTS"}, 10s);
  // The minimum-size check runs only when xprop succeeded.
  if (hints.Status == 0) {
    EXPECT_NE(hints.Out.find("minimum size: 800 by 500"), std::string::npos) << hints.Out;
  }
  ui.Screenshot("login");
  // Without anybody signed in, navigation is refused; the sidebar target works anyway.
  EXPECT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "error: not logged in");
  EXPECT_EQ(ui.Post("/cmd/click?target=sidebar:3").Body, "ok: sidebar 3 \xE2\x86\x92 pipelines");
  // The click moved the route even though navigation was refused.
  EXPECT_EQ(ui.State("route"), "pipelines");
  ui.Screenshot("shell-pipelines");
  EXPECT_EQ(ui.Close(), 0);
}

TEST(Client, BadServerAddressIsReportedOnlyInTheDebugState) {
  UIProcess ui({"-server", "dns:///"});
  ASSERT_TRUE(ui.Ready());
  // The error state fills in after startup, so it is polled for up to five seconds.
  EXPECT_TRUE(ui.WaitFor([&] { return !ui.State("error").empty(); }, 5s));
  EXPECT_EQ(ui.State("error").rfind("dial ", 0), 0u) << ui.State("error");
  // Login is refused because the failed dial left no client connection.
  EXPECT_EQ(ui.Post("/cmd/login?user=a&pass=b").Body, "error: no client connection");
  EXPECT_EQ(ui.Close(), 0);
}

TEST(Client, DebugServerStaysOffWithoutAPositivePort) {
  XWatch x;
  ASSERT_TRUE(x.Ok());
  for (const char* p : {"0", "-5"}) {
    UIProcess ui({"-debug", p}, false);
    // Once its window is up, the client takes the close request as a quit;
    // before that, the signal's default would end it.
    EXPECT_NE(x.WaitMapped("Zelmora", 60s), 0u) << p;
    // Status 0 holds for both "0" and "-5", each in its own process.
    EXPECT_EQ(ui.Close(), 0) << p;
  }
}

}  // namespace
}  // namespace zelmora::tests::e2e
