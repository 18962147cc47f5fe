#include "ui/debug/handler.h"

#include <map>
#include <optional>

#include "ui/debug/commands.h"
#include "ui/debug/detail.h"
#include "ui/debug/query.h"
#include "ui/debug/render.h"
#include "ui/debug/store.h"
#include "ui/util/format.h"

namespace zelmora::ui::debug {
namespace {

constexpr std::string_view textPlain = "text/plain";
constexpr std::string_view applicationJSON = "application/json";

struct CommandPath {
  std::string_view path;
  std::string_view action;
  std::vector<std::string_view> params;
  std::string_view usage;
};

const std::vector<CommandPath>& commandPaths() {
  static const std::vector<CommandPath> paths = {
      {"/cmd/login", "login", {"user", "pass"}, "?user=...&pass=... required"},
      {"/cmd/register", "register", {"user", "pass"}, "?user=...&pass=... required"},
      {"/cmd/navigate", "navigate", {"route"}, "?route=... required"},
      {"/cmd/click", "click", {"target"}, "?target=... required"},
  };
  return paths;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Only the loopback names with our own port: a page whose DNS name was
// rebound to 127.0.0.1 still sends its own name as Host.
bool loopbackHost(std::string_view host, int port) {
  const std::string h = lower(host);
  const std::string p = util::Format(":%d", port);
  return h == "127.0.0.1" + p || h == "localhost" + p || h == "[::1]" + p;
}

bool loopbackOrigin(std::string_view origin, int port) {
  const std::string o = lower(origin);
  return o.size() > 7 && o.compare(0, 7, "http://") == 0 &&
         loopbackHost(std::string_view(o).substr(7), port);
}

// Requests without Host come only from plain HTTP/1.0 clients, never from a
// browser, so they pass; HTTP/1.1 requires the header.
std::optional<Answer> refuseHost(const Request& req, int port) {
  if (req.Hosts.empty()) {
    if (req.Version == "HTTP/1.0") return std::nullopt;
    return ErrorAnswer(400, "missing Host header");
  }
  if (req.Hosts.size() > 1 || !loopbackHost(req.Hosts.front(), port))
    return ErrorAnswer(403, "forbidden: host not allowed");
  return std::nullopt;
}

// Browsers send Origin on cross-site POSTs; a page elsewhere must not drive
// the client even though it cannot read the answer.
std::optional<Answer> refuseOrigin(const Request& req, int port) {
  for (const auto& origin : req.Origins)
    if (!loopbackOrigin(origin, port)) return ErrorAnswer(403, "forbidden: cross-origin request");
  return std::nullopt;
}

Answer text(std::string body) {
  return Answer{200, std::string(textPlain), std::move(body)};
}
Answer json(std::string body) {
  return Answer{200, std::string(applicationJSON), std::move(body)};
}

Answer command(const CommandPath& cmd, const Request& req) {
  if (req.Method != "POST") return ErrorAnswer(405, "POST only");
  const auto query = ParseQuery(req.Query);
  std::map<std::string, std::string> params;
  for (const auto name : cmd.params) {
    const auto it = query.find(std::string(name));
    if (it == query.end() || it->second.empty()) return ErrorAnswer(400, cmd.usage);
    params.emplace(it->first, it->second);
  }
  return text(SendCommand(std::string(cmd.action), std::move(params)));
}

bool has(const std::map<std::string, std::string>& query, const char* name,
         std::string_view value) {
  const auto it = query.find(name);
  return it != query.end() && it->second == value;
}

// The answers that the state and the tree make: the published ones, or, for
// a request with detail=1, the detail form built for it.
Answer published(std::string_view path, const Request& req) {
  const auto query = ParseQuery(req.Query);
  const bool treeJSON = has(query, "format", "json");
  if (!has(query, "detail", "1")) {
    if (path == "/") return text(TextDump());
    if (path == "/state") return json(StateJSON(*StateSnapshot()));
    return treeJSON ? json(TreeJSON(*TreeSnapshot())) : text(TreeText(*TreeSnapshot()));
  }
  const auto detail = AwaitDetail();
  if (!detail) return ErrorAnswer(503, DetailTimeoutAnswer);
  if (path == "/") return text(TextDump(*detail));
  if (path == "/state") return json(StateJSON(detail->St));
  return treeJSON ? json(TreeJSON(detail->Tree)) : text(TreeText(detail->Tree));
}

}  // namespace

Answer ErrorAnswer(int status, std::string_view message) {
  return Answer{status, "text/plain; charset=utf-8", std::string(message) + "\n"};
}

Answer Handle(const Request& req, int port) {
  if (auto refused = refuseHost(req, port)) return *refused;
  const std::string_view path = req.Path;
  if (path.substr(0, 5) == "/cmd/") {
    if (auto refused = refuseOrigin(req, port)) return *refused;
  }
  if (path == "/" || path == "/state" || path == "/tree") return published(path, req);
  if (path == "/events") return json(EventsJSON(GetEvents()));
  if (path == "/events/tail") return text(EventLines(GetEvents(), 30));
  for (const auto& cmd : commandPaths())
    if (path == cmd.path) return command(cmd, req);
  return ErrorAnswer(404, "404 page not found");
}

}  // namespace zelmora::ui::debug
