// The test server as its own process, as the end-to-end tests use it: it
// prints its ports, serves the sample data, and its HTTP control shows the
// calls it received and scripts answers.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "ui/api/client.h"

namespace zelmora::apitest {
namespace {

class Standalone : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GRPC_DNS_RESOLVER", "native", 0);
    start("0");
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGCONT);
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (out) fclose(out);
  }

  // Starts the server on this gRPC port ("0": a free one) and reads its ports.
  void start(const std::string& port) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      execl(ZELMORA_TESTSERVER_BIN, ZELMORA_TESTSERVER_BIN, "-port", port.c_str(), "-no-orgs",
            nullptr);
      _exit(127);
    }
    close(fds[1]);
    if (out) fclose(out);
    out = fdopen(fds[0], "r");
    addr.clear();
    controlPort = 0;
    char line[256];
    for (int i = 0; i < 2 && fgets(line, sizeof line, out); ++i) {
      std::string l(line);
      if (l.rfind("listening on ", 0) == 0) addr = l.substr(13, l.size() - 14);
      if (l.rfind("control on 127.0.0.1:", 0) == 0) controlPort = std::stoi(l.substr(21));
    }
    ASSERT_FALSE(addr.empty());
    ASSERT_GT(controlPort, 0);
  }
  // Ends the server as a crash does and waits for its end.
  void crash() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  std::string port() const { return addr.substr(addr.rfind(':') + 1); }

  nlohmann::json calls(const std::string& method) {
    httplib::Client http("127.0.0.1", controlPort);
    auto res = http.Get(("/calls?method=" + method).c_str());
    EXPECT_TRUE(res && res->status == 200);
    return res ? nlohmann::json::parse(res->body) : nlohmann::json();
  }

  pid_t pid = -1;
  FILE* out = nullptr;
  std::string addr;
  int controlPort = 0;
};

