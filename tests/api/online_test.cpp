// The connection light's source: the client follows the outcomes of the calls
// it makes anyway, and asks the server nothing of its own.
#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

using grpc::StatusCode;

const char* const listRepos = "/zelmora.v1.GitService/ListRepos";

TEST_F(ClientTest, EachCallsOutcomeSaysWhetherTheServerWasReached) {
  struct Case {
    const char* name;
    bool offlineBefore;
    std::optional<StatusCode> code;  // none: the server's own answer
    bool online;
  };
  const std::vector<Case> cases = {
      {"a reply after a loss", true, std::nullopt, true},
      {"the server's own error after a loss", true, StatusCode::NOT_FOUND, true},
      {"a refusal after a loss", true, StatusCode::UNAUTHENTICATED, true},
      {"unavailable", false, StatusCode::UNAVAILABLE, false},
      {"a deadline says nothing (online)", false, StatusCode::DEADLINE_EXCEEDED, true},
      {"a deadline says nothing (offline)", true, StatusCode::DEADLINE_EXCEEDED, false},
      {"a cancel says nothing", true, StatusCode::CANCELLED, false},
  };
  EXPECT_TRUE(client->Online()) << "before any call";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srv->ClearScripts();
    srv->Script(listRepos,
                ts::Behavior::Fail(
                    c.offlineBefore ? StatusCode::UNAVAILABLE : StatusCode::NOT_FOUND, "before"));
    (void)client->ListRepos();
    ASSERT_EQ(client->Online(), !c.offlineBefore);
    if (c.code) srv->Script(listRepos, ts::Behavior::Fail(*c.code, "now"));
    (void)client->ListRepos();
    EXPECT_EQ(client->Online(), c.online);
  }
}

TEST_F(ClientTest, VaultCallsShareTheConnectionsLight) {
  srv->Script("/zelmora.v1.VaultService/GetSealStatus",
              ts::Behavior::Fail(StatusCode::UNAVAILABLE, "sealed away"));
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
