// A client left running while its server restarts on the same port.
#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

TEST(ReconnectTest, ARestartedServerIsReachedByTheFirstCall) {
  // Whether or not a call failed while the server was away: a failed attempt
  // starts the channel's reconnect wait, which must not outlast the server's
  // return.
  for (const bool failedMeanwhile : {false, true}) {
    SCOPED_TRACE(failedMeanwhile ? "a call failed meanwhile" : "no call meanwhile");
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
    if (failedMeanwhile) {
      EXPECT_NE(client->ListRepos().Err, "");
      EXPECT_FALSE(client->Online());
    }

    ts::Server::Options again;
    again.Port = port;
    srv = ts::Server::Start(again, &err);
    ASSERT_TRUE(srv) << err;
    auto got = client->ListRepos();
    EXPECT_TRUE(got.Ok()) << got.Err;
    EXPECT_TRUE(client->Online());
    client->Close();
  }
}

}  // namespace
}  // namespace zelmora::apitest
