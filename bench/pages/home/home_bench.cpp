// One headless frame of the dashboard and of the cluster screen, with 20 and
// with 100,000 runners (the dashboard lists every one) or nodes; and the time
// from the sign-in click to the dashboard's figures against the test server,
// through the real client and the shell's frame loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/pages/frame_driver.h"
#include "tests/testserver/sample.h"
#include "tests/testserver/server.h"
#include "ui/page/cluster/cluster.h"
#include "ui/page/home/dashboard.h"
#include "ui/shell/app.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui {
namespace {

template <class Screen>
void frames(benchmark::State& state, Screen& screen) {
  bench::Frames(state, screen, 3);
}

void BM_DashboardFrame(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  page::Dashboard d;
  d.Version = "v7.13.0";
  d.serverVersion = "v7.12.0";
  for (size_t i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    d.repos.push_back(
        {"repo-" + id, "repo " + id, i % 2 ? "" : "A repository", "", i % 3 == 0, "main"});
    d.runners.push_back({"runner-" + id, "runner " + id, i % 4 ? "idle" : "offline"});
  }
  for (int i = 0; i < 6; ++i)
    d.recentPipes.push_back(
        {"pl", "repo-1", "repo 1", "main", i % 2 ? "success" : "failed", "", "a1b2c3d4e5", "push"});
  d.repoCount = d.runnerCount = static_cast<int>(n);
  frames(state, d);
}
BENCHMARK(BM_DashboardFrame)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ClusterFrame(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  page::Cluster c;
  auto g = std::make_shared<api::ClusterGraph>();
  for (size_t i = 0; i < n; ++i) {
    api::ClusterNode node;
    node.ID = node.Name = "node-" + std::to_string(i);
    node.Address = "10.0.0.1:9000";
    node.Role = "runner";
    node.Status = i % 5 ? "healthy" : "suspected";
    node.HealthScore = i % 5 ? 0.95 : 0.4;
    node.SlotsTotal = 4;
    node.ActiveTasks = static_cast<int64_t>(i % 3);
    if (i % 2) node.Labels = {"gpu", "eu-west"};
    g->Nodes.push_back(std::move(node));
  }
  g->ClusterHealth = 0.9;
  c.graph = g;
  c.healthBtns = std::vector<toolkit::Clickable>(n);
  c.tab = static_cast<int>(state.range(1));
  auto m = std::make_shared<api::HealthMatrix>();
  m->NodeID = "node-0";
  m->MetricNames = {"cpu", "mem"};
  for (int i = 0; i < 25; ++i) m->Rows.push_back({"12:00:00", {0.5, 0.25}});
  c.matrix = m;
  frames(state, c);
}
BENCHMARK(BM_ClusterFrame)
    ->Args({20, 0})
    ->Args({100000, 0})
    ->Args({20, 1})
    ->ArgNames({"nodes", "tab"})
    ->Unit(benchmark::kMicrosecond);

// From the frame that sees the "Sign In" click to the first frame that has
// the dashboard's figures, all of them, and its load finished.
void BM_SignInToDashboardFigures(benchmark::State& state) {
  testserver::Server::Options opts;
  opts.Record = false;
  std::string err;
  auto srv = testserver::Server::Start(opts, &err);
  if (!srv) {
    state.SkipWithError(err.c_str());
    return;
  }
  srv->Seed([](testserver::Store& s) { testserver::SeedSample(s, true); });
  toolkit::Headless& hl = bench::SharedHeadless();
  auto app = NewApp(srv->Address(), true, 0);
  const auto frame = [&] {
    toolkit::Context& gtx = hl.BeginFrame();
    app->Frame(gtx);
    hl.EndFrame();
  };
  frame();
  long frameCount = 0;
  for (auto _ : state) {
    app->login.username.Text = "admin";
    app->login.password.Text = "admin";
    app->login.loginBtn.Click();
    for (;;) {
      frame();
      ++frameCount;
      const auto c = app->dashboard.Counts();
      if (app->route == RouteDashboard && !app->dashboard.loading && !app->dashboard.needLoad &&
          c.Repos == 3 && c.Tasks == 5)
        break;
      // The window's frame loop waits for the next event; a short nap
      // stands in for it.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.PauseTiming();
    app->topbar.LogoutHit = true;
    frame();
    toolkit::WaitAndApply();
    // Zeros again, so the next round waits for its own load.
    app->dashboard.repoCount = app->dashboard.taskCount = 0;
    state.ResumeTiming();
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frameCount), benchmark::Counter::kAvgIterations);
  toolkit::WaitAndApply();
}
BENCHMARK(BM_SignInToDashboardFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zelmora::ui

BENCHMARK_MAIN();
