#pragma once
// What the debug server answers, apart from the HTTP transport.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::ui::debug {

struct Request {
  std::string Method;
  std::string Path;   // percent-decoded
  std::string Query;  // raw, without the '?'
  std::string Version;
  std::vector<std::string> Hosts;    // every Host header
  std::vector<std::string> Origins;  // every Origin header
};

struct Answer {
  int Status = 200;
  std::string ContentType;
  std::string Body;
};

// Every path the server answers; "/" answers only itself, anything else 404.
inline constexpr std::array<std::string_view, 9> Paths = {
    "/",          "/state",        "/events",       "/events/tail", "/tree",
    "/cmd/login", "/cmd/register", "/cmd/navigate", "/cmd/click"};

// The answer to one request to the server on port. Commands block in
// SendCommand until the UI thread answers or the wait passes.
Answer Handle(const Request& req, int port);

// The plain-text error answer: status, message and a line end.
Answer ErrorAnswer(int status, std::string_view message);

}  // namespace zelmora::ui::debug
