// The press ripple on the real window: a card pressed with the pointer
// ripples where it was pressed while frames reach the screen, then the
// window rests; the press is taken off the card before its release, so the
// card ends as it began and nothing opens. Pixels are read from the X server
// as frames arrive (a screenshot tool starts too slowly for a 0.3 s ripple).
#include <gtest/gtest.h>

#include "tests/e2e/screen_probe.h"
#include "tests/e2e/x_window.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t cardFill = 0x161B22;

struct Point {
  int x = 0, y = 0;
};

void xdo(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  RunCommand(args, 10s);
}

// The first card of the list: the first run of rows with a stretch of the
// cards' fill right of the sidebar, and the columns it spans there.
std::optional<Box> firstCard(const XImageData& img) {
  const auto filled = [&](int y, int* from, int* to) {
    int n = 0;
    for (int x = 240; x < img.W - 20; ++x)
      if (img.At(x, y) == cardFill) {
        if (!n++) *from = x;
        *to = x;
      }
    return n > 100;
  };
  int top = -1, left = 0, right = 0;
  for (int y = 60; y < img.H; ++y) {
    int from = 0, to = 0;
    if (filled(y, &from, &to)) {
      if (top < 0) top = y, left = from, right = to;
    } else if (top >= 0) {
      return Box{left, top, right - left + 1, y - top};
    }
  }
  return std::nullopt;
}

class RippleE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok()) << "no X display with the DAMAGE extension";
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
    const unsigned long w = x.WaitMapped("Zelmora", 10s);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.Watch(w));
  }
  // Waits until the window has shown no new frame for the span.
  bool quiet(std::chrono::milliseconds span = 600ms, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    long last = x.Frames();
    auto since = Clock::now();
    while (Clock::now() < end) {
      std::this_thread::sleep_for(20ms);
      const long f = x.Frames();
      if (f != last) last = f, since = Clock::now();
      if (Clock::now() - since >= span) return true;
    }
    return false;
  }
  // Where the window stands on the screen.
  Point origin() {
    const RunResult r =
        RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "getwindowgeometry"}, 10s);
    Point o;
    const size_t at = r.Out.find("Position: ");
    if (at != std::string::npos) std::sscanf(r.Out.c_str() + at, "Position: %d,%d", &o.x, &o.y);
    return o;
  }
  void pointer(int wx, int wy) {
    const Point o = origin();
    xdo({"mousemove", std::to_string(o.x + wx), std::to_string(o.y + wy)});
  }

  // Presses the first card, takes the pointer off it while pressed and lets
  // go there; checks the ripple and the rest, and saves the frame half-way.
  void pressOffAndRelease(const std::string& shot) {
    ASSERT_TRUE(quiet());
    const auto card = firstCard(x.Grab());
    ASSERT_TRUE(card);
    const int px = card->X + 60, py = card->CY();
    // Away: the middle of the top bar, where nothing answers the pointer.
    const int ax = card->CX(), ay = 20;
    pointer(ax, ay);
    ASSERT_TRUE(quiet());
    const XImageData rest = x.Grab();
    pointer(px, py);
    ASSERT_TRUE(quiet());

    // The frames of the press as they reach the screen, until it rests.
    long seenFrames = x.Frames();
    xdo({"mousedown", "1"});
    std::vector<XImageData> frames;
    auto since = Clock::now();
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end && Clock::now() - since < 600ms) {
      std::this_thread::sleep_for(2ms);
      const long f = x.Frames();
      if (f == seenFrames) continue;
      seenFrames = f;
      since = Clock::now();
      frames.push_back(x.Grab());
    }
    const XImageData pressed = x.Grab();
    // Rippling: frames differ from the pressed card at rest under the press.
    std::vector<size_t> rippled;
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i].W == pressed.W && frames[i].At(px, py) != pressed.At(px, py))
        rippled.push_back(i);
    ASSERT_FALSE(rippled.empty()) << frames.size() << " frames, none rippled";
    EXPECT_TRUE(frames[rippled[rippled.size() / 2]].SavePNG(ScreenshotDir() + "/" + shot + ".png"));
    // Held at rest: nothing more is drawn.
    const long held = x.Frames();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(x.Frames(), held) << "frames while the press rests";

    pointer(ax, ay);
    xdo({"mouseup", "1"});
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(x.Grab() == rest) << "the card ends as it began";
    EXPECT_EQ(ui.State("route"), "repos");
    const long after = x.Frames();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(x.Frames(), after) << "frames at rest after the ripple";
  }

  XWatch x;
};

TEST_F(RippleE2E, APressedCardRipplesThenTheWindowRests) {
  ASSERT_NO_FATAL_FAILURE(pressOffAndRelease("ripple-mid"));
  WindowSize(800, 500);
  ASSERT_NO_FATAL_FAILURE(pressOffAndRelease("ripple-mid-800x500"));
  WindowSize(1280, 800);
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
