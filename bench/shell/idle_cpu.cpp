// Idle CPU of the running client: its user+system time over 10 s on the
// sign-in screen, as a share of one core. Needs an X display (Xvfb).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/shell/offline_client.h"
#include "tests/e2e/harness.h"

namespace {

double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), {});
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(s.substr(close + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoul(field);
    if (i == 15) stime = std::stoul(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
  using namespace zelmora::tests::e2e;
  UIProcess ui(zelmora::bench::OfflineClientArgs());
  if (!zelmora::bench::Started(ui)) return 1;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double before = cpuSeconds(ui.Pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double used = cpuSeconds(ui.Pid()) - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("idle CPU over %.1f s: %.3f s = %.2f %% of one core\n", wall, used,
              100 * used / wall);
  ui.Close();
  return 0;
}
