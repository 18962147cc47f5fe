// The client at rest under Xvfb, beside a bare SDL2 + OpenGL 3 + ImGui window
// of the same size measured in the same run: frames handed to GL per second
// (counted by the X server's damage reports on the window), CPU as a share of
// one core, memory of its own (Private_Dirty) and the time from exec to the
// window being mapped. The client runs without -debug, as a user runs it, then
// with -debug and nobody asking its server anything; each is signed in through
// the sign-in screen with the keyboard. Needs an X display; finishes in about
// a minute and prints its figures in its last lines.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/x_window.h"

extern char** environ;

namespace {

using namespace zelmora::tests::e2e;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto settle = 1s;
constexpr auto window = 3s;

// CPU time of every thread of the process, in seconds, to the nanosecond.
double cpuSeconds(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream f(dir + "/" + e->d_name + "/schedstat");
      unsigned long long ns = 0;
      if (f >> ns) total += static_cast<double>(ns) / 1e9;
    }
    closedir(d);
  }
  return total;
}

// Private_Dirty of the whole process, in MB.
double privateDirtyMB(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("Private_Dirty:", 0) != 0) continue;
    std::istringstream in(line.substr(14));
    double kb = 0;
    in >> kb;
    return kb / 1024;
  }
  return 0;
}

struct Rest {
  double fps = 0;
  double cpu = 0;  // % of one core
};

// Frames and CPU over a few seconds at rest.
Rest measure(pid_t pid, XWatch& x) {
  std::this_thread::sleep_for(settle);
  const long f0 = x.Frames();
  const double c0 = cpuSeconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(window);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return {static_cast<double>(x.Frames() - f0) / wall, 100 * (cpuSeconds(pid) - c0) / wall};
}

struct Process {
  pid_t pid = -1;
  double mappedMs = 0;
  unsigned long window = 0;

  // Starts argv and waits for its window to be mapped.
  bool Start(std::vector<std::string> argv, const std::string& title, XWatch& x) {
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return false;
    window = x.WaitMapped(title, 15s);
    mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return window != 0 && x.Watch(window);
  }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int st;
    waitpid(pid, &st, 0);
    pid = -1;
  }
  ~Process() { Stop(); }
};

void key(const std::string& keys) {
  RunCommand({"/usr/bin/xdotool", "key", "--clearmodifiers", keys}, 10s);
}

// Clicks at a point of the screen; the pointer moves there first without
// --sync, which waits long when it is already there.
void click(int x, int y) {
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)}, 10s);
  std::this_thread::sleep_for(100ms);
  RunCommand({"/usr/bin/xdotool", "click", "1"}, 10s);
  std::this_thread::sleep_for(150ms);
}

void type(const std::string& text) {
  RunCommand({"/usr/bin/xdotool", "type", "--delay", "20", text}, 10s);
}

