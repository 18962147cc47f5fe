// One headless frame of the project list and of each project detail tab, with
// 20 and with 100,000 rows: lists and tables are virtualised and the card
// stacks stop at the bottom of the tab, so both should cost the same.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/projects/detail.h"
#include "ui/page/projects/projects.h"

namespace zelmora::ui {
namespace {

// Joins a prefix and a number, for example nth("rel-", 2) gives "rel-2".
std::string nth(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

void BM_Projects(benchmark::State& state) {
  page::Projects s;
  for (int i = 0; i < state.range(0); ++i)
    s.projects.push_back({nth("proj-", i), nth("Project ", i), nth("project-", i)});
  // Lets 5 frames settle, then times one frame per iteration.
  bench::Frames(state, s, 5);
}

// Fills every list of the detail in one loop, so each tab gets the same n rows as the others.
void fill(page::ProjectDetail& s, int n) {
  s.ProjectID = "proj-1";
  s.project = api::ProjectDetail{"proj-1",   "Platform", "The self-hosted developer platform",
                                 "platform", {},         false,
                                 "admin",    "scrum"};
  static const char* statuses[] = {"todo", "in_progress", "done", "backlog"};
  // Stage cycles through five values and status through four; for example, gate 7 gets "on_pr".
  static const char* stages[] = {"on_push", "on_pr", "pre_merge", "pre_release", "pre_deploy"};
  for (int i = 0; i < n; ++i) {
    s.project->Repos.push_back(nth("repo-", i));
    api::Task t;
    t.ID = nth("task-", i);
    // Numbers start at 0, the same as the index.
    t.Number = i;
    t.Title = nth("Task title ", i);
    t.Status = statuses[i % 4];
    t.Priority = i % 3 ? "medium" : "high";
    s.tasks.push_back(t);
    // Even members have no name, so rows both with and without a name are drawn.
    s.members.push_back({nth("user-", i), i % 2 ? nth("member", i) : "", "developer", "Developer"});
    s.releases.push_back({nth("rel-", i), nth("v1.", i), nth("Release ", i),
                          i % 2 ? "- one\n- two" : "", nth("v1.", i), i % 3 ? "draft" : "done"});
    s.environments.push_back({nth("env-", i),
                              nth("Environment ", i),
                              "",
                              i,
                              "main",
                              {"prod"},
                              "env/x",
                              i % 2 == 0,
                              "v1.0.0",
                              "deployed"});
    s.qaGates.push_back(
        {nth("qa-", i), stages[i % 5], "coverage", nth("Gate ", i), true, i % 2 == 0, 80});
    s.webhooks.push_back({nth("wh-", i),
                          nth("hook ", i),
                          nth("https://chat.example/hook/", i),
                          "slack",
                          {"git.push", "task.moved"},
                          i % 2 == 0,
                          "proj-1"});
    // One feedback entry in four (i % 4 == 0) carries the long message, which wraps in its column.
    s.feedbackEntries.push_back({nth("fb-", i), "proj-1", "ui", "dev",
                                 i % 4 ? nth("Feedback message ", i)
                                       : "A longer feedback message that wraps in its column "
                                         "when the window is narrow enough",
                                 "bug", "pending", "", "2026-12-16 00:00:00"});
  }
  s.gitflow =
      api::GitFlowInfo{"GitFlow", "main", "develop", "feature/", "bugfix/", "release/", "hotfix/"};
}

void BM_ProjectTab(benchmark::State& state) {
  page::ProjectDetail s;
  fill(s, static_cast<int>(state.range(0)));
  // Sets the tab before the settle frames, so the settled layout is that tab's; the label names
  // the tab in the report.
  s.SetTab(static_cast<int>(state.range(1)));
  state.SetLabel(page::projectTabName(static_cast<int>(state.range(1))));
  // Flex rows and learnt row heights settle before timing.
  bench::Frames(state, s, 8);
}

BENCHMARK(BM_Projects)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Makes 2 sizes times the 9 listed tabs, 18 runs.
BENCHMARK(BM_ProjectTab)
    ->ArgsProduct({{20, 100000}, {0, 1, 2, 3, 4, 5, 6, 8, 9}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

// Supplies main for this file's benchmarks.
BENCHMARK_MAIN();
