// What every call carries besides its request: the bearer token and the
// deadline, and neither on the two documentation calls.
#include <set>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// For each call in the table: one call must reach the server at its path, and none may carry
// x-vault-token metadata. Documentation calls carry neither a token nor a deadline. Every other
// call carries "Bearer tok-1" and a deadline between 5 s and 10.5 s away.
TEST_F(ClientTest, EveryCallReachesItsPathWithTokenAndDeadline) {
  for (const auto& c : AllCalls()) {
    SCOPED_TRACE(c.Method);
    client->SetToken("tok-1");  // a successful sign-in in the table replaces it
    // Clearing the log before each run makes calls[0] the call of this table entry alone.
    srv->ClearCalls();
    c.Run(*client, *vault);
    auto calls = srv->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Method, c.Method);
    EXPECT_FALSE(calls[0].HasMetadata("x-vault-token"));
    if (c.Documentation) {
      EXPECT_FALSE(calls[0].HasAuthorization);
      EXPECT_FALSE(calls[0].HasDeadline);
    } else {
      EXPECT_EQ(calls[0].Authorization, "Bearer tok-1");
      ASSERT_TRUE(calls[0].HasDeadline);
      // The framework rounds the timeout it sends up a little.
      EXPECT_LE(calls[0].DeadlineIn(), milliseconds(10500));
      // Loose below: a loaded machine (or a sanitizer build) takes a while
      // between setting the deadline and the server's reading it.
      EXPECT_GT(calls[0].DeadlineIn(), seconds(5));
    }
  }
}

// Compared as sets, so duplicate table entries would collapse. The count of 90 then pins how many
// distinct paths are served and covered.
TEST_F(ClientTest, TheTableCoversEveryServedCall) {
  std::set<std::string> table;
  for (const auto& c : AllCalls()) table.insert(c.Method);
  const auto& served = ts::ServedMethods();
  EXPECT_EQ(table, std::set<std::string>(served.begin(), served.end()));
  EXPECT_EQ(table.size(), 90u);
}

// The client is never given a token here, so no call may send authorization. Login and Register
// are skipped because a successful one would store a token and change what later calls send.
TEST_F(ClientTest, WithoutTokenNoCallCarriesAuthorization) {
  for (const auto& c : AllCalls()) {
    if (c.Method == Path("AuthService", "Login") || c.Method == Path("AuthService", "Register"))
      continue;  // a success would sign in
    SCOPED_TRACE(c.Method);
    srv->ClearCalls();
    c.Run(*client, *vault);
    auto calls = srv->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].HasAuthorization) << calls[0].Authorization;
  }
}

// After a good login, the client holds the returned token. A failed login returns an empty token
// and leaves the stored one as it was, and the next call is sent with that stored token.
TEST_F(ClientTest, SignInStoresTheTokenAndFailureKeepsTheOldOne) {
  srv->Seed([](ts::Store& s) { s.Users.push_back({ts::MakeUser("u1", "alice", {"dev"}), "pw"}); });
  auto ok = client->Login("alice", "pw");
  ASSERT_TRUE(ok.Ok()) << ok.Err;
  EXPECT_FALSE(ok.Value.Token.empty());
  EXPECT_EQ(client->Token(), ok.Value.Token);
  EXPECT_EQ(ok.Value.User.Username, "alice");
  EXPECT_EQ(ok.Value.User.Roles, std::vector<std::string>{"dev"});

  auto bad = client->Login("alice", "wrong");
  EXPECT_EQ(bad.Err, "rpc error: code = Unauthenticated desc = invalid username or password");
  EXPECT_TRUE(bad.Value.Token.empty());
  EXPECT_EQ(client->Token(), ok.Value.Token);

  client->ListRepos();
  EXPECT_EQ(Last(Path("GitService", "ListRepos")).Authorization, "Bearer " + ok.Value.Token);
}

// Register passes its three texts into the request as given. Its returned token is used on the
// very next call without a separate login.
TEST_F(ClientTest, RegisterSignsInAtOnce) {
  auto r = client->Register("bob", "bob@example.test", "pw");
  ASSERT_TRUE(r.Ok()) << r.Err;
  auto req = Last(Path("AuthService", "Register")).As<pb::RegisterRequest>();
  EXPECT_EQ(req.username(), "bob");
  EXPECT_EQ(req.email(), "bob@example.test");
  EXPECT_EQ(req.password(), "pw");
  client->ListProjects();
  EXPECT_EQ(Last(Path("ProjectService", "ListProjects")).Authorization, "Bearer " + r.Value.Token);
}

// The scripted reply has only an access token and no user. The user record comes back with empty
// or zero fields, and the stored token is still "t-9". The texts reach the server with their
// spaces unchanged.
TEST_F(ClientTest, LoginSendsTextsUntrimmedAndAReplyWithoutUserIsEmpty) {
  pb::AuthResponse rep;
  rep.set_access_token("t-9");
  srv->Script(Path("AuthService", "Login"), ts::Behavior::With(rep));
  auto r = client->Login(" al ice ", " p w ");
  ASSERT_TRUE(r.Ok()) << r.Err;
  auto req = Last(Path("AuthService", "Login")).As<pb::LoginRequest>();
  EXPECT_EQ(req.username(), " al ice ");
  EXPECT_EQ(req.password(), " p w ");
  EXPECT_EQ(r.Value.User.ID, "");
  EXPECT_EQ(r.Value.User.NumericID, 0);
  EXPECT_TRUE(r.Value.User.Roles.empty());
  EXPECT_EQ(client->Token(), "t-9");
}

// The client's own token is cleared before Logout, so the authorization it sends comes only from
// the argument. The request body's token stays empty. Afterwards the client still holds no token,
// and the next call carries no authorization.
TEST_F(ClientTest, LogoutTellsTheServerWithTheTokenPassedIn) {
  client->SetToken("held");
  const std::string held = client->Token();
  client->SetToken("");
  client->Logout(held);
  auto call = Last(Path("AuthService", "Logout"));
  EXPECT_EQ(call.Authorization, "Bearer held");
  EXPECT_TRUE(call.As<pb::LogoutRequest>().token().empty());
  EXPECT_EQ(client->Token(), "");

  client->ListRepos();
  EXPECT_FALSE(Last(Path("GitService", "ListRepos")).HasAuthorization);
}

// The server fails Logout with INTERNAL. The call still returns, and the stored token is left
// alone.
TEST_F(ClientTest, LogoutIgnoresErrors) {
  srv->Script(Path("AuthService", "Logout"),
              ts::Behavior::Fail(grpc::StatusCode::INTERNAL, "boom"));
  client->SetToken("t");
  client->Logout("t");  // nothing to observe but that it returns
  EXPECT_EQ(client->Token(), "t");
}

// The call is delayed on the server by 300 ms. The loop waits until the call is logged, then
// clears the token while it is still under way. The call must still carry "first", which shows the
// token is read when the call starts.
TEST_F(ClientTest, ACallUnderWayKeepsTheTokenItStartedWith) {
  client->SetToken("first");
  ts::Behavior slow;
  slow.Delay = milliseconds(300);
  srv->Script(Path("GitService", "ListRepos"), slow);
  std::thread t([&] { client->ListRepos(); });
  // The server records the call on arrival, before its delay.
  while (srv->CallsTo(Path("GitService", "ListRepos")).empty())
    std::this_thread::sleep_for(milliseconds(1));
  client->SetToken("");
  // Joining before reading the log ensures the call has finished.
  t.join();
  EXPECT_EQ(Last(Path("GitService", "ListRepos")).Authorization, "Bearer first");
}

}  // namespace
}  // namespace zelmora::apitest
