// The sidebar in a window too short for its entries: the wheel over it
// reaches every entry, the footer never covers one, and a route changed from
// elsewhere shows its entry. In a window tall enough nothing moves.
#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

// Where the entries are in an 800 x 500 window: the list's first rows, and
// its last row once scrolled to the end (right above the footer).
constexpr int entryX = 100;
constexpr int dashboardY = 101;
constexpr int clusterY = 129;
constexpr int lastRowY = 456;  // Messages, scrolled to the end
constexpr int rowStep = 28;
constexpr int footerY = 480;

// The wheel as a person turns it, over the given point.
void Wheel(int x, int y, int notches, bool down) {
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
              "--repeat", std::to_string(notches), "--delay", "30", down ? "5" : "4"},
             10s);
}

bool OnRoute(UIProcess& ui, const std::string& route) {
  return ui.WaitFor([&] { return ui.State("route") == route; });
}

// Frames are handled in order: once this F5 is logged, everything sent
// before it has been handled too.
bool Settled(UIProcess& ui, const std::string& route) {
  const size_t before = Events(ui).size();
  XKey("F5");
  return ui.WaitFor([&] {
    const auto ev = Events(ui);
    for (size_t i = before; i < ev.size(); ++i)
      if (ev[i] == "keys|F5|reload " + route) return true;
    return false;
  });
}

class SidebarE2E : public SignedInTest {};

TEST_F(SidebarE2E, TheWheelReachesEveryEntryOfAShortWindow) {
  WindowSize(800, 500);
  // Down to the end: the last entry sits above the footer and takes a click.
  Wheel(entryX, 300, 12, true);
  XClick(entryX, lastRowY);
  ASSERT_TRUE(OnRoute(ui, "messages"));
  ui.Screenshot("sidebar-scrolled-800x500");
  XClick(entryX, lastRowY - rowStep);
  EXPECT_TRUE(OnRoute(ui, "agents"));

  // The footer covers no entry: a click on it opens nothing.
  XClick(60, footerY);
  ASSERT_TRUE(Settled(ui, "agents"));
  EXPECT_EQ(ui.State("route"), "agents");

  // Back up to the top.
  Wheel(entryX, 300, 12, false);
  XClick(entryX, dashboardY);
  EXPECT_TRUE(OnRoute(ui, "dashboard"));
  WindowSize(1280, 800);
}

TEST_F(SidebarE2E, ARouteChangedElsewhereShowsItsEntry) {
  WindowSize(800, 500);
  // An automation command: the list scrolls down to Messages, so the entry
  // above it is where a click finds it.
  ASSERT_EQ(ui.Post("/cmd/navigate?route=messages").Body, "ok: navigated to messages");
  XClick(entryX, lastRowY - rowStep);
  ASSERT_TRUE(OnRoute(ui, "agents"));
  // A shortcut: back to the top.
  XKey("ctrl+1");
  ASSERT_TRUE(OnRoute(ui, "dashboard"));
  XClick(entryX, clusterY);
  EXPECT_TRUE(OnRoute(ui, "cluster"));
  // A window made shorter keeps the active entry in view, at the bottom.
  WindowSize(1280, 800);
  ASSERT_EQ(ui.Post("/cmd/navigate?route=orgs").Body, "ok: navigated to orgs");
  WindowSize(800, 500);
  XClick(entryX, lastRowY - rowStep);
  EXPECT_TRUE(OnRoute(ui, "docs")) << "the entry above Organizations";
  WindowSize(1280, 800);
}

TEST_F(SidebarE2E, AListThatFitsDoesNotMove) {
  const auto sidebarOf = [](const std::string& shot, const std::string& out) {
    RunCommand({"/usr/bin/convert", shot, "-crop", "220x800+0+0", "+repage", out}, 20s);
    return out;
  };
  // The pointer over an entry, before and after the wheel: the same picture.
  RunCommand({"/usr/bin/xdotool", "mousemove", "100", "300"}, 10s);
  ASSERT_TRUE(Settled(ui, "dashboard"));
  const std::string before = sidebarOf(ui.Screenshot("sidebar-1280x800-before"),
                                       ScreenshotDir() + "/sidebar-before-crop.png");
  Wheel(entryX, 300, 5, true);
  ASSERT_TRUE(Settled(ui, "dashboard"));
  const std::string after = sidebarOf(ui.Screenshot("sidebar-scrolled-1280x800"),
                                      ScreenshotDir() + "/sidebar-after-crop.png");
  const RunResult diff =
      RunCommand({"/usr/bin/compare", "-metric", "AE", before, after, "null:"}, 20s);
  EXPECT_EQ(diff.Err, "0") << "pixels that moved";
  // Every entry is reachable as before.
  XClick(entryX, 681);
  EXPECT_TRUE(OnRoute(ui, "messages"));
}

}  // namespace
}  // namespace zelmora::tests::e2e
