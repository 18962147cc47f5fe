// Latency of the running client's debug server, and whether serving 1,000
// requests a second slows its frames: a click command needs a frame to be
// answered, so its round trip measures the UI thread. Needs an X display.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/shell/offline_client.h"
#include "tests/e2e/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double p50, p99;
};

Figures measure(int port, const char* method, const char* path, int n) {
  httplib::Client c("127.0.0.1", port);
  c.set_keep_alive(true);
  std::vector<double> us;
  for (int i = 0; i < n; ++i) {
    const auto t = Clock::now();
    auto r = std::string(method) == "GET" ? c.Get(path) : c.Post(path);
    if (!r) continue;
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
  }
  std::sort(us.begin(), us.end());
  if (us.empty()) return {0, 0};
  return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

}  // namespace

int main() {
  using namespace zelmora::tests::e2e;
  UIProcess ui(zelmora::bench::OfflineClientArgs());
  if (!zelmora::bench::Started(ui)) return 1;
  const int port = ui.DebugPort();
  const Figures state = measure(port, "GET", "/state", 500);
  const Figures tree = measure(port, "GET", "/tree", 500);
  const Figures treeJson = measure(port, "GET", "/tree?format=json", 500);
  const Figures clickIdle = measure(port, "POST", "/cmd/click?target=sidebar:0", 200);
  std::printf("/state             p50 %7.0f us  p99 %7.0f us\n", state.p50, state.p99);
  std::printf("/tree              p50 %7.0f us  p99 %7.0f us\n", tree.p50, tree.p99);
  std::printf("/tree?format=json  p50 %7.0f us  p99 %7.0f us\n", treeJson.p50, treeJson.p99);
  std::printf("click (one frame)  p50 %7.0f us  p99 %7.0f us  idle\n", clickIdle.p50,
              clickIdle.p99);

  // 1,000 requests a second from four threads while clicks are timed.
  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::vector<std::thread> load;
  for (int t = 0; t < 4; ++t) {
    load.emplace_back([&] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      auto next = Clock::now();
      while (!stop) {
        c.Get(sent % 2 ? "/state" : "/tree");
        ++sent;
        next += std::chrono::microseconds(4000);
        std::this_thread::sleep_until(next);
      }
    });
  }
  const auto t0 = Clock::now();
  const Figures clickLoaded = measure(port, "POST", "/cmd/click?target=sidebar:0", 200);
  stop = true;
  for (auto& th : load) th.join();
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("click (one frame)  p50 %7.0f us  p99 %7.0f us  under %.0f requests/s\n",
              clickLoaded.p50, clickLoaded.p99, sent / secs);
  ui.Close();
  return 0;
}
