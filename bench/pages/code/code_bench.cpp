// One headless frame of the repository list, the repository detail tabs and
// the CI/CD views, with 20 and with 100,000 entries: the lists are virtualised,
// so both should cost the same.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/code/pipelines.h"
#include "ui/page/code/repo_detail.h"
#include "ui/page/code/repos.h"

namespace zelmora::ui {
namespace {

// Lets 5 untimed frames settle, then times one frame per iteration and reports each frame as one
// item.
template <class Screen>
void frames(benchmark::State& state, Screen& screen) {
  // Flex rows and row heights settle, long logs wrap, before timing.
  bench::Frames(state, screen, 5);
  state.SetItemsProcessed(state.iterations());
}

std::string nth(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// Every third repository (i % 3 == 0) has an empty description, and every fourth (i % 4 == 0) has
// the flag set, so row contents vary.
void BM_Repos(benchmark::State& state) {
  page::Repos s;
  for (int i = 0; i < state.range(0); ++i)
    s.repos.push_back({nth("repo-", i), nth("repository ", i), i % 3 ? "A description" : "", "u",
                       i % 4 == 0, "main", i});
  frames(state, s);
}

void BM_RepoDetail(benchmark::State& state) {
  page::RepoDetail s;
  s.Load("repo-1");
  s.needLoad = false;
  s.Repo = api::Repo{"repo-1", "server", "The platform server", "u", true, "main", 10};
  // range(1) picks the tab, from 0 to 3, and range(0) sets how many entries every list gets.
  s.activeTab = static_cast<int>(state.range(1));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    // Entries with i % 5 == 0 are "tree" and the rest are "blob"; size is i * 100, so entry 3 has
    // size 300.
    s.tree.push_back({nth("file-", i), i % 5 ? "blob" : "tree", i * 100, ""});
    // The first branch is "main" and the others are "feature/1", "feature/2", and so on.
    s.branches.push_back(i ? nth("feature/", i) : "main");
    s.commits.push_back(
        {nth("a1b2c3d4e5", i), nth("Commit message ", i), "dev", "", api::ZeroTime});
    s.prs.push_back({nth("pr-", i), i, nth("Pull request ", i), "", i % 2 ? "open" : "merged",
                     "feature", "main", "u"});
  }
  // The merge and close button lists are grown to the pull-request count only after the list is
  // full, so there is one pair of buttons per row.
  s.prMergeBtns.Grow(s.prs.size());
  s.prCloseBtns.Grow(s.prs.size());
  frames(state, s);
}

// Status cycles through four values; for example, i = 5 gives statuses[1], "failed".
api::Pipeline pipeline(int i) {
  static const char* statuses[] = {"success", "failed", "running", "pending"};
  return {nth("pl-0000000000-", i), "repo-1", "server",       "main",
          statuses[i % 4],          "",       "a1b2c3d4e5f6", "push"};
}

void BM_PipelineList(benchmark::State& state) {
  page::Pipelines s;
  for (int i = 0; i < state.range(0); ++i) s.pipes.push_back(pipeline(i));
  s.runners = {{"r1", "runner-alpha", "idle"}, {"r2", "runner-beta", "busy"}};
  frames(state, s);
}

// Reserves n entries up front; status cycles idle, busy, offline, so runner 4 is "busy".
std::vector<api::Runner> runners(int n) {
  static const char* statuses[] = {"idle", "busy", "offline"};
  std::vector<api::Runner> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back({nth("r-", i), nth("runner-", i), statuses[i % 3]});
  return out;
}

// The list view with n runners: the chip row lays out only what fits on its
// line, so 100,000 runners cost what 2 do.
void BM_RunnerChips(benchmark::State& state) {
  page::Pipelines s;
  for (int i = 0; i < 20; ++i) s.pipes.push_back(pipeline(i));
  // Keeps the pipeline list fixed at 20, so that only the runner count changes between the two
  // runs.
  s.runners = runners(static_cast<int>(state.range(0)));
  frames(state, s);
}

// The process's private (anonymous) memory in MB.
double privateMB() {
  // Reads the Linux per-process rollup of memory mappings; if the file cannot be opened, or has no
  // "Anonymous:" key, kb stays 0 and the function returns 0.
  std::ifstream f("/proc/self/smaps_rollup");
  std::string key;
  long kb = 0;
  // Reads one whitespace-separated token at a time as a key; on "Anonymous:" it reads the next
  // number, given in kB.
  while (f >> key) {
    if (key == "Anonymous:") {
      f >> kb;
      break;
    }
    // Skips the rest of a non-matching line, up to 1024 characters, so the next read starts at a
    // key.
    f.ignore(1 << 10, '\n');
  }
  // Converts kB to MB, for example 51200 kB gives 50.0.
  return static_cast<double>(kb) / 1024;
}

// Private memory with 2 runners, with 100,000, and with 2 again: what the
// flood grew must go again with it.
void BM_RunnerMemory(benchmark::State& state) {
  const theme::Theme th = theme::New();
  toolkit::Headless& hl = bench::SharedHeadless();
  page::Pipelines s;
  for (int i = 0; i < 20; ++i) s.pipes.push_back(pipeline(i));
  // Has no settle-or-time split of its own: each phase lays out 10 frames so that whatever the
  // runner list allocates has been built before memory is read.
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      toolkit::Context& gtx = hl.BeginFrame();
      s.Layout(gtx, th);
      hl.EndFrame();
    }
  };
  double before = 0, flood = 0, after = 0;
  for (auto _ : state) {
    s.runners = runners(2);
    frames(10);
    before = privateMB();
    s.runners = runners(100000);
    frames(10);
    flood = privateMB();
    s.runners = runners(2);
    frames(10);
    after = privateMB();
  }
  // The counters hold the last iteration's readings; with Iterations(1) that is the only pass.
  state.counters["before_MB"] = before;
  state.counters["flood_MB"] = flood;
  state.counters["after_MB"] = after;
  // A value near zero means the memory the 100,000 runners took was released once the list went
  // back to 2.
  state.counters["after_minus_before_MB"] = after - before;
}

