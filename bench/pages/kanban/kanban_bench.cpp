// One headless frame of the kanban board with 20 and with 100,000 tasks,
// idle and while a card is dragged across the columns by the pointer; 1,000
// tasks already fill every column, so from there on the frame must stay flat.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/kanban/kanban.h"

namespace zelmora::ui {
namespace {

constexpr const char* statuses[] = {"backlog", "todo", "in_progress", "review", "done", "blocked"};
constexpr const char* priorities[] = {"low", "medium", "high", "critical"};

void fill(page::Kanban& k, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    api::Task t;
    t.ID = "task-" + std::to_string(i);
    t.Number = static_cast<int64_t>(i + 1);
    t.Title = i % 3
                  ? "Short title " + std::to_string(i)
                  : "A longer title that wraps onto a second line of the card " + std::to_string(i);
    t.Status = statuses[i % 6];
    t.Priority = priorities[i % 4];
    t.Type = i % 5 ? "feature" : "bug";
    if (i % 2) t.Labels = {"backend", "ui"};
    if (i % 4 == 0) t.AssigneeID = "user-" + std::to_string(i % 9);
    k.allTasks.push_back(std::move(t));
  }
  k.columns = page::assignColumns(k.allTasks);
}

void BM_KanbanFrame(benchmark::State& state) {
  page::Kanban k;
  fill(k, static_cast<size_t>(state.range(0)));
  const bool drag = state.range(1) != 0;
  const ui::theme::Theme th = ui::theme::New();
  toolkit::Headless& hl = bench::SharedHeadless();
  const auto frame = [&] {
    toolkit::Context& gtx = hl.BeginFrame();
    k.Layout(gtx, th);
    hl.EndFrame();
  };
  // The first card of To Do, in a 1280 x 800 window.
  const float colW = (1280 - 48 - 4 * 12) / 5.0f;
  const ImVec2 at(24 + colW + 12 + colW / 2, 24 + 24 + 12 + 32 + 4 + 20);
  hl.MoveMouse(at.x, at.y);
  for (int i = 0; i < 3; ++i) frame();
  if (drag) {
    hl.MouseButton(true);
    frame();
    hl.MoveMouse(at.x + 40, at.y);
    frame();
    if (!k.drag.moving) state.SkipWithError("the drag did not start");
  }
  int step = 0;
  for (auto _ : state) {
    if (drag) {
      // To and fro over three columns, a new position every frame.
      ++step;
      hl.MoveMouse(at.x + static_cast<float>((step % 40) - 20) * colW / 10, at.y + step % 7);
    }
    frame();
  }
  hl.MouseButton(false);
  frame();
  hl.MoveMouse(-1000, -1000);
  frame();
}
BENCHMARK(BM_KanbanFrame)
    ->Args({20, 0})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({20, 1})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->ArgNames({"tasks", "drag"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

BENCHMARK_MAIN();