// Waits until the server has seen no new call for a while: the screen's
// loads are done.
bool callsSettled(TestServerProcess& srv, size_t atLeast) {
  size_t last = 0;
  auto quietSince = Clock::now();
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    const size_t n = srv.Methods().size();
    if (n != last) {
      last = n;
      quietSince = Clock::now();
    } else if (n >= atLeast && Clock::now() - quietSince > 500ms) {
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

struct ClientRest {
  bool ok = false;
  Rest login, dash, repos;
  double mb = 0;
  double mappedMs = 0;
};

// The client with extra arguments at rest on the sign-in screen, the
// dashboard and the repository list. It is signed in with the keyboard, as a
// person does: the path that once left the frame loop running without end.
// Nothing asks its debug server anything.
ClientRest measureClient(TestServerProcess& srv, XWatch& x, const std::vector<std::string>& extra) {
  ClientRest out;
  std::vector<std::string> argv = {ClientBinary(), "-server", srv.Address(), "-insecure"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  Process ui;
  if (!ui.Start(argv, "Zelmora", x)) return out;
  out.mappedMs = ui.mappedMs;
  out.login = measure(ui.pid, x);
  const size_t before = srv.Methods().size();
  const int cx = 640, cy = 400;
  click(cx, cy - 24);
  type("admin");
  click(cx, cy + 22);
  type("admin");
  key("Return");
  if (!callsSettled(srv, before + 3)) std::fprintf(stderr, "dashboard did not finish loading\n");
  // Move the pointer off the window's controls, as a user leaving it would.
  RunCommand({"/usr/bin/xdotool", "mousemove", "1270", "790"}, 10s);
  out.dash = measure(ui.pid, x);
  out.mb = privateDirtyMB(ui.pid);
  key("ctrl+3");
  callsSettled(srv, 1);
  out.repos = measure(ui.pid, x);
  out.ok = true;
  return out;
}

}  // namespace

int main() {
  XWatch bareX, plainX, debugX;
  if (!bareX.Ok() || !plainX.Ok() || !debugX.Ok()) {
    std::fprintf(stderr, "no X display with the DAMAGE extension (run under xvfb-run)\n");
    return 1;
  }
  TestServerProcess srv;
  if (!srv.Ready()) {
    std::fprintf(stderr, "test server did not start\n");
    return 1;
  }

  Process bare;
  if (!bare.Start({ZELMORA_BARE_WINDOW_BINARY}, "bare", bareX)) {
    std::fprintf(stderr, "bare window did not map\n");
    return 1;
  }
  const Rest bareRest = measure(bare.pid, bareX);
  const double bareMB = privateDirtyMB(bare.pid);
  bare.Stop();
  // The same window with the client's 200 ms ticker, laying out only.
  Process ticked;
  if (!ticked.Start({ZELMORA_BARE_WINDOW_BINARY, "-tick"}, "bare", bareX)) {
    std::fprintf(stderr, "bare window did not map\n");
    return 1;
  }
  const Rest tickedRest = measure(ticked.pid, bareX);
  ticked.Stop();

  const ClientRest plain = measureClient(srv, plainX, {});
  const ClientRest debug = measureClient(srv, debugX, {"-debug", std::to_string(FreePort())});
  if (!plain.ok || !debug.ok) {
    std::fprintf(stderr, "client window did not map\n");
    return 1;
  }

  std::printf("%-40s %10s %10s %10s\n", "figure", "bare", "client", "-debug");
  std::printf("%-40s %10.0f %10.0f %10.0f\n", "window mapped after exec, ms", bare.mappedMs,
              plain.mappedMs, debug.mappedMs);
  std::printf("%-40s %10.1f %10.1f %10.1f\n", "frames to GL per s, sign-in screen", bareRest.fps,
              plain.login.fps, debug.login.fps);
  std::printf("%-40s %10s %10.1f %10.1f\n", "frames to GL per s, dashboard (static)", "",
              plain.dash.fps, debug.dash.fps);
  std::printf("%-40s %10s %10.1f %10.1f\n", "frames to GL per s, repositories (list)", "",
              plain.repos.fps, debug.repos.fps);
  std::printf("%-40s %10.2f %10.2f %10.2f\n", "idle CPU % of a core, sign-in screen", bareRest.cpu,
              plain.login.cpu, debug.login.cpu);
  std::printf("%-40s %10.2f\n", "idle CPU %, bare with a 200 ms ticker", tickedRest.cpu);
  std::printf("%-40s %10s %10.2f %10.2f\n", "idle CPU % of a core, dashboard", "", plain.dash.cpu,
              debug.dash.cpu);
  std::printf("%-40s %10s %10.2f %10.2f\n", "idle CPU % of a core, repositories", "",
              plain.repos.cpu, debug.repos.cpu);
  std::printf("%-40s %10.1f %10.1f %10.1f\n", "Private_Dirty MB, dashboard loaded", bareMB,
              plain.mb, debug.mb);
  // The last three lines carry every figure, for whoever reads only those.
  std::printf(
      "frames/s at rest: bare %.1f | client sign-in %.1f, dashboard %.1f, repos %.1f | -debug "
      "%.1f, %.1f, %.1f\n",
      bareRest.fps, plain.login.fps, plain.dash.fps, plain.repos.fps, debug.login.fps,
      debug.dash.fps, debug.repos.fps);
  std::printf(
      "idle CPU %%: bare %.2f (with ticker %.2f) | client sign-in %.2f, dashboard %.2f, repos "
      "%.2f | -debug %.2f, %.2f, %.2f\n",
      bareRest.cpu, tickedRest.cpu, plain.login.cpu, plain.dash.cpu, plain.repos.cpu,
      debug.login.cpu, debug.dash.cpu, debug.repos.cpu);
  std::printf(
      "Private_Dirty MB: bare %.1f, client %.1f (+%.1f), -debug %.1f; mapped ms: bare %.0f, "
      "client %.0f, -debug %.0f\n",
      bareMB, plain.mb, plain.mb - bareMB, debug.mb, bare.mappedMs, plain.mappedMs, debug.mappedMs);
  return 0;
}
