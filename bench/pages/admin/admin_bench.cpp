// One headless frame of the user list and of the audit log with 20 and with
// 100,000 entries: both lists are virtualised, so both should cost the same.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/admin/admin.h"
#include "ui/page/admin/audit.h"

namespace zelmora::ui {
namespace {

// Joins a prefix and a number, for example nth("user-", 7) gives "user-7".
std::string nth(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// Fills range(0) users; every third one (i = 0, 3, 6, and so on) also gets the "admin" role, so
// the rows differ in how many role chips they show.
void BM_UserList(benchmark::State& state) {
  page::Admin s;
  for (int i = 0; i < state.range(0); ++i) {
    std::vector<std::string> roles = {"developer"};
    if (i % 3 == 0) roles.push_back("admin");
    s.users.push_back({nth("user-", i), i, nth("user", i), nth("user", i) + "@example.com", roles});
  }
  s.modules = {{"registry", "Container registry", true, true, "running"},
               {"mail", "Outgoing mail", false, false, "stopped"}};
  s.modulesLoaded = true;
  // Lays out 5 untimed frames, then times one frame per iteration; the item count therefore reads
  // as frames per second.
  bench::Frames(state, s, 5);
  state.SetItemsProcessed(state.iterations());
}

void BM_AuditLog(benchmark::State& state) {
  // Entry i takes action i % 5. Odd entries get a name, and one in four (i % 4 == 0) gets a
  // 90-character detail, so row heights vary.
  static const char* actions[] = {"login", "create", "delete", "update", "repo.push"};
  page::Audit s;
  for (int i = 0; i < state.range(0); ++i)
    s.entries.push_back({nth("audit-", i), "admin", actions[i % 5], "repo", nth("repo-", i),
                         i % 2 ? nth("name-", i) : "", i % 4 ? "via ui" : std::string(90, 'd'),
                         "2026-12-16 00:54:29"});
  bench::Frames(state, s, 5);
  state.SetItemsProcessed(state.iterations());
}

// Running both the 20 and the 100,000 size shows whether the frame cost grows with the list.
BENCHMARK(BM_UserList)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AuditLog)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

BENCHMARK_MAIN();
