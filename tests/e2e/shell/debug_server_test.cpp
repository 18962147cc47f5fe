// The debug server of the running client: every path, and bad or heavy use.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "tests/e2e/harness.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

// One client process serves every test in the suite, so its route and event ring carry over from
// test to test. The ring test counts only its own last 200 events, and the refusal test expects
// the route still to read "login".
class DebugServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui = new UIProcess({"-server", "127.0.0.1:1"}); }
  // Close's exit code is checked once, after every test has run, so a crash caused by any earlier
  // test is reported here.
  static void TearDownTestSuite() {
    EXPECT_EQ(ui->Close(), 0);
    delete ui;
  }
  static UIProcess* ui;
};
UIProcess* DebugServer::ui = nullptr;

// Any method other than GET, POST or PUT falls through to DELETE. A request that fails or passes
// the 10 s read timeout leaves the Result empty, so the default HttpAnswer comes back and the
// caller's status and type checks fail rather than the test crashing.
HttpAnswer request(int port, const std::string& method, const std::string& path) {
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(10, 0);
  HttpAnswer a;
  httplib::Result r = method == "GET"    ? c.Get(path.c_str())
                      : method == "POST" ? c.Post(path.c_str())
                      : method == "PUT"  ? c.Put(path.c_str())
                                         : c.Delete(path.c_str());
  if (r) {
    a.Status = r->status;
    a.ContentType = r->get_header_value("Content-Type");
    a.Body = r->body;
  }
  return a;
}

