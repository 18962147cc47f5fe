// Latency of the running client's debug server, and whether serving 1,000
// detail requests a second slows its frames: a click command needs a frame
// to be answered, so its round trip measures the UI thread. Needs an X
// display.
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
  // The published records are answered at once; the detail form waits for
  // a frame built for it, as a click does.
  for (const char* path : {"/state", "/tree", "/tree?format=json", "/state?detail=1",
                           "/tree?detail=1", "/tree?format=json&detail=1"}) {
    const Figures f = measure(port, "GET", path, 500);
    std::printf("%-27s p50 %7.0f us  p99 %7.0f us\n", path, f.p50, f.p99);
  }
  const Figures clickIdle = measure(port, "POST", "/cmd/click?target=sidebar:0", 200);
  std::printf("%-27s p50 %7.0f us  p99 %7.0f us  idle\n", "click (one frame)", clickIdle.p50,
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
        c.Get(sent % 2 ? "/state?detail=1" : "/tree?detail=1");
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
  std::printf("%-27s p50 %7.0f us  p99 %7.0f us  under %.0f detail requests/s\n",
              "click (one frame)", clickLoaded.p50, clickLoaded.p99, sent / secs);
  ui.Close();
  return 0;
}