TEST_F(Standalone, ServesSampleDataAndReportsCalls) {
  auto c = ui::api::Client::New(addr, true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto& client = *c.Value;
  auto login = client.Login("admin", "admin");
  ASSERT_TRUE(login.Ok()) << login.Err;
  EXPECT_EQ(login.Value.User.Username, "admin");
  EXPECT_EQ(client.ListRepos().Value.size(), 3u);
  EXPECT_TRUE(client.ListMyOrgs().Value.empty());
  EXPECT_FALSE(client.ListProjects().Value.empty());

  auto logins = calls("/zelmora.v1.AuthService/Login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["request"]["username"], "admin");
  EXPECT_TRUE(logins[0]["authorization"].is_null());
  auto repos = calls("/zelmora.v1.GitService/ListRepos");
  ASSERT_EQ(repos.size(), 1u);
  EXPECT_EQ(repos[0]["authorization"], "Bearer " + login.Value.Token);
  EXPECT_GT(repos[0]["deadline_ms"].get<int>(), 9000);
}

TEST_F(Standalone, ScriptsAnswersOverItsControl) {
  httplib::Client http("127.0.0.1", controlPort);
  auto res = http.Post("/script",
                       R"({"method":"/zelmora.v1.GitService/ListRepos","code":"NotFound",)"
                       R"("message":"gone"})",
                       "application/json");
  ASSERT_TRUE(res && res->status == 200);
  res = http.Post("/script",
                  R"({"method":"/zelmora.v1.GitService/GetRepo","reply":{"id":"x","stars":5}})",
                  "application/json");
  ASSERT_TRUE(res && res->status == 200);
  res = http.Post("/script", R"({"method":"/zelmora.v1.Nope/Nope"})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);

  auto c = ui::api::Client::New(addr, true).Value;
  EXPECT_EQ(c->ListRepos().Err, "rpc error: code = NotFound desc = gone");
  EXPECT_EQ(c->ListRepos().Err, "");  // a script applies once unless told otherwise
  EXPECT_EQ(c->GetRepo("any").Value.Stars, 5);

  ASSERT_TRUE(http.Post("/calls/clear"));
  EXPECT_TRUE(calls("").empty());
}

// A server that dies while the client is connected and idle: nothing polls
// the connection in between, so the channel still believes it is ready. The
// reload after it must report what stands in the way (nobody listens), not
// the teardown of the dead connection.
TEST_F(Standalone, TheFirstReloadAfterTheServerDiedNamesTheRealCause) {
  auto c = ui::api::Client::New(addr, true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto client = c.Value;
  ASSERT_TRUE(client->Login("admin", "admin").Ok());
  ASSERT_TRUE(client->ListRepos().Ok());
  crash();

  // A screen's load runs several calls at once.
  client->ResetConnectionBackoff();
  std::vector<std::string> errs(4);
  std::vector<std::thread> calls;
  for (auto& e : errs) calls.emplace_back([&] { e = client->ListRepos().Err; });
  for (auto& t : calls) t.join();
  for (const auto& e : errs) {
    EXPECT_EQ(e.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << e;
    EXPECT_NE(e.find("Connection refused"), std::string::npos) << e;
  }
  EXPECT_FALSE(client->Online());
  client->Close();
}

// A server restarted on the same port, again and again: the first call after
// each restart reaches it, whatever the client did while it was away.
TEST_F(Standalone, TheFirstCallAfterARestartReachesTheServer) {
  auto c = ui::api::Client::New(addr, true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto client = c.Value;
  ASSERT_TRUE(client->ListRepos().Ok());
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("restart " + std::to_string(i));
    const std::string p = port();
    crash();
    // Every other round a call fails meanwhile and starts the reconnect wait.
    const bool failedMeanwhile = i % 2 == 1;
    if (failedMeanwhile) {
      const auto lost = client->ListRepos();
      EXPECT_NE(lost.Err.find("code = Unavailable"), std::string::npos) << lost.Err;
    }
    start(p);
    ASSERT_EQ(port(), p);
    const auto got = client->ListRepos();
    ASSERT_TRUE(got.Ok()) << got.Err;
    EXPECT_EQ(got.Value.size(), 3u);
    EXPECT_TRUE(client->Online());
  }
  client->Close();
}

// A stopped server keeps its connection open and answers nothing: every call
// ends at its deadline, and the light says offline until it answers again.
TEST_F(Standalone, APausedServerReadsOfflineUntilItAnswers) {
  auto c = ui::api::Client::New(addr, true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto client = c.Value;
  // Short, so that the deadline passes soon.
  client->SetCallTimeout(std::chrono::milliseconds(300));
  ASSERT_TRUE(client->ListRepos().Ok());
  ASSERT_TRUE(client->Online());
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  // The stop takes hold when every thread of the server has stopped.
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(st));
  const auto paused = client->ListRepos();
  EXPECT_EQ(paused.Err, "rpc error: code = DeadlineExceeded desc = Deadline Exceeded");
  EXPECT_FALSE(client->Online());
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  client->SetCallTimeout(std::chrono::seconds(10));
  const auto back = client->ListRepos();
  EXPECT_TRUE(back.Ok()) << back.Err;
  EXPECT_TRUE(client->Online());
  client->Close();
}

// What the server sends through its control, as the end-to-end tests script it.
TEST_F(Standalone, ScriptedAnswersReadAsTheServersOwn) {
  struct Case {
    const char* name;
    const char* script;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"unavailable with a message of its own",
       R"({"method":"/zelmora.v1.GitService/ListRepos","code":"Unavailable",)"
       R"("message":"repository store is in maintenance"})",
       "rpc error: code = Unavailable desc = repository store is in maintenance"},
      {"a name that is not UTF-8",
       R"({"method":"/zelmora.v1.GitService/ListRepos","invalid_utf8":true,)"
       R"("reply":{"repos":[{"id":"r1","name":"bad \ufffd name"}]}})",
       "rpc error: code = Internal desc = the server's reply could not be read"},
  };
  auto c = ui::api::Client::New(addr, true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto client = c.Value;
  httplib::Client http("127.0.0.1", controlPort);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto res = http.Post("/script", k.script, "application/json");
    ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    EXPECT_EQ(client->ListRepos().Err, k.err);
    EXPECT_TRUE(client->Online()) << "the server answered";
  }
  client->Close();
}

}  // namespace
}  // namespace zelmora::apitest
