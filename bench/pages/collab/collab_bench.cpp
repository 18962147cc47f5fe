// One headless frame of the message history, the agent cards and the agent
// keys with 20 and with 100,000 entries: the lists are virtualised, so both
// should cost the same.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/collab/agents.h"
#include "ui/page/collab/messages.h"
#include "ui/page/collab/orgs.h"

namespace zelmora::ui {
namespace {

// Joins a prefix and a number, for example nth("m", 4) gives "m4".
std::string nth(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// Lays out 5 untimed frames before timing one frame per iteration, counted as one item each.
template <class Screen>
void frames(benchmark::State& state, Screen& screen) {
  // Row heights are measured once, then the frames are timed.
  bench::Frames(state, screen, 5);
  state.SetItemsProcessed(state.iterations());
}

void BM_MessageHistory(benchmark::State& state) {
  page::Messages s;
  // Every message goes to channel "c1", which is "general", the selected channel, so all of them
  // belong to the shown history.
  s.channels = {{"c1", "general", "team", "", 0}, {"c2", "random", "team", "", 0}};
  s.selectedCh = "general";
  // One message in three (i % 3 == 0) comes from the reviewer as an agent, and one in four (i % 4
  // == 0) carries the long wrapping text; message 0 is both.
  for (int i = 0; i < state.range(0); ++i)
    s.messages.push_back({nth("m", i), "c1", i % 3 ? "admin" : "reviewer", i % 3 ? "user" : "agent",
                          i % 4 ? nth("Message number ", i)
                                : "A longer message that wraps over more than one line of the "
                                  "history when the window is not very wide, as chat does. " +
                                      nth("#", i),
                          "10:00:00"});
  frames(state, s);
}

void BM_AgentCards(benchmark::State& state) {
  page::Agents s;
  // Agents alternate between online (odd i) and busy (even i), and all of them share the same two
  // capabilities.
  for (int i = 0; i < state.range(0); ++i)
    s.agents.push_back({nth("agent-", i),
                        nth("agent ", i),
                        "custom",
                        i % 2 ? "online" : "busy",
                        "",
                        "",
                        {"code", "review"},
                        "",
                        ""});
  frames(state, s);
}

void BM_AgentKeys(benchmark::State& state) {
  page::Agents s;
  // Tab 1 shows the key list instead of the cards; every fifth key is revoked and odd keys carry a
  // date.
  s.tab = 1;
  for (int i = 0; i < state.range(0); ++i)
    s.keys.push_back({nth("ak-", i), nth("agent-", i), nth("agent ", i), nth("SHA256:", i),
                      i % 5 ? "active" : "revoked", i % 2 ? "2030-01-01 10:00" : ""});
  frames(state, s);
}

void BM_Orgs(benchmark::State& state) {
  page::Orgs s;
  for (int i = 0; i < state.range(0); ++i)
    s.orgs.push_back({nth("org-", i), nth("Organisation ", i), nth("org-", i), "", ""});
  // "org-1" exists in every run, because even the smallest size has 20 organisations.
  s.selectedOrg = "org-1";
  frames(state, s);
}

BENCHMARK(BM_MessageHistory)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgentCards)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgentKeys)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Orgs)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

BENCHMARK_MAIN();
