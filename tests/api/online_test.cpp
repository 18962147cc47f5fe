// The connection light's source: the client follows the outcomes of the calls
// it makes anyway, and asks the server nothing of its own.
#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

using grpc::StatusCode;

const char* const listRepos = "/zelmora.v1.GitService/ListRepos";

// A call the server never answers in time: its deadline passes in silence.
ts::Behavior silent() {
  ts::Behavior b;
  b.Delay = std::chrono::minutes(1);  // cut short when the client gives up
  return b;
}

TEST_F(ClientTest, EachCallsOutcomeSaysWhetherTheServerAnswered) {
  struct Case {
    const char* name;
    bool offlineBefore;
    std::optional<StatusCode> code;  // none: the server's own answer
    std::string message;
    bool silent;  // the server keeps quiet past the deadline
    bool online;
  };
  const std::vector<Case> cases = {
      {"a reply after a loss", true, std::nullopt, "", false, true},
      {"the server's own error after a loss", true, StatusCode::NOT_FOUND, "now", false, true},
      {"a refusal after a loss", true, StatusCode::UNAUTHENTICATED, "now", false, true},
      {"the server's own unavailable", false, StatusCode::UNAVAILABLE,
       "repository store is in maintenance", false, true},
      {"the server's own unavailable after a loss", true, StatusCode::UNAVAILABLE,
       "repository store is in maintenance", false, true},
      {"the server's own deadline status after a loss", true, StatusCode::DEADLINE_EXCEEDED,
       "upstream timed out", false, true},
      {"a deadline that passed in silence", false, std::nullopt, "", true, false},
      {"a cancel says nothing", true, StatusCode::CANCELLED, "now", false, false},
  };
  // Short, so that a silent server costs the test little.
  client->SetCallTimeout(std::chrono::milliseconds(500));
  EXPECT_TRUE(client->Online()) << "before any call";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srv->ClearScripts();
    srv->Script(listRepos,
                c.offlineBefore ? silent() : ts::Behavior::Fail(StatusCode::NOT_FOUND, "before"));
    (void)client->ListRepos();
    ASSERT_EQ(client->Online(), !c.offlineBefore);
    if (c.code) srv->Script(listRepos, ts::Behavior::Fail(*c.code, c.message));
    if (c.silent) srv->Script(listRepos, silent());
    const auto got = client->ListRepos();
    if (c.code) {
      EXPECT_NE(got.Err.find(c.message), std::string::npos) << got.Err;
    }
    EXPECT_EQ(client->Online(), c.online);
  }
}

TEST_F(ClientTest, VaultCallsShareTheConnectionsLight) {
  client->SetCallTimeout(std::chrono::milliseconds(500));
  srv->Script("/zelmora.v1.VaultService/GetSealStatus", silent());
  EXPECT_FALSE(vault->Health().Ok());
  EXPECT_FALSE(client->Online());
  EXPECT_TRUE(vault->Health().Ok());
  EXPECT_TRUE(client->Online());
}

TEST(OnlineTest, FollowsALostServerUntilItAnswersAgain) {
  std::string err;
  auto srv = ts::Server::Start(ts::Server::Options{}, &err);
  ASSERT_TRUE(srv) << err;
  const int port = srv->Port();
  auto made = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(made.Ok()) << made.Err;
  auto client = made.Value;
  ASSERT_TRUE(client->ListRepos().Ok());
  EXPECT_TRUE(client->Online());

  srv->Shutdown();
  srv.reset();
  const auto lost = client->ListRepos();
  EXPECT_NE(lost.Err.find("code = Unavailable"), std::string::npos) << lost.Err;
  EXPECT_FALSE(client->Online());

  ts::Server::Options again;
  again.Port = port;
  srv = ts::Server::Start(again, &err);
  ASSERT_TRUE(srv) << err;
  EXPECT_FALSE(client->Online()) << "back, but nothing has reached it yet";
  // Asking made no call of its own.
  EXPECT_TRUE(srv->CallsTo(listRepos).empty());
  client->ResetConnectionBackoff();
  ASSERT_TRUE(client->ListRepos().Ok());
  EXPECT_TRUE(client->Online());
  client->Close();
}

// Stand-ins of the shell's and the screens' tests have no connection.
TEST(OnlineTest, AClientWithoutAConnectionAnswersOnline) {
  struct StandIn : api::Client {};
  EXPECT_TRUE(StandIn{}.Online());
}

}  // namespace
}  // namespace zelmora::apitest
