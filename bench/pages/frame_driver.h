#pragma once
// One headless window for every benchmark of a program, and the loop that
// times one screen's frames in it once its layout has settled.
#include <benchmark/benchmark.h>

#include "ui/theme/theme.h"
#include "ui/toolkit/window.h"

namespace zelmora::bench {

inline ui::toolkit::Headless& SharedHeadless() {
  static ui::toolkit::Headless hl(1280, 800);
  return hl;
}

// Lays out settleFrames untimed frames, then one timed frame an iteration.
template <class Screen>
void Frames(benchmark::State& state, Screen& screen, int settleFrames) {
  const ui::theme::Theme th = ui::theme::New();
  ui::toolkit::Headless& hl = SharedHeadless();
  const auto frame = [&] {
    ui::toolkit::Context& gtx = hl.BeginFrame();
    screen.Layout(gtx, th);
    hl.EndFrame();
  };
  for (int i = 0; i < settleFrames; ++i) frame();
  for (auto _ : state) frame();
}

}  // namespace zelmora::bench
