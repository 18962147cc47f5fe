// The automation requests of the debug server from arbitrary bytes: the
// request line's path and method, the Host and Origin headers, the query
// string with its parameters, and the click target read from them. The first
// byte picks the path, the method and the protocol version; the rest is the
// query, then, after a line break each, a Host header (none when empty) and
// an Origin header.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/debug/commands.h"
#include "ui/debug/handler.h"
#include "ui/debug/store.h"
#include "ui/debug/targets.h"

namespace {

using namespace zelmora::ui::debug;

constexpr int port = 9876;

// The UI thread's part, done at once on the caller's thread: every queued
// command is answered from its parameters.
std::string answer(const Command& c) {
  if (c.Action != "click") return "ok: " + c.Action;
  const auto it = c.Params.find("target");
  if (it == c.Params.end() || it->second.empty()) abort();  // the server lets no empty one pass
  const std::string& target = it->second;
  const ClickTarget t = ParseClickTarget(target);
  const auto starts = [&](std::string_view p) {
    return target.size() > p.size() && target.compare(0, p.size(), p) == 0;
  };
  switch (t.Kind) {
    case TargetKind::Sidebar:
      if (!starts("sidebar:")) abort();
      break;
    case TargetKind::ProjectTab:
      if (!starts("ptab:") || !t.Index) abort();
      break;
    case TargetKind::Repo:
    case TargetKind::Project:
    case TargetKind::User:
    case TargetKind::Tab:
      // One character read as a digit: never outside 0..255.
      if (!t.Index || *t.Index < 0 || *t.Index > 255) abort();
      break;
    case TargetKind::Unknown:
      if (starts("sidebar:") || starts("repo:") || starts("ptab:")) abort();
      break;
  }
  return "ok";
}

void drain() {
  while (auto c = NextCommand()) c->Answer(answer(*c));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Enable();
  SetInvalidate(drain);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  Request req;
  req.Path = std::string(Paths[(data[0] & 0x3F) % Paths.size()]);
  req.Method = (data[0] & 0x80) ? "GET" : "POST";
  req.Version = (data[0] & 0x40) ? "HTTP/1.0" : "HTTP/1.1";
  const size_t nl = in.find('\n');
  req.Query = std::string(in.substr(0, nl));
  req.Hosts.push_back("127.0.0.1:" + std::to_string(port));
  if (nl != std::string_view::npos) {
    const std::string_view rest = in.substr(nl + 1);
    const size_t nl2 = rest.find('\n');
    // An empty line sends no Host header at all.
    req.Hosts.clear();
    if (nl2 != 0 && !rest.empty()) req.Hosts.push_back(std::string(rest.substr(0, nl2)));
    if (nl2 != std::string_view::npos) req.Origins.push_back(std::string(rest.substr(nl2 + 1)));
  }
  const Answer a = Handle(req, port);
  if (a.Status < 200 || a.Status > 599) abort();
  return 0;
}
