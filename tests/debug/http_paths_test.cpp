/*
 * Sends requests to the debug HTTP server through ServerTest's Call and Raw and checks each
 * reply's status, content type and body. The read paths answer from the published state, tree and
 * event ring, while /cmd/<action> accepts only POST, checks its query and then waits for the UI
 * thread to answer. The fixture's ui counts answered commands with Seen, counts frames with Frames
 * and can hold them back with Pause. The tests cover routing, the detail=1 snapshot built in a
 * fresh frame, the 200-event ring, command timeouts, a 16-command queue and a concurrent flood.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/debug/server_fixture.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

using namespace std::chrono_literals;

constexpr const char* text = "text/plain";
constexpr const char* json = "application/json";
// Error replies carry a charset; successful text replies do not.
constexpr const char* errorText = "text/plain; charset=utf-8";

// /state before anything is published: the four fixed members are always present, and the body
// ends with a newline.
const std::string initialState =
    "{\"route\":\"\",\"sidebar_active\":0,\"sidebar_label\":\"\",\"loading\":false}\n";
// The / dump before anything is published: empty values, the empty-tree line, and an events
// heading with nothing under it.
const std::string initialDump =
    "=== ZELMORA UI DEBUG ===\nRoute:    \nSidebar:  0 ()\nUser:     \nLoading:  false\n"
    "Error:    \n\n=== WIDGET TREE ===\n(empty tree)\n\n=== LAST 20 EVENTS ===\n";

using PathsTest = ServerTest;

// Routing is exact and case-sensitive, so trailing or doubled slashes and /Tree give 404, and only
// format=json switches the tree to JSON. POST, PUT and DELETE on /state answer as GET does. On a
// /cmd path the method is checked before the query.
TEST_F(PathsTest, EveryPathAnswersAsListed) {
  struct Case {
    const char* method;
    std::string target;
    int status;
    const char* type;
    std::string body;
  };
  // Login and register both give this 400 when user or pass is missing, empty, or cannot be
  // percent-decoded, as with %zz.
  const std::string userPass = "?user=...&pass=... required\n";
  // The 200 rows show what reaches the UI: only the action's own keys, listed in key order and
  // decoded, with the first value of a repeated key. target=a;b is 400 because the query parser
  // drops a pair that contains a semicolon.
  const Case cases[] = {
      {"GET", "/", 200, text, initialDump},
      {"GET", "/state", 200, json, initialState},
      {"POST", "/state", 200, json, initialState},
      {"PUT", "/state", 200, json, initialState},
      {"DELETE", "/state", 200, json, initialState},
      {"GET", "/events", 200, json, "[]\n"},
      {"GET", "/events/tail", 200, text, ""},
      {"GET", "/tree", 200, text, "(empty tree)\n"},
      {"GET", "/tree?format=json", 200, json, "[]\n"},
      {"POST", "/tree?format=json", 200, json, "[]\n"},
      {"GET", "/tree?format=JSON", 200, text, "(empty tree)\n"},
      {"GET", "/tree?format=", 200, text, "(empty tree)\n"},
      // Unknown and extended paths.
      {"GET", "/nope", 404, errorText, "404 page not found\n"},
      {"POST", "/nope", 404, errorText, "404 page not found\n"},
      {"GET", "/events/", 404, errorText, "404 page not found\n"},
      {"GET", "/state/x", 404, errorText, "404 page not found\n"},
      {"GET", "/Tree", 404, errorText, "404 page not found\n"},
      {"GET", "//state", 404, errorText, "404 page not found\n"},
      {"GET", "/cmd", 404, errorText, "404 page not found\n"},
      {"POST", "/cmd/", 404, errorText, "404 page not found\n"},
      {"POST", "/cmd/click/", 404, errorText, "404 page not found\n"},
      {"POST", "/cmd/quit?target=x", 404, errorText, "404 page not found\n"},
      // The method is tested before the parameters.
      {"GET", "/cmd/click", 405, errorText, "POST only\n"},
      {"GET", "/cmd/click?target=x", 405, errorText, "POST only\n"},
      {"GET", "/cmd/login?user=a&pass=b", 405, errorText, "POST only\n"},
      {"PUT", "/cmd/register?user=a&pass=b", 405, errorText, "POST only\n"},
      {"DELETE", "/cmd/navigate?route=ai", 405, errorText, "POST only\n"},
      // Missing, empty and unreadable parameters.
      {"POST", "/cmd/login", 400, errorText, userPass},
      {"POST", "/cmd/login?user=ann", 400, errorText, userPass},
      {"POST", "/cmd/login?user=ann&pass=", 400, errorText, userPass},
      {"POST", "/cmd/login?user=&pass=x", 400, errorText, userPass},
      {"POST", "/cmd/register?pass=x", 400, errorText, userPass},
      {"POST", "/cmd/register?user=ann&pass=%zz", 400, errorText, userPass},
      {"POST", "/cmd/navigate", 400, errorText, "?route=... required\n"},
      {"POST", "/cmd/navigate?route=", 400, errorText, "?route=... required\n"},
      {"POST", "/cmd/navigate?Route=ai", 400, errorText, "?route=... required\n"},
      {"POST", "/cmd/click", 400, errorText, "?target=... required\n"},
      {"POST", "/cmd/click?target", 400, errorText, "?target=... required\n"},
      {"POST", "/cmd/click?target=a;b", 400, errorText, "?target=... required\n"},
      // Commands reach the UI thread with exactly their own parameters.
      {"POST", "/cmd/login?user=ann&pass=s3cret&x=1", 200, text, "ok: login pass=s3cret,user=ann"},
      {"POST", "/cmd/register?pass=pw&user=bob", 200, text, "ok: register pass=pw,user=bob"},
      {"POST", "/cmd/navigate?route=dashboard", 200, text, "ok: navigate route=dashboard"},
      {"POST", "/cmd/click?target=repo%3A1", 200, text, "ok: click target=repo:1"},
      {"POST", "/cmd/click?target=a+b&target=c", 200, text, "ok: click target=a b"},
  };
  // On failure each check names its row, and the status check also shows the body.
  for (const auto& c : cases) {
    const HTTPReply r = Call(c.method, c.target);
    EXPECT_EQ(r.Status, c.status) << c.method << " " << c.target << ": " << r.Body;
    EXPECT_EQ(r.ContentType, c.type) << c.method << " " << c.target;
    EXPECT_EQ(r.Body, c.body) << c.method << " " << c.target;
  }
  // Only the five 200 command rows reach the UI. Every 404, 405 and 400 is answered without
  // queuing a command.
  EXPECT_EQ(ui->Seen(), 5u);
}

// HEAD keeps the GET status and content type but sends no body.
TEST_F(PathsTest, HeadAnswersWithoutBody) {
  const HTTPReply r = Call("HEAD", "/state");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.ContentType, json);
  EXPECT_EQ(r.Body, "");
}

TEST_F(PathsTest, CommandReadsTheQueryNotTheBody) {
  // A body is consumed but never read for parameters, and the kept-alive
  // connection stays usable for the next request.
  httplib::Client cli("127.0.0.1", port);
  // All three requests share one connection, so correct later replies show that each earlier body
  // was consumed.
  cli.set_keep_alive(true);
  // pass=b in the form body is ignored, so login still lacks pass and gets 400.
  auto login = cli.Post("/cmd/login?user=a", "pass=b", "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 400);
  EXPECT_EQ(login->body, "?user=...&pass=... required\n");
  // The junk body is ignored, and the command runs from its query.
  auto click = cli.Post("/cmd/click?target=x", "junk", "text/plain");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->status, 200);
  EXPECT_EQ(click->body, "ok: click target=x");
  auto state = cli.Get("/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->body, initialState);
}

TEST_F(PathsTest, PostWithoutContentLengthIsAnsweredAtOnce) {
  // curl -X POST sends neither a body nor its length.
  const std::string reply =
      Raw("POST /cmd/navigate?route=ai HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
          "\r\nConnection: close\r\n\r\n");
  EXPECT_THAT(reply, ::testing::StartsWith("HTTP/1.1 200 "));
  // Command answers carry no trailing newline, unlike the error bodies.
  EXPECT_THAT(reply, ::testing::EndsWith("\r\n\r\nok: navigate route=ai"));
}

// The event ring holds 200: after 200 logs all are kept, starting at detail 0; after 201 the
// oldest is dropped and the first detail is 1.
TEST_F(PathsTest, EventsKeepTheLastTwoHundred) {
  struct Case {
    int logged;
    int first;
  };
  for (const Case c : {Case{200, 0}, Case{201, 1}}) {
    // The store is reset between cases while the server keeps running, and debugging is enabled
    // again before logging.
    ResetStoreForTest();
    Enable();
    for (int i = 0; i < c.logged; ++i) Log("dashboard", "loaded", std::to_string(i));
    const HTTPReply r = Call("GET", "/events");
    ASSERT_EQ(r.Status, 200);
    const auto events = nlohmann::json::parse(r.Body);
    ASSERT_EQ(events.size(), 200u) << c.logged;
    EXPECT_EQ(events.front()["detail"], std::to_string(c.first)) << c.logged;
    EXPECT_EQ(events.back()["detail"], std::to_string(c.logged - 1)) << c.logged;
    EXPECT_EQ(events.front()["src"], "dashboard");
    EXPECT_EQ(events.front()["act"], "loaded");
  }
}

// Of 201 logged events, the tail gives the last 30, n=171 to n=200, each ending in a newline, and
// the dump's last 20 match the tail from its eleventh line on.
TEST_F(PathsTest, TailAndDumpShowTheLastEvents) {
  for (int i = 0; i < 201; ++i) Log("kanban", "move", "n=" + std::to_string(i));
  const HTTPReply tail = Call("GET", "/events/tail");
  ASSERT_EQ(tail.Status, 200);
  std::vector<std::string> got;
  // Splits the tail at newlines; any text after the last newline would be lost, which the EndsWith
  // check below rules out.
  for (size_t from = 0, nl; (nl = tail.Body.find('\n', from)) != std::string::npos; from = nl + 1)
    got.push_back(tail.Body.substr(from, nl - from));
  ASSERT_EQ(got.size(), 30u);
  // Source and action are padded into the same columns that EventLine produces.
  EXPECT_THAT(got.front(), ::testing::EndsWith("  kanban       move             n=171"));
  EXPECT_THAT(got.back(), ::testing::EndsWith(" n=200"));
  EXPECT_THAT(tail.Body, ::testing::EndsWith("\n"));

  const HTTPReply dump = Call("GET", "/");
  // 23 is the length of the heading including its newline, so events begins at the first event
  // line.
  const std::string events = dump.Body.substr(dump.Body.find("=== LAST 20 EVENTS ===\n") + 23);
  // 30 tail lines minus 20 dump lines puts the dump's first event at tail index 10.
  EXPECT_THAT(events, ::testing::StartsWith(got[10]));
  EXPECT_EQ(events, tail.Body.substr(tail.Body.find(got[10])));
}

// Published state and tree are served as set. Screen keys come out sorted, and a node with no
// props or children leaves those keys out.
TEST_F(PathsTest, PublishedStateAndTreeAreServed) {
  State s;
  s.Route = "login";
  // Screen values are int64, so they print as bare JSON numbers.
  s.Screen = {{"username_len", int64_t{3}}, {"password_len", int64_t{0}}};
  SetState(s);
  SetTree(
      {TreeNode{"app", "login", {{"user", "(none)"}}, {TreeNode{"button", "sign_in", {}, {}}}}});
  EXPECT_EQ(Call("GET", "/state").Body,
            "{\"route\":\"login\",\"sidebar_active\":0,\"sidebar_label\":\"\",\"loading\":false,"
            "\"screen\":{\"password_len\":0,\"username_len\":3}}\n");
  EXPECT_EQ(Call("GET", "/tree").Body, "app [login] {user=(none)}\n  button [sign_in]\n");
  EXPECT_EQ(Call("GET", "/tree?format=json").Body,
            "[{\"type\":\"app\",\"name\":\"login\",\"props\":{\"user\":\"(none)\"},"
            "\"children\":[{\"type\":\"button\",\"name\":\"sign_in\"}]}]\n");
}

// detail=1 on the state, the tree in both forms and the dump asks the UI
// thread for a snapshot built in a frame after the request came; any other
// value, or none, answers the published records at once.
TEST_F(PathsTest, DetailFormIsBuiltForEachRequestThatAsks) {
  State s;
  s.Route = "ai";
  SetState(s);
  SetTree({TreeNode{"app", "ai", {}, {}}});
  const std::string published =
      "{\"route\":\"ai\",\"sidebar_active\":0,\"sidebar_label\":\"\","
      "\"loading\":false}\n";
  // Only an exact detail=1 counts, and the key is case-sensitive, so detail=0, detail=true and
  // Detail=1 all get the published record.
  for (const char* target : {"/state?detail=0", "/state?detail=true", "/state?Detail=1"})
    EXPECT_EQ(Call("GET", target).Body, published) << target;
  // An empty detail value also answers with the published tree.
  EXPECT_EQ(Call("GET", "/tree?detail=").Body, "app [ai]\n");

  // Each answer comes from a frame drawn after its request.
  size_t last = 0;
  // Each detail=1 answer records its building frame under editors.frame. That frame must be later
  // than the count read before the request and later than the previous answer's frame.
  for (int i = 0; i < 3; ++i) {
    const size_t before = ui->Frames();
    const HTTPReply r = Call("GET", "/state?detail=1");
    ASSERT_EQ(r.Status, 200);
    EXPECT_EQ(r.ContentType, json);
    const auto j = nlohmann::json::parse(r.Body);
    // The frame number is stored as a string, so it is parsed with stoul.
    const size_t frame = std::stoul(j["editors"]["frame"].get<std::string>());
    EXPECT_GT(frame, before);
    EXPECT_GT(frame, last);
    last = frame;
    EXPECT_EQ(j["route"], "ai");
  }
  // The detail tree is the published app node followed by a frame node.
  EXPECT_TRUE(std::regex_search(Call("GET", "/tree?detail=1").Body,
                                std::regex("^app \\[ai\\]\nframe \\[[0-9]+\\]\n$")));
  const HTTPReply tree = Call("GET", "/tree?format=json&detail=1");
  EXPECT_EQ(tree.ContentType, json);
  // In JSON, the extra frame node is the second root.
  EXPECT_EQ(nlohmann::json::parse(tree.Body)[1]["type"], "frame");
  const HTTPReply dump = Call("GET", "/?detail=1");
  EXPECT_EQ(dump.ContentType, text);
  EXPECT_TRUE(
      std::regex_search(dump.Body, std::regex("\nEditors:\n  frame            = \"[0-9]+\"\n")));
  EXPECT_TRUE(std::regex_search(dump.Body, std::regex("\nframe \\[[0-9]+\\]\n\n=== LAST 20")));
  // detail=2 is not detail=1, so the dump has no Editors section.
  EXPECT_EQ(Call("GET", "/?detail=2").Body.find("Editors:"), std::string::npos);

  // Many at once are all answered, by as few frames as came.
  std::vector<std::thread> readers;
  std::atomic<int> answered{0};
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&] {
      // A thread counts its reply only if the reply holds a frame node.
      if (Call("GET", "/tree?detail=1").Body.find("\nframe [") != std::string::npos) ++answered;
    });
  for (auto& r : readers) r.join();
  EXPECT_EQ(answered.load(), 8);

  // Without a frame the request gives up as a command does.
  ui->Pause(true);
  SetCommandWaitForTest(50ms);
  const HTTPReply late = Call("GET", "/state?detail=1");
  // A missed snapshot is a 503 error, unlike a command timeout, which answers 200; plain /state
  // still answers at once from the published record.
  EXPECT_EQ(late.Status, 503);
  EXPECT_EQ(late.ContentType, errorText);
  EXPECT_EQ(late.Body, "timeout: UI drew no frame\n");
  EXPECT_EQ(Call("GET", "/state").Body, published);
}

// A command the paused UI does not answer in time gets 200 with a timeout text. The command stays
// queued, so Seen reaches 1 once the UI resumes.
TEST_F(PathsTest, UnansweredCommandTimesOutAndRunsLater) {
  ui->Pause(true);
  SetCommandWaitForTest(50ms);
  const HTTPReply r = Call("POST", "/cmd/navigate?route=vault");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.ContentType, text);
  // Like other command answers, the timeout text has no trailing newline.
  EXPECT_EQ(r.Body, "timeout: UI did not process command");
  EXPECT_EQ(ui->Seen(), 0u);
  ui->Pause(false);
  EXPECT_TRUE(Eventually([&] { return ui->Seen() == 1; }));
}

// With the UI paused, sixteen commands fill the queue and the seventeenth sender blocks. After the
// UI resumes, every sender gets the answer for its own target.
TEST_F(PathsTest, SeventeenthCommandWaitsForRoomInTheQueue) {
  ui->Pause(true);
  // Long enough that no queued command times out before the UI drains them.
  SetCommandWaitForTest(60s);
  std::vector<HTTPReply> replies(17);
  std::vector<std::thread> senders;
  for (int i = 0; i < 17; ++i)
    senders.emplace_back(
        [&, i] { replies[i] = Call("POST", "/cmd/click?target=t" + std::to_string(i)); });
  // After sixteen are queued, the sleep and recheck show that the seventeenth is still kept out.
  ASSERT_TRUE(Eventually([] { return QueuedCommandsForTest() == 16; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(QueuedCommandsForTest(), 16u);
  // Reads are still answered while the command requests wait.
  EXPECT_EQ(Call("GET", "/state").Status, 200);
  ui->Pause(false);
  // Replies are read only after the join, since each slot is written by its own thread.
  for (auto& t : senders) t.join();
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(replies[i].Status, 200);
    EXPECT_EQ(replies[i].Body, "ok: click target=t" + std::to_string(i));
  }
  EXPECT_EQ(ui->Seen(), 17u);
}

// Sixteen clients send 24 requests each over eight targets while a publisher replaces state, tree
// and events every millisecond. Every reply must have its expected status.
TEST_F(PathsTest, FloodOfConcurrentRequestsIsServedWhileTheUIPublishes) {
  const std::vector<std::pair<std::string, int>> targets = {
      {"/", 200},       {"/state", 200},
      {"/events", 200}, {"/events/tail", 200},
      {"/tree", 200},   {"/tree?format=json", 200},
      {"/nope", 404},   {"/cmd/click?target=x", 200}};
  std::atomic<bool> done{false};
  std::thread publisher([&] {
    for (int frame = 0; !done; ++frame) {
      State s;
      s.Route = "dashboard";
      s.Screen = {{"repos", int64_t{frame}}};
      SetState(std::move(s));
      SetTree({TreeNode{"app", "dashboard", {{"frame", std::to_string(frame)}}, {}}});
      Logf("dashboard", "loaded", "frame=%d", frame);
      std::this_thread::sleep_for(1ms);
    }
  });
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 16; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < 24; ++i) {
        // (c + i) % 8 spreads the clients over different paths; client 3 at i = 6 takes index 1,
        // /state.
        const auto& [target, status] = targets[(c + i) % targets.size()];
        // Odd i sends POST, and the expected statuses show that the read paths accept it too.
        const std::string method = i % 2 ? "POST" : "GET";
        // GET on any /cmd/ path must be 405; rfind at position 0 tests for the prefix.
        const int want = method == "GET" && target.rfind("/cmd/", 0) == 0 ? 405 : status;
        if (Call(method, target).Status != want) ++wrong;
      }
    });
  }
  for (auto& t : clients) t.join();
  // done is set only after every client has joined, so publishing overlaps the whole flood.
  done = true;
  publisher.join();
  EXPECT_EQ(wrong.load(), 0);
  // The server still answers after the flood.
  EXPECT_EQ(Call("GET", "/state").Status, 200);
}

}  // namespace
}  // namespace zelmora::ui::debug
