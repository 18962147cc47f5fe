// CPU cost of one frame of the shell, laid out headless.
#include <benchmark/benchmark.h>

#include "ui/debug/store.h"
#include "ui/debug/testing.h"
#include "ui/shell/app.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/window.h"

namespace {

using namespace zelmora::ui;

// Builds an App that looks signed in without a server: its client factory always fails with "no
// client", and the user, top bar name and route are set directly on the app.
std::unique_ptr<App> signedInApp() {
  auto app = NewApp("localhost:9000", false, 0, [](const std::string&, bool) {
    return zelmora::ui::util::Result<std::shared_ptr<api::Client>>{nullptr, "no client"};
  });
  app->user = api::User{"u", 1, "alice", "", {}};
  app->topbar.Username = "alice";
  app->route = RouteRepos;
  return app;
}

void BM_ShellFrameWithDialog(benchmark::State& state) {
  toolkit::Headless hl(1280, 800);
  auto app = signedInApp();
  // The project dialog is opened before the warm-up, so every timed frame lays out the shell with
  // this modal on top.
  app->modal.Open(ModalProject);
  // Three untimed frames first, so work done only on the first frames stays out of the timing.
  for (int i = 0; i < 3; ++i) {
    auto& gtx = hl.BeginFrame();
    app->Frame(gtx);
    hl.EndFrame();
  }
  for (auto _ : state) {
    auto& gtx = hl.BeginFrame();
    app->Frame(gtx);
    hl.EndFrame();
  }
}
BENCHMARK(BM_ShellFrameWithDialog)->Unit(benchmark::kMicrosecond);

// A frame at rest on the dashboard, with the debug server's stores off and on:
// what publishing costs a frame while nobody asks.
void BM_ShellFrameAtRest(benchmark::State& state) {
  // The debug stores are reset before and after the run, so the run with argument 1 cannot leave
  // them enabled for the run with 0; only argument 1 calls Enable.
  debug::ResetForTest();
  if (state.range(0)) debug::Enable();
  toolkit::Headless hl(1280, 800);
  auto app = signedInApp();
  app->route = RouteDashboard;
  const auto frame = [&] {
    auto& gtx = hl.BeginFrame();
    app->Frame(gtx);
    hl.EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();
  for (auto _ : state) frame();
  debug::ResetForTest();
}
BENCHMARK(BM_ShellFrameAtRest)->ArgName("debug")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VirtualList(benchmark::State& state) {
  toolkit::Headless hl(1280, 800);
  // The argument is the row count: 20 against 100,000 shows what a long list costs a frame.
  const int rows = static_cast<int>(state.range(0));
  const auto frame = [&] {
    hl.BeginFrame();
    toolkit::List("##rows", rows, toolkit::Dp(28), ImVec2(0, 0),
                  [](int i) { toolkit::Label("row " + std::to_string(i), toolkit::TextStyle{}); });
    hl.EndFrame();
  };
  // One untimed frame before timing starts.
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_VirtualList)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
