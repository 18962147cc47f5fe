// One headless frame of the vault's secret browser and of its audit tab with
// 20 and with 100,000 entries, and of the security page with as many SSH and
// runner keys.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/security/security.h"
#include "ui/page/security/vault.h"

namespace zelmora::ui {
namespace {

// Both vault benchmarks start from this fixed health value and only choose the tab.
page::Vault unsealedVault(int tab) {
  page::Vault v;
  v.health = api::VaultHealth{false, true, "1.4.2"};
  v.tab = tab;
  return v;
}

void BM_VaultSecretBrowserFrame(benchmark::State& state) {
  page::Vault v = unsealedVault(0);
  // Sets the prefix and the listed prefix to the same path, so the paths below are shown as the
  // current listing of "cicd/".
  v.secrets.prefix = v.secrets.listedPrefix = "cicd/";
  // One path in seven (i % 7 == 0) ends in "/" as a folder; for example, 0 gives "folder-0/" and 1
  // gives "deploy-key-1".
  for (int64_t i = 0; i < state.range(0); ++i)
    v.secrets.paths.push_back(i % 7 ? "deploy-key-" + std::to_string(i)
                                    : "folder-" + std::to_string(i) + "/");
  bench::Frames(state, v, 3);
}
BENCHMARK(BM_VaultSecretBrowserFrame)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_VaultAuditFrame(benchmark::State& state) {
  // Tab 3 is the audit tab; operations cycle through four values, and every fifth entry has its
  // flag false.
  page::Vault v = unsealedVault(3);
  const char* ops[] = {"read", "write", "list", "delete"};
  for (int64_t i = 0; i < state.range(0); ++i)
    v.audit.entries.push_back({"va-" + std::to_string(i), "root", ops[i % 4],
                               "cicd/app/key-" + std::to_string(i), i % 5 != 0, "",
                               "2026-12-15T10:11:12Z"});
  bench::Frames(state, v, 3);
}
BENCHMARK(BM_VaultAuditFrame)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SecurityFrame(benchmark::State& state) {
  page::Security s;
  // Both key lists get the same count, and every third runner key (i % 3 == 0) is revoked.
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string id = std::to_string(i);
    s.sshKeys.push_back({"k" + id, "key " + id, "SHA256:" + id});
    s.runnerKeys.push_back({"rk" + id, "run-" + id, "runner " + id, "SHA256:" + id,
                            i % 3 ? "active" : "revoked", "", ""});
  }
  // Lets 3 frames settle before timing one frame per iteration.
  bench::Frames(state, s, 3);
}
BENCHMARK(BM_SecurityFrame)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

// Supplies main for this file's benchmarks.
BENCHMARK_MAIN();
