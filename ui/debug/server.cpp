#include "ui/debug/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "ui/debug/handler.h"
#include "ui/debug/store.h"
#include "ui/util/format.h"

namespace zelmora::ui::debug {
namespace {

// Enough for a full command queue plus the one request waiting for room, with
// workers to spare for reads while the UI thread is stalled.
constexpr size_t workers = 32;
constexpr time_t ioTimeoutSeconds = 5;
constexpr size_t maxBody = 64 * 1024;
// httplib listens with a backlog of 5; a burst of connections beyond that
// waits a second for the SYN to be resent.
constexpr int backlog = 128;

// Reaches the listening socket, which httplib keeps to itself.
class LoopbackServer : public httplib::Server {
 public:
  // Linux lets listen() on a listening socket change its backlog.
  void WidenBacklog() { ::listen(svr_sock_, backlog); }
};

// The servers that Serve runs, so that Stop can reach them.
std::mutex serversMu;
std::condition_variable serversDone;
std::set<LoopbackServer*> servers;

constexpr std::pair<int, std::string_view> reasons[] = {
    {400, "Bad Request"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {503, "Service Unavailable"},
};

std::string_view reasonPhrase(int status) {
  for (const auto& [code, text] : reasons)
    if (code == status) return text;
  return "Error";
}

Request toRequest(const httplib::Request& r) {
  Request req{r.method, r.path, {}, r.version, {}, {}};
  // Parameters come from the raw target only: httplib also merges a form
  // body into its params, which must not count.
  const size_t q = r.target.find('?');
  if (q != std::string::npos) req.Query = r.target.substr(q + 1);
  for (size_t i = 0, n = r.get_header_value_count("Host"); i < n; ++i)
    req.Hosts.push_back(r.get_header_value("Host", i));
  for (size_t i = 0, n = r.get_header_value_count("Origin"); i < n; ++i)
    req.Origins.push_back(r.get_header_value("Origin", i));
  return req;
}

void respond(const Answer& a, httplib::Response& res) {
  res.status = a.Status;
  if (a.Status >= 400) res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(a.Body, a.ContentType.c_str());
}

// httplib reads a body only for these methods, and only when one is
// announced; without Content-Length it would wait for the connection to close.
bool announcesBody(const httplib::Request& r) {
  const bool reads =
      r.method == "POST" || r.method == "PUT" || r.method == "PATCH" || r.method == "DELETE";
  if (!reads) return false;
  if (r.has_header("Transfer-Encoding")) return true;
  return r.has_header("Content-Length") && r.get_header_value("Content-Length") != "0";
}

void configure(httplib::Server& server, int port) {
  const auto answer = [port](const httplib::Request& r, httplib::Response& res) {
    respond(Handle(toRequest(r), port), res);
  };
  // Most requests are answered before routing; one with a body goes through
  // httplib's router so the body is consumed and the connection stays usable.
  server.set_pre_routing_handler([answer](const httplib::Request& r, httplib::Response& res) {
    if (announcesBody(r)) return httplib::Server::HandlerResponse::Unhandled;
    answer(r, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  for (const auto path : Paths) {
    const std::string pattern(path);
    server.Post(pattern, answer)
        .Put(pattern, answer)
        .Patch(pattern, answer)
        .Delete(pattern, answer);
  }
  // httplib's own refusals (unknown path with a body, bad request line, URI
  // or body too long) carry no text; give them ours.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string message =
            res.status == 404 ? std::string("404 page not found")
                              : util::Format("%d %s", res.status, reasonPhrase(res.status));
        respond(ErrorAnswer(res.status, message), res);
        return httplib::Server::HandlerResponse::Handled;
      }));
  // Only SO_REUSEADDR: httplib's default adds SO_REUSEPORT, with which a
  // second server would bind a port that is in use.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.new_task_queue = [] { return new httplib::ThreadPool(workers); };
  server.set_read_timeout(ioTimeoutSeconds, 0);
  server.set_write_timeout(ioTimeoutSeconds, 0);
  server.set_payload_max_length(maxBody);
  server.set_tcp_nodelay(true);
}

void forget(LoopbackServer* server) {
  {
    std::lock_guard lock(serversMu);
    servers.erase(server);
  }
  serversDone.notify_all();
}

}  // namespace

void Serve(int port) {
  Enable();
  if (port <= 0 || port > 65535) return;
  LoopbackServer server;
  configure(server, port);
  {
    std::lock_guard lock(serversMu);
    servers.insert(&server);
  }
  const std::string address = util::Format("127.0.0.1:%d", port);
  if (!server.bind_to_port("127.0.0.1", port)) {
    forget(&server);
    return;
  }
  server.WidenBacklog();
  Log("debug", "start", "listening on " + address);
  server.listen_after_bind();
  forget(&server);
}

void Stop() {
  std::set<LoopbackServer*> stopped;
  std::unique_lock lock(serversMu);
  while (!servers.empty()) {
    // stop() before listening has begun is lost, so retry until each server
    // is running and has been told.
    for (auto* server : servers) {
      if (!stopped.count(server) && server->is_running()) {
        server->stop();
        stopped.insert(server);
      }
    }
    serversDone.wait_for(lock, std::chrono::milliseconds(5));
  }
}

}  // namespace zelmora::ui::debug
