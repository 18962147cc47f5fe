/*
 * Launches and drives the processes the end-to-end tests use. RunCommand spawns any tool with a
 * time limit and collects its output. UIProcess starts the client with a debug HTTP port and reads
 * its published state from /state. TestServerProcess starts the server, learns its address and
 * control port from its first output lines, and then scripts replies and reads recorded calls over
 * the control port. Settle and FramesShown share one mutex-guarded X watch of the client's window
 * to count frames, and the X* helpers send input through xdotool.
 */
#include "tests/e2e/harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/e2e/x_window.h"

// environ is the process's own environment. Clients and servers inherit it unchanged, and
// RunCommand builds a modified copy from it.
extern char** environ;

namespace zelmora::tests::e2e {

std::string ClientBinary() {
  // The binary paths and default screenshot directory are compile-time macros set by the build.
  return ZELMORA_UI_BINARY;
}
std::string TestServerBinary() {
  return ZELMORA_TESTSERVER_BINARY;
}
std::string ScreenshotDir() {
  // Runs side by side (each on its own X display) keep their pictures apart.
  if (const char* dir = getenv("ZELMORA_SCREENSHOT_DIR"); dir && *dir) return dir;
  return ZELMORA_SCREENSHOT_DIR;
}

// Binding port 0 on loopback lets the kernel choose a free port, which getsockname reads back
// before the socket is closed.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  close(fd);
  return port;
}