void BM_PipelineDetail(benchmark::State& state) {
  page::Pipelines s;
  s.showDetail = true;
  // Sets detail with an empty job list first, because the loop below appends through detail-> and
  // needs the value to be present.
  s.detail = api::PipelineDetail{"pl-1", "repo-1",  "server", "main", "a1b2c3d4",
                                 "",     "running", "push",   {}};
  for (int i = 0; i < state.range(0); ++i)
    s.detail->Jobs.push_back({nth("job-", i), nth("job ", i), i % 2 ? "passed" : "pending"});
  frames(state, s);
}

void BM_JobLog(benchmark::State& state) {
  page::Pipelines s;
  s.showLogs = true;
  s.logJobName = "build";
  s.logLoading = true;
  s.logContent.Set("Connecting...\n");
  // Lines of differing lengths, some long enough to wrap.
  for (int i = 0; i < state.range(0); ++i)
    s.logContent.Append(nth("step ", i) + std::string(static_cast<size_t>(i % 7) * 40, 'x') + "\n");
  frames(state, s);
}

BENCHMARK(BM_Repos)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// The product gives 3 sizes times 4 tabs, 12 runs, named by n and tab.
BENCHMARK(BM_RepoDetail)
    ->ArgsProduct({{20, 1000, 100000}, {0, 1, 2, 3}})
    ->ArgNames({"n", "tab"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PipelineList)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunnerChips)->Arg(2)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Runs exactly one iteration, since one pass already goes through all three phases and the result
// is read from the counters.
BENCHMARK(BM_RunnerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineDetail)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JobLog)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

// Supplies main for this file's benchmarks.
BENCHMARK_MAIN();
