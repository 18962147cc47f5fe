// A client left running while its server restarts on the same port.
#include <chrono>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

TEST(ReconnectTest, AResetBackoffReachesARestartedServerOnTheFirstCall) {
  std::string err;
  auto srv = ts::Server::Start(ts::Server::Options{}, &err);
  ASSERT_TRUE(srv) << err;
  const int port = srv->Port();
  auto made = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(made.Ok()) << made.Err;
  auto client = made.Value;
  ASSERT_TRUE(client->ListRepos().Ok());

  srv->Shutdown();
  srv.reset();
  // A failed attempt while the server is away starts the reconnect wait.
  EXPECT_NE(client->ListRepos().Err, "");
  const auto failedAt = std::chrono::steady_clock::now();

  ts::Server::Options again;
  again.Port = port;
  srv = ts::Server::Start(again, &err);
  ASSERT_TRUE(srv) << err;
  // Within the wait the channel does not try again by itself: a call still
  // fails although the server is back. Only checked while the wait (at least
  // 0.8 s with the framework's jitter) surely runs.
  const auto waitLeft =
      std::chrono::steady_clock::now() - failedAt < std::chrono::milliseconds(300);
  const std::string stale = client->ListRepos().Err;
  if (waitLeft) {
    EXPECT_NE(stale, "");
  }

  client->ResetConnectionBackoff();
  auto got = client->ListRepos();
  EXPECT_TRUE(got.Ok()) << got.Err;
  client->Close();
}

}  // namespace
}  // namespace zelmora::apitest
