#include "tests/debug/server_fixture.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "ui/debug/commands.h"
#include "ui/debug/detail.h"
#include "ui/debug/server.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {

FakeUI::FakeUI() {
  SetInvalidate([this] {
    {
      std::lock_guard lock(mu);
      woken = true;
    }
    cv.notify_all();
  });
  thread = std::thread([this] { run(); });
}

FakeUI::~FakeUI() {
  SetInvalidate(nullptr);
  {
    std::lock_guard lock(mu);
    done = true;
  }
  cv.notify_all();
  thread.join();
}

void FakeUI::Pause(bool p) {
  {
    std::lock_guard lock(mu);
    paused = p;
    woken = true;
  }
  cv.notify_all();
}

void FakeUI::run() {
  std::unique_lock lock(mu);
  while (!done) {
    // A frame comes when woken, or at the next tick as the redraw timer gives.
    cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return woken || done; });
    woken = false;
    if (paused || done) continue;
    lock.unlock();
    while (auto cmd = NextCommand()) {
      std::string answer = "ok: " + cmd->Action + " ";
      bool first = true;
      for (const auto& [k, v] : cmd->Params) {
        answer += (first ? "" : ",") + k + "=" + v;
        first = false;
      }
      // Counted before the answer, which may reach the test at once.
      ++seen;
      cmd->Answer(answer);
    }
    // The detail form: the published state and tree with the number of the
    // frame, which begins once it has seen the requests it answers, as an
    // editor and a node.
    const uint64_t asked = DetailAsked();
    ++frames;
    if (asked) {
      Detail d{GetState(), GetTree()};
      d.St.Editors["frame"] = std::to_string(frames.load());
      d.Tree.push_back(TreeNode{"frame", std::to_string(frames.load()), {}, {}});
      SetDetail(asked, std::move(d));
    }
    lock.lock();
  }
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

void ServerTest::SetUp() {
  ResetForTest();
  port = FreePort();
  ASSERT_GT(port, 0);
  serving = std::thread([p = port] { Serve(p); });
  const std::string listening = "listening on 127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(Eventually([&] {
    for (const auto& e : GetEvents())
      if (e.Source == "debug" && e.Action == "start" && e.Detail == listening) return true;
    return false;
  }));
  // Every test starts from an empty ring and the initial state.
  ResetForTest();
  Enable();
  ui = std::make_unique<FakeUI>();
}

void ServerTest::TearDown() {
  Stop();
  if (serving.joinable()) serving.join();
  ui.reset();
  ResetForTest();
}

HTTPReply ServerTest::Call(const std::string& method, const std::string& target,
                           const Headers& headers) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_url_encode(false);
  cli.set_read_timeout(60, 0);
  httplib::Request req;
  req.method = method;
  req.path = target;
  for (const auto& [k, v] : headers) req.headers.emplace(k, v);
  auto res = cli.send(req);
  if (!res) return HTTPReply{-1, "", httplib::to_string(res.error())};
  return HTTPReply{res->status, res->get_header_value("Content-Type"), res->body};
}

namespace {

// How many whole responses (headers and Content-Length body) text holds, so
// a connection kept alive need not be waited out.
size_t responses(const std::string& text) {
  size_t count = 0;
  for (size_t from = 0;; ++count) {
    const size_t end = text.find("\r\n\r\n", from);
    if (end == std::string::npos) return count;
    const std::string headers = text.substr(from, end - from);
    const size_t at = headers.find("Content-Length: ");
    if (at == std::string::npos) return count;
    from = end + 4 + std::stoul(headers.substr(at + 16));
    if (text.size() < from) return count;
  }
}

}  // namespace

std::string ServerTest::Raw(const std::string& bytes, size_t want) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  timeval tv{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    char buf[4096];
    ssize_t n;
    while (responses(out) < want && (n = recv(fd, buf, sizeof buf, 0)) > 0)
      out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

}  // namespace zelmora::ui::debug
