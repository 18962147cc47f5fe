/*
 * Checks the debug server's guards: Host and Origin must be loopback, HTTP/1.x Host rules apply,
 * ports that are busy or out of range are handled, and malformed or oversized requests are
 * refused. Requests go through ServerTest's Call and Raw to the fixture server on port, and
 * ui->Seen shows whether a command reached the UI. After each refusal the same server must go on
 * answering.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/debug/server_fixture.h"
#include "ui/debug/server.h"
#include "ui/debug/store.h"

namespace zelmora::ui::debug {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using SafetyTest = ServerTest;

TEST_F(SafetyTest, OnlyLoopbackHostsAndOriginsAreServed) {
  const std::string p = std::to_string(port);
  // A port other than the server's; 65535 wraps to 1 so the number stays valid.
  const std::string other = std::to_string(port == 65535 ? 1 : port + 1);
  struct Case {
    const char* method;
    const char* target;
    Headers headers;
    int status;
  };
  const Case cases[] = {
      {"GET", "/state", {{"Host", "127.0.0.1:" + p}}, 200},
      {"GET", "/state", {{"Host", "localhost:" + p}}, 200},
      {"GET", "/state", {{"Host", "LocalHost:" + p}}, 200},
      {"GET", "/state", {{"Host", "[::1]:" + p}}, 200},
      {"GET", "/state", {{"Host", "evil.example:" + p}}, 403},
      {"GET", "/state", {{"Host", "127.0.0.1:" + other}}, 403},
      {"GET", "/state", {{"Host", "127.0.0.1"}}, 403},
      {"GET", "/", {{"Host", "127.0.0.1.evil.example:" + p}}, 403},
      {"POST", "/cmd/click?target=x", {{"Host", "evil.example:" + p}}, 403},
      // Reads may carry any Origin: a foreign page cannot read the answer.
      {"GET", "/state", {{"Origin", "http://evil.example"}}, 200},
      {"POST", "/cmd/click?target=x", {{"Origin", "http://evil.example"}}, 403},
      {"POST", "/cmd/click?target=x", {{"Origin", "null"}}, 403},
      {"POST", "/cmd/click?target=x", {{"Origin", "https://127.0.0.1:" + p}}, 403},
      {"POST", "/cmd/click?target=x", {{"Origin", "http://127.0.0.1:" + other}}, 403},
      {"POST", "/cmd/login?user=a&pass=b", {{"Origin", "http://localhost"}}, 403},
      {"GET", "/cmd/navigate?route=ai", {{"Origin", "http://evil.example"}}, 403},
  };
  for (const auto& c : cases) {
    const HTTPReply r = Call(c.method, c.target, c.headers);
    // Each row has exactly one header, so headers[0] describes it.
    EXPECT_EQ(r.Status, c.status) << c.method << " " << c.target << " " << c.headers[0].first
                                  << ": " << c.headers[0].second;
    if (c.status == 403) {
      EXPECT_THAT(r.Body, StartsWith("forbidden: "));
    }
  }
  // No refused command reached the UI.
  EXPECT_EQ(ui->Seen(), 0u);

  // Each loopback spelling is accepted as Origin with http and the server's port.
  for (const std::string& origin :
       {"http://127.0.0.1:" + p, "http://localhost:" + p, "http://[::1]:" + p}) {
    const HTTPReply r = Call("POST", "/cmd/click?target=x", {{"Origin", origin}});
    EXPECT_EQ(r.Status, 200) << origin;
    EXPECT_EQ(r.Body, "ok: click target=x") << origin;
  }
}

TEST_F(SafetyTest, HostHeaderRulesForRawRequests) {
  // HTTP/1.0 clients may leave Host out; HTTP/1.1 requires it, once.
  EXPECT_THAT(Raw("GET /state HTTP/1.0\r\n\r\n"), StartsWith("HTTP/1.1 200 "));
  const std::string missing = Raw("GET /state HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_THAT(missing, StartsWith("HTTP/1.1 400 "));
  EXPECT_THAT(missing, EndsWith("\r\n\r\nmissing Host header\n"));
  const std::string p = std::to_string(port);
  // Two Host headers get 403 even though the first is valid.
  EXPECT_THAT(Raw("GET /state HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nHost: evil.example:" + p +
                  "\r\nConnection: close\r\n\r\n"),
              StartsWith("HTTP/1.1 403 "));
}

// A second Serve on the taken port must return, logging no debug start event and leaving the first
// server enabled and answering.
TEST_F(SafetyTest, BusyPortFailsQuietlyAndTheFirstServerRunsOn) {
  std::thread second([p = port] { Serve(p); });
  second.join();
  for (const auto& e : GetEvents()) EXPECT_FALSE(e.Source == "debug" && e.Action == "start");
  EXPECT_TRUE(Enabled());
  EXPECT_EQ(Call("GET", "/state").Status, 200);
}

TEST_F(SafetyTest, PortsOutsideTheRangeAreRefusedQuietly) {
  // Port 0, negative ports and ports above 65535 return without logging any event.
  for (int p : {0, -1, 65536, 1 << 30}) Serve(p);
  EXPECT_TRUE(GetEvents().empty());
}

// Each bad request gets a plain-text error: a garbage request line or an unknown method gives 400,
// a 100000-byte query 414, a 100000-byte header 400 and a 100000-byte declared body 413. The
// garbled GET gives 405, because the method is checked before the query.
TEST_F(SafetyTest, MalformedAndHugeRequestsAreRefusedAndServingGoesOn) {
  const std::string p = std::to_string(port);
  const std::string huge(100000, 'a');
  struct Case {
    std::string request;
    std::string statusLine;
  };
  const Case cases[] = {
      {"GARBAGE\r\n\r\n", "HTTP/1.1 400 "},
      {"FOO /state HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /state?" + huge + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", "HTTP/1.1 414 "},
      {"GET /state HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nX-Big: " + huge + "\r\n\r\n",
       "HTTP/1.1 400 "},
      {"POST /cmd/click?target=x HTTP/1.1\r\nHost: 127.0.0.1:" + p +
           "\r\nContent-Length: 100000\r\n\r\n" + huge,
       "HTTP/1.1 413 "},
      {"GET /cmd/click?%%%%&&&;;;==&target=%ZZ%0 HTTP/1.1\r\nHost: 127.0.0.1:" + p +
           "\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 "},
  };
  for (const auto& c : cases) {
    // The server may close before it has read everything we send.
    const std::string reply = Raw(c.request);
    EXPECT_THAT(reply, StartsWith(c.statusLine)) << c.request.substr(0, 60);
    EXPECT_THAT(reply, HasSubstr("text/plain; charset=utf-8")) << c.request.substr(0, 60);
  }
  // Over POST the same query gives 400: %ZZ cannot be decoded, so target is dropped.
  const HTTPReply bad = Call("POST", "/cmd/click?%%%%&&&;;;==&target=%ZZ%0");
  EXPECT_EQ(bad.Status, 400);
  EXPECT_EQ(bad.Body, "?target=... required\n");
  // An undecodable pair elsewhere does not stop target from being read, and a 4000-byte value is
  // within the limits.
  const HTTPReply ok = Call("POST", "/cmd/click?%zz=1&target=" + std::string(4000, 'x'));
  EXPECT_EQ(ok.Status, 200);
  EXPECT_EQ(ok.Body, "ok: click target=" + std::string(4000, 'x'));
}

}  // namespace
}  // namespace zelmora::ui::debug