// Each case checks the status, the exact Content-Type and a regex search of the body. Patterns
// anchored with ^ or $ pin the start or end; the others may match anywhere. The 400, 404 and 405
// answers carry "charset=utf-8", while handled commands answer plain "text/plain", even when they
// report an error.
TEST_F(DebugServer, PathsMethodsAndAnswers) {
  ASSERT_TRUE(ui->Ready());
  struct Case {
    std::string method, path;
    int status;
    std::string type, bodyPattern;
  };
  const std::string plain = "text/plain";
  const std::string plainUtf8 = "text/plain; charset=utf-8";
  const std::string json = "application/json";
  const std::vector<Case> cases = {
      {"GET", "/", 200, plain, "^=== ZELMORA UI DEBUG ===\\nRoute:    login\\n"},
      {"GET", "/nothing", 404, plainUtf8, "^404 page not found\\n$"},
      {"GET", "/events/", 404, plainUtf8, "^404 page not found\\n$"},
      {"GET", "/state", 200, json, "^\\{\"route\":\"login\",.*\\}\\n$"},
      {"POST", "/state", 200, json, "^\\{\"route\":\"login\","},
      {"GET", "/events", 200, json, "^\\[.*\\]\\n$"},
      {"GET", "/events/tail", 200, plain, "debug +start +listening on 127\\.0\\.0\\.1:"},
      {"GET", "/tree", 200, plain,
       "^sidebar \\[nav\\]\\n  nav_item \\[Dashboard\\] \\{active=true, group=Main, index=0\\}\\n"},
      {"GET", "/tree?format=json", 200, json,
       "^\\[\\{\"type\":\"sidebar\",\"name\":\"nav\",\"children\":"},
      {"GET", "/tree?format=xml", 200, plain, "^sidebar \\[nav\\]\\n"},
      // The detail form, which the project's own tests read.
      {"GET", "/state?detail=1", 200, json, "^\\{\"route\":\"login\",.*\"focus\":\"\""},
      {"GET", "/tree?detail=1", 200, plain,
       "\\nclickables\\n  clickable \\[Sign In\\] \\{h=[0-9]+, w=[0-9]+, x=[0-9]+, y=[0-9]+\\}\\n"},
      {"GET", "/tree?format=json&detail=1", 200, json,
       "^\\[\\{\"type\":\"sidebar\",\"name\":\"nav\",\"props\":\\{\"connection\":"},
      {"GET", "/?detail=1", 200, plain,
       "\\n=== WIDGET TREE ===\\nsidebar \\[nav\\] \\{connection="},
      {"GET", "/?detail=0", 200, plain, "\\n=== WIDGET TREE ===\\nsidebar \\[nav\\]\\n"},
      {"GET", "/cmd/click", 405, plainUtf8, "^POST only\\n$"},
      {"PUT", "/cmd/login?user=a&pass=b", 405, plainUtf8, "^POST only\\n$"},
      {"POST", "/cmd/login?user=a", 400, plainUtf8,
       "^\\?user=\\.\\.\\.&pass=\\.\\.\\. required\\n$"},
      {"POST", "/cmd/register?user=&pass=x", 400, plainUtf8, "required\\n$"},
      {"POST", "/cmd/navigate", 400, plainUtf8, "^\\?route=\\.\\.\\. required\\n$"},
      {"POST", "/cmd/click?target=", 400, plainUtf8, "^\\?target=\\.\\.\\. required\\n$"},
      {"POST", "/cmd/navigate?route=nowhere", 200, plain, "^error: unknown route nowhere$"},
      {"POST", "/cmd/click?target=bogus", 200, plain, "^error: unknown target bogus$"},
      {"POST", "/cmd/login?user=a&pass=b", 200, plain,
       "^error: rpc error: code = Unavailable desc = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    const HttpAnswer a = request(ui->DebugPort(), c.method, c.path);
    EXPECT_EQ(a.Status, c.status);
    EXPECT_EQ(a.ContentType, c.type);
    EXPECT_TRUE(std::regex_search(a.Body, std::regex(c.bodyPattern))) << a.Body;
  }
  // The password never reaches the event log.
  const std::string events = ui->Get("/events").Body;
  // The cases above include a login with pass=b. The event log must show it masked as "***", and
  // the literal "pass:b" must appear nowhere.
  EXPECT_NE(events.find("params=map[pass:*** user:a]"), std::string::npos);
  EXPECT_EQ(events.find("pass:b"), std::string::npos);
}

TEST_F(DebugServer, ForeignHostAndOriginAreRefused) {
  httplib::Client c("127.0.0.1", ui->DebugPort());
  // A Host header naming another site is refused on a read. The POST below is refused for a
  // foreign Origin.
  auto r = c.Get("/state", {{"Host", "evil.example:80"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  r = c.Post("/cmd/click?target=sidebar:1", {{"Origin", "http://evil.example"}}, "", "text/plain");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  // The refused click to sidebar:1 must not have moved the client off the login route.
  EXPECT_EQ(ui->State("route"), "login");
}

TEST_F(DebugServer, RingKeepsTheLast200Events) {
  // Each of the 210 clicks names an unknown target but still logs a click event. The ring keeps
  // 200, so the newest is x209 and the oldest ten are gone.
  for (int i = 0; i < 210; ++i) ui->Post("/cmd/click?target=x" + std::to_string(i));
  const auto j = nlohmann::json::parse(ui->Get("/events").Body);
  ASSERT_EQ(j.size(), 200u);
  EXPECT_EQ(j.back()["act"], "click");
  EXPECT_EQ(j.back()["detail"], "params=map[target:x209]");
  const std::string tail = ui->Get("/events/tail").Body;
  // The tail answer holds 30 lines. In the dump, the heading plus 20 events gives 21 newlines from
  // the heading onward.
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 30);
  const std::string dump = ui->Get("/").Body;
  const size_t at = dump.find("=== LAST 20 EVENTS ===\n");
  ASSERT_NE(at, std::string::npos);
  const std::string last = dump.substr(at);
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 21);
}

// Eight threads send up to 40 requests each. (t + i) % 5 picks the kind: a 200000-character query,
// bad percent escapes, invalid UTF-8 in a route, repeated parameters, or a valid sidebar click.
TEST_F(DebugServer, HostileRequestsNeverStopTheUI) {
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  const std::string huge(200000, 'a');
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", ui->DebugPort());
      c.set_read_timeout(10, 0);
      for (int i = 0; i < 40 && !stop; ++i) {
        switch ((t + i) % 5) {
          case 0:
            c.Get(("/state?" + huge).c_str());
            break;
          case 1:
            c.Post("/cmd/click?target=%zz%00&target=sidebar:99");
            break;
          case 2:
            c.Post("/cmd/navigate?route=%E2%28%A1");
            break;
          case 3:
            c.Get(i % 2 ? "/tree?format=json&format=json" : "/tree?detail=1&detail=1&format=json");
            break;
          default:
            c.Post("/cmd/click?target=sidebar:0");
            break;
        }
        // The counter rises once each call returns, whether or not an answer arrived.
        ++answered;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_GT(answered.load(), 0);
  // Still drawing and answering commands.
  EXPECT_EQ(ui->Post("/cmd/click?target=sidebar:14").Body, "ok: sidebar 14 \xE2\x86\x92 docs");
  EXPECT_TRUE(ui->WaitFor([&] { return ui->State("route") == "docs"; }, 5s));
  EXPECT_EQ(ui->Post("/cmd/click?target=sidebar:0").Body.rfind("ok: ", 0), 0u);
}

}  // namespace
}  // namespace zelmora::tests::e2e
