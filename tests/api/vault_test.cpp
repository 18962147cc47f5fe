// The vault client signs with the main client's token of the moment.
#include <thread>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

TEST_F(ClientTest, VaultCallsFollowTheMainClientsToken) {
  const auto health = Path("VaultService", "GetSealStatus");
  struct Step {
    const char* token;
    bool wantAuth;
  };
  // Only the main client's token changes between steps. The vault call after each step must carry
  // the new token, and an empty token must send no authorization at all.
  for (const Step& s : {Step{"first", true}, Step{"second", true}, Step{"", false}}) {
    client->SetToken(s.token);
    vault->Health();
    auto call = Last(health);
    EXPECT_EQ(call.HasAuthorization, s.wantAuth) << s.token;
    if (s.wantAuth) {
      EXPECT_EQ(call.Authorization, std::string("Bearer ") + s.token);
    }
    // The token travels only as the bearer header, never as a separate vault metadata entry.
    EXPECT_FALSE(call.HasMetadata("x-vault-token"));
    ASSERT_TRUE(call.HasDeadline);
    // Allows a deadline a little over ten seconds ahead and rejects one under five.
    EXPECT_LE(call.DeadlineIn(), std::chrono::milliseconds(10500));
    EXPECT_GT(call.DeadlineIn(), std::chrono::seconds(5));
  }
}

TEST_F(ClientTest, AVaultClientOutlivesItsMainClient) {
  client->SetToken("kept");
  // Destroys the test's handle to the main client. The vault call afterwards still succeeds and
  // signs with the token set before.
  client.reset();
  auto h = vault->Health();
  EXPECT_TRUE(h.Ok()) << h.Err;
  EXPECT_EQ(Last(Path("VaultService", "GetSealStatus")).Authorization, "Bearer kept");
}

TEST_F(ClientTest, VaultRoundTripThroughTheStore) {
  ASSERT_EQ(vault->WriteSecret("env/app", {{"A", "1"}, {"B", ""}}), "");
  auto s = vault->ReadSecret("env/app");
  ASSERT_TRUE(s.Ok()) << s.Err;
  EXPECT_EQ(s.Value.Data, (std::map<std::string, std::string>{{"A", "1"}, {"B", ""}}));
  EXPECT_EQ(vault->ListSecrets("env/").Value, std::vector<std::string>{"env/app"});
  ASSERT_EQ(vault->Seal(), "");
  // While the vault is sealed, reads fail with FailedPrecondition. Here Unseal accepts any key and
  // restores access.
  EXPECT_EQ(vault->ReadSecret("env/app").Err,
            "rpc error: code = FailedPrecondition desc = vault is sealed");
  EXPECT_TRUE(vault->Health().Value.Sealed);
  ASSERT_EQ(vault->Unseal("any"), "");
  EXPECT_EQ(vault->DeleteSecret("env/app"), "");
  EXPECT_EQ(vault->ReadSecret("env/app").Err,
            "rpc error: code = NotFound desc = secret env/app not found");
}

// Many threads share one client while the token changes under them; each call
// carries one whole token of the moment.
TEST_F(ClientTest, ConcurrentCallsWhileTheTokenChanges) {
  std::atomic<bool> stop{false};
  std::thread flip([&] {
    // Alternates between "odd" and an empty token as fast as it can until the workers have
    // finished.
    for (int i = 0; !stop; ++i) client->SetToken(i % 2 ? "odd" : "");
  });
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w)
    workers.emplace_back([&] {
      for (int i = 0; i < 30; ++i) {
        client->ListRepos();
        vault->Health();
      }
    });
  for (auto& t : workers) t.join();
  stop = true;
  flip.join();
  auto calls = srv->Calls();
  // 6 workers × 30 rounds × 2 calls = 360, so no call is lost or recorded twice.
  EXPECT_EQ(calls.size(), 360u);
  for (const auto& c : calls)
    if (c.HasAuthorization) {
      // A call carries either no authorization or exactly "Bearer odd". A torn or mixed token
      // value would fail here.
      EXPECT_EQ(c.Authorization, "Bearer odd");
    }
}

}  // namespace
}  // namespace zelmora::apitest