namespace {

// The pointers refer to the strings inside v, so v must outlive the result; the trailing null ends
// the list as exec-style calls need.
std::vector<char*> cargs(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Exit codes pass through unchanged, and a signal maps to 128 plus its number, so SIGKILL (9)
// gives 137.
int decode(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// RunCommand sends the child's stdout and stderr to two temporary files, which it reads into Out
// and Err and then deletes. Status is the decoded exit status, or -1 when the limit runs out and
// the child is killed.
RunResult RunCommand(const std::vector<std::string>& argvIn, std::chrono::milliseconds limit,
                     const std::map<std::string, std::string>& env) {
  RunResult r;
  char outTmpl[] = "/tmp/zelmora-run-out-XXXXXX";
  char errTmpl[] = "/tmp/zelmora-run-err-XXXXXX";
  const int outFd = mkstemp(outTmpl);
  const int errFd = mkstemp(errTmpl);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  std::vector<std::string> envs;
  // Inherited variables are kept unless env names them, so env overrides what is inherited.
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string k = kv.substr(0, kv.find('='));
    if (!env.count(k)) envs.push_back(kv);
  }
  for (const auto& [k, v] : env)
    if (v != "\x01unset") envs.push_back(k + "=" + v);
  std::vector<std::string> argv = argvIn;
  auto a = cargs(argv);
  auto e = cargs(envs);
  pid_t pid;
  // posix_spawn does not search PATH, so argv[0] must be a full path.
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) {
    r.Err = "spawn failed";
    return r;
  }
  posix_spawn_file_actions_destroy(&fa);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int st = 0;
  // The child is polled every 10 ms with WNOHANG, so a hung tool is noticed soon after the
  // deadline passes.
  while (waitpid(pid, &st, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child is reaped before its output files are read.
      waitpid(pid, &st, 0);
      r.Status = -1;
      goto done;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.Status = decode(st);
done:
  close(outFd);
  close(errFd);
  r.Out = slurp(outTmpl);
  r.Err = slurp(errTmpl);
  unlink(outTmpl);
  unlink(errTmpl);
  return r;
}

// With withDebug, a free port is passed as "-debug <port>", and Get, Post, State and Screen talk
// to that port.
UIProcess::UIProcess(std::vector<std::string> args, bool withDebug) {
  std::vector<std::string> argv = {ClientBinary()};
  if (withDebug) {
    port = FreePort();
    argv.push_back("-debug");
    argv.push_back(std::to_string(port));
  }
  argv.insert(argv.end(), args.begin(), args.end());
  auto a = cargs(argv);
  if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) {
    pid = -1;
    return;
  }
  if (!withDebug) return;
  // Ready once the first frame has published its state.
  ready = WaitFor([&] { return !State("route").empty(); }, std::chrono::seconds(15));
}

// The client is killed only while no exit status has been recorded by Wait, so a client closed
// with Close is not signalled again.
UIProcess::~UIProcess() {
  if (pid > 0 && status < 0) {
    kill(pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
  }
}

namespace {

// Each request uses a new client with a 2 s connect timeout and an 8 s read timeout. When no reply
// comes, the answer is returned as default-constructed.
HttpAnswer send(int port, bool post, const std::string& path) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(2, 0);
  c.set_read_timeout(8, 0);
  HttpAnswer out;
  if (auto res = post ? c.Post(path.c_str()) : c.Get(path.c_str())) {
    out.Status = res->status;
    out.ContentType = res->get_header_value("Content-Type");
    out.Body = res->body;
  }
  return out;
}

}  // namespace

HttpAnswer UIProcess::Get(const std::string& path) {
  return send(port, false, path);
}
HttpAnswer UIProcess::Post(const std::string& path) {
  return send(port, true, path);
}

// An empty string means the body was not JSON or had no such field. Non-string values come back as
// their JSON text, so a number 3 gives "3".
std::string UIProcess::State(const std::string& field) {
  const HttpAnswer a = Get("/state?detail=1");
  const auto j = nlohmann::json::parse(a.Body, nullptr, false);
  if (j.is_discarded() || !j.contains(field)) return "";
  return j[field].is_string() ? j[field].get<std::string>() : j[field].dump();
}

// Screen reads the same detail state, but looks the key up inside its "screen" object.
std::string UIProcess::Screen(const std::string& key) {
  const HttpAnswer a = Get("/state?detail=1");
  const auto j = nlohmann::json::parse(a.Body, nullptr, false);
  if (j.is_discarded() || !j.contains("screen") || !j["screen"].contains(key)) return "";
  const auto& v = j["screen"][key];
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// The predicate is polled every 50 ms and tried once more after the deadline, so a zero limit
// still checks once.
bool UIProcess::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pred();
}

// The picture is taken after the window settles, so it shows a finished frame. The path is
// returned whatever import's status.
std::string UIProcess::Screenshot(const std::string& name) {
  mkdir(ScreenshotDir().c_str(), 0755);
  const std::string path = ScreenshotDir() + "/" + name + ".png";
  Settle();
  RunCommand({"/usr/bin/import", "-window", "root", path}, std::chrono::seconds(20));
  return path;
}

namespace {

// The mutex guards settleWatch, which FramesShown and Settle share, including when a new window is
// looked up.
std::mutex settleLock;
std::unique_ptr<XWatch> settleWatch;

// The watch on the client's window, found anew when a client started since
// the last call has a window of its own; null when none is shown in time.
XWatch* clientWindow(std::chrono::milliseconds limit) {
  // The watch is reused while its window is still viewable. When a new client maps its own window,
  // a fresh watch is made.
  if (settleWatch && settleWatch->Viewable()) return settleWatch.get();
  settleWatch = std::make_unique<XWatch>();
  // A zero window, or one that cannot be watched, resets the watch, so the function returns null.
  const unsigned long w = settleWatch->WaitMapped("Zelmora", limit);
  if (!w || !settleWatch->Watch(w)) settleWatch.reset();
  return settleWatch.get();
}

}  // namespace

// FramesShown returns 0 when no client window appears within 10 s.
long FramesShown() {
  const std::lock_guard<std::mutex> hold(settleLock);
  XWatch* x = clientWindow(std::chrono::seconds(10));
  return x ? x->Frames() : 0;
}

bool Settle(long after, std::chrono::milliseconds limit) {
  // Longer than the gaps between the frames of one change (a click's press
  // and release, a result and the layout it causes), shorter than a caret's
  // blink, so a focused field still comes to rest.
  constexpr auto quiet = std::chrono::milliseconds(300);
  const std::lock_guard<std::mutex> hold(settleLock);
  XWatch* x = clientWindow(limit);
  if (!x) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // First the frame count must pass after: with after 40, the wait lasts until frame 41 is
  // counted. Then it needs one full quiet span with no new frame.
  while (x->Frames() <= after) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  while (std::chrono::steady_clock::now() < deadline) {
    const long before = x->Frames();
    std::this_thread::sleep_for(quiet);
    if (x->Frames() == before) return true;
  }
  return false;
}

bool XImageData::SavePNG(const std::string& path) const {
  const std::string ppm = path + ".ppm";
  FILE* f = std::fopen(ppm.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", W, H);
  for (const uint32_t p : Px) {
    // Each pixel is packed as 0xRRGGBB, so 0x58A6FF is written as the bytes 0x58, 0xA6, 0xFF.
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                  static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
  // convert turns the temporary binary PPM into the PNG, and the PPM is deleted whatever the
  // result.
  const bool ok = RunCommand({"/usr/bin/convert", ppm, path}, std::chrono::seconds(20)).Status == 0;
  std::remove(ppm.c_str());
  return ok;
}

// Wait polls every 20 ms. On timeout it returns -1 without recording a status, so the destructor
// still kills the client.
int UIProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int st = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t w = waitpid(pid, &st, WNOHANG);
    if (w == pid) {
      status = decode(st);
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

int UIProcess::Close() {
  if (pid <= 0) return -1;
  // The window system's close request reaches the client as a quit event.
  kill(pid, SIGTERM);
  return Wait(std::chrono::seconds(10));
}

TestServerProcess::TestServerProcess(std::vector<std::string> extraArgs)
    : extraArgs(std::move(extraArgs)) {
  start("0");
}

// "-control 0" lets the server pick its control port. Both the address and the control port are
// read from the server's stdout, which goes through a pipe.
void TestServerProcess::start(const std::string& port) {
  address.clear();
  controlPort = 0;
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> argv = {TestServerBinary(), "-port", port, "-control", "0"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  // A restart keeps the port it had, whatever the arguments asked for.
  if (port != "0") argv.insert(argv.end(), {"-port", port});
  auto a = cargs(argv);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The parent closes its copy of the write end, so reads see end of file once the server exits.
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  char line[256];
  // Reading stops once both lines are seen, at end of file, or when the spawn failed.
  while (pid > 0 && out && (address.empty() || controlPort == 0) && fgets(line, sizeof line, out)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    // "listening on " is 13 characters long, so substr(13) keeps the address after it.
    if (l.rfind("listening on ", 0) == 0) address = l.substr(13);
    // The control port is the number after the line's last ':'.
    if (l.rfind("control on ", 0) == 0) controlPort = std::atoi(l.substr(l.rfind(':') + 1).c_str());
  }
  // Keep reading so the server never blocks on a full pipe.
  if (out)
    std::thread([out] {
      char buf[256];
      while (fgets(buf, sizeof buf, out)) {
      }
      fclose(out);
    }).detach();
}

TestServerProcess::~TestServerProcess() {
  if (pid <= 0) return;
  // A stopped server takes its end only once it runs again.
  kill(pid, SIGCONT);
  // The blocking waitpid makes sure the server has exited before the object is gone.
  kill(pid, SIGTERM);
  int st;
  waitpid(pid, &st, 0);
}

void TestServerProcess::Kill() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  int st;
  waitpid(pid, &st, 0);
  // pid is set to -1 so the destructor and other calls do nothing to the dead process.
  pid = -1;
}

bool TestServerProcess::Pause() {
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
  // Stopped once every thread of it is.
  int st = 0;
  return waitpid(pid, &st, WUNTRACED) == pid && WIFSTOPPED(st);
}

bool TestServerProcess::Resume() {
  if (pid <= 0 || kill(pid, SIGCONT) != 0) return false;
  int st = 0;
  // WCONTINUED waits until the kernel reports the stopped server running again.
  return waitpid(pid, &st, WCONTINUED) == pid && WIFCONTINUED(st);
}

bool TestServerProcess::Restart() {
  if (address.empty()) return false;
  const std::string port = address.substr(address.rfind(':') + 1);
  Kill();
  start(port);
  // Restart succeeds only if the new server is ready and listening on the same port as before.
  return Ready() && address.substr(address.rfind(':') + 1) == port;
}

std::string TestServerProcess::CallsJSON(const std::string& method) {
  httplib::Client c("127.0.0.1", controlPort);
  // An empty method asks for every recorded call.
  const std::string path = method.empty() ? "/calls" : "/calls?method=" + method;
  auto res = c.Get(path.c_str());
  // An empty string means the control port did not answer.
  return res ? res->body : "";
}

std::vector<std::string> TestServerProcess::Methods() {
  std::vector<std::string> out;
  const auto j = nlohmann::json::parse(CallsJSON(), nullptr, false);
  // A reply that is not a JSON array gives an empty list.
  if (!j.is_array()) return out;
  for (const auto& c : j)
    if (c.contains("method")) out.push_back(c["method"].get<std::string>());
  return out;
}

void TestServerProcess::ClearCalls() {
  httplib::Client c("127.0.0.1", controlPort);
  c.Post("/calls/clear");
}

int TestServerProcess::Script(const std::string& json) {
  httplib::Client c("127.0.0.1", controlPort);
  auto res = c.Post("/script", json, "application/json");
  // Script returns the control server's HTTP status, or 0 when no reply came; the tests expect
  // 200.
  return res ? res->status : 0;
}

int TestServerProcess::Open(const std::string& gate) {
  httplib::Client c("127.0.0.1", controlPort);
  auto res = c.Post(("/open?gate=" + gate).c_str());
  return res ? res->status : 0;
}

std::vector<std::string> ClientArgs(const TestServerProcess& srv) {
  // The client is pointed at the test server's address, with "-insecure" passed as well.
  return {"-server", srv.Address(), "-insecure"};
}

void XKey(const std::string& keys) {
  // The anchored pattern matches only a window titled exactly "Zelmora". It is focused, synced and
  // has its held modifiers cleared before the keys are sent.
  RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowfocus", "--sync", "key",
              "--clearmodifiers", keys},
             std::chrono::seconds(10));
}

void XKeysAtOnce(const std::vector<std::string>& keys) {
  // "--delay 0" sends the keys back to back with no pause between them.
  std::vector<std::string> argv = {"/usr/bin/xdotool", "search", "--name", "^Zelmora$",
                                   "windowfocus",      "--sync", "key",    "--clearmodifiers",
                                   "--delay",          "0"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  RunCommand(argv, std::chrono::seconds(10));
}

void XType(const std::string& text) {
  // Characters are typed 20 ms apart, and the limit is 20 s so longer texts can finish.
  RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowfocus", "--sync", "type",
              "--delay", "20", text},
             std::chrono::seconds(20));
}

void XClick(int x, int y) {
  // The pointer moves to screen coordinates and waits until it arrives before pressing button 1.
  RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y),
              "click", "1"},
             std::chrono::seconds(10));
}

}  // namespace zelmora::tests::e2e
