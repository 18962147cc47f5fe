#include <gtest/gtest.h>

#include "ui/toolkit/frame.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

constexpr size_t mb = size_t{1} << 20;

// A frame of n small rectangles, drawn straight into the window or inside a
// recorded group, whose draw channels hold them until it ends.
void frame(Headless& hl, int n, bool behind) {
  hl.BeginFrame();
  const auto rects = [n] {
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i % 100);
      FillRect(Rect{ImVec2(x, 10), ImVec2(x + 1, 11)}, White);
    }
    Space(ImVec2(100, 20));
  };
  if (behind)
    Behind(rects, [](const Rect& r) { FillRect(r, White); });
  else
    rects();
  hl.EndFrame();
}

// Buffers a large frame grew stay while frames stay large and go once a
// small frame follows.
TEST(DrawBuffers, ShrinkOnceFramesAreSmallAgain) {
  for (const bool behind : {false, true}) {
    Headless hl(800, 600);
    frame(hl, 10, behind);
    const size_t small = DrawBufferBytes();
    EXPECT_LT(small, mb) << behind;
    frame(hl, 500000, behind);
    frame(hl, 500000, behind);
    EXPECT_GT(DrawBufferBytes(), 40 * mb) << behind;
    frame(hl, 10, behind);
    EXPECT_LT(DrawBufferBytes(), small + mb) << behind;
    // And the next large frame gets what it needs again.
    frame(hl, 500000, behind);
    EXPECT_GT(DrawBufferBytes(), 40 * mb) << behind;
  }
}

}  // namespace
}  // namespace zelmora::ui::toolkit
