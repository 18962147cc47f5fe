// Errors are values: the server's status passes unchanged as its text, and a
// client that cannot reach or was never given a server says so.
#include <thread>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

TEST_F(ClientTest, ServerStatusPassesAsItsText) {
  const std::vector<std::pair<grpc::StatusCode, const char*>> codes = {
      {grpc::StatusCode::CANCELLED, "Canceled"},
      {grpc::StatusCode::UNKNOWN, "Unknown"},
      {grpc::StatusCode::INVALID_ARGUMENT, "InvalidArgument"},
      {grpc::StatusCode::DEADLINE_EXCEEDED, "DeadlineExceeded"},
      {grpc::StatusCode::NOT_FOUND, "NotFound"},
      {grpc::StatusCode::ALREADY_EXISTS, "AlreadyExists"},
      {grpc::StatusCode::PERMISSION_DENIED, "PermissionDenied"},
      {grpc::StatusCode::RESOURCE_EXHAUSTED, "ResourceExhausted"},
      {grpc::StatusCode::FAILED_PRECONDITION, "FailedPrecondition"},
      {grpc::StatusCode::ABORTED, "Aborted"},
      {grpc::StatusCode::OUT_OF_RANGE, "OutOfRange"},
      {grpc::StatusCode::UNIMPLEMENTED, "Unimplemented"},
      {grpc::StatusCode::INTERNAL, "Internal"},
      {grpc::StatusCode::UNAVAILABLE, "Unavailable"},
      {grpc::StatusCode::DATA_LOSS, "DataLoss"},
      {grpc::StatusCode::UNAUTHENTICATED, "Unauthenticated"},
  };
  for (const auto& [code, name] : codes) {
    srv->Script(Path("GitService", "GetRepo"), ts::Behavior::Fail(code, "went wrong: x=1"));
    auto r = client->GetRepo("r");
    EXPECT_EQ(r.Err, std::string("rpc error: code = ") + name + " desc = went wrong: x=1");
    EXPECT_EQ(r.Value.ID, "");
  }
}

TEST_F(ClientTest, EveryCallPassesTheServersErrorWithAnEmptyResult) {
  for (const auto& c : AllCalls()) {
    if (c.Method == Path("AuthService", "Logout")) continue;  // swallows every error
    SCOPED_TRACE(c.Method);
    srv->Script(c.Method, ts::Behavior::Fail(grpc::StatusCode::PERMISSION_DENIED, "no"));
    EXPECT_EQ(c.Run(*client, *vault), "rpc error: code = PermissionDenied desc = no");
  }
}

TEST_F(ClientTest, AFailedListIsEmptyNotPartial) {
  srv->Seed([](ts::Store& s) { s.Repos.resize(3); });
  srv->Script(Path("GitService", "ListRepos"),
              ts::Behavior::Fail(grpc::StatusCode::INTERNAL, "db down"));
  auto r = client->ListRepos();
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.Value.empty());
}

// Both cut-offs share one wait of the 10-second deadline.
TEST_F(ClientTest, TheDeadlineCutsOffUnaryCallsAndStreams) {
  ts::Behavior hang;
  hang.Hang = true;
  srv->Script(Path("GitService", "ListRepos"), hang);
  ts::Behavior slowStream;
  pb::LogChunk chunk;
  chunk.set_content("first\n");
  slowStream.Stream = {std::make_shared<pb::LogChunk>(chunk)};
  slowStream.Hang = true;
  srv->Script(Path("CICDService", "StreamJobLogs"), slowStream);

  std::string unaryErr, streamErr;
  std::vector<std::string> got;
  std::thread a([&] { unaryErr = client->ListRepos().Err; });
  std::thread b([&] {
    streamErr = client->StreamJobLogs("p", "j", [&](const std::string& s) { got.push_back(s); });
  });
  a.join();
  b.join();
  EXPECT_EQ(unaryErr, "rpc error: code = DeadlineExceeded desc = Deadline Exceeded");
  // A log cut off before its end must not look finished.
  EXPECT_EQ(streamErr, "rpc error: code = DeadlineExceeded desc = Deadline Exceeded");
  EXPECT_EQ(got, std::vector<std::string>{"first\n"});
}

TEST(ClientErrors, AnUnreachableServerShowsAtTheFirstCall) {
  // Port 1 on loopback: nothing listens there, and nothing may.
  auto c = api::Client::New("127.0.0.1:1", true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto r = c.Value->ListRepos();
  EXPECT_EQ(r.Err.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << r.Err;
}

TEST(ClientErrors, AServerWithoutTLSFailsTheHandshake) {
  ts::Server::Options opts;
  opts.TLS = false;
  auto srv = ts::Server::Start(opts);
  ASSERT_TRUE(srv);
  auto c = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(c.Ok());
  auto r = c.Value->ListRepos();
  EXPECT_EQ(r.Err.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << r.Err;
  EXPECT_TRUE(srv->Calls().empty());
}

TEST(ClientErrors, AddressesTheFrameworkRejectsFailAtCreation) {
  for (const char* bad : {"ipv4:bad", "ipv6:[::1", "dns:///"}) {
    auto c = api::Client::New(bad, false);
    EXPECT_EQ(c.Err, std::string("dial ") + bad + ": the target uri is not valid");
    EXPECT_FALSE(c.Value);
  }
  // Well-formed addresses are accepted without contacting anything.
  for (const char* good : {"localhost:9000", "127.0.0.1:0", "dns:///example.invalid:443",
                           "unix:/nonexistent/socket"}) {
    auto c = api::Client::New(good, false);
    EXPECT_TRUE(c.Ok()) << good << ": " << c.Err;
  }
}

class Bare : public api::Client {};
class BareVault : public api::VaultClient {};

TEST(ClientErrors, AClientWithoutConnectionFailsEveryCallClearly) {
  Bare c;
  BareVault v;
  auto fromClient = c.NewVaultClient();
  ASSERT_TRUE(fromClient);
  c.SetToken("t");
  EXPECT_EQ(c.Token(), "t");
  for (const auto& call : AllCalls()) {
    if (call.Method == Path("AuthService", "Logout")) continue;
    EXPECT_EQ(call.Run(c, v), api::NoConnectionError) << call.Method;
    EXPECT_EQ(call.Run(c, *fromClient), api::NoConnectionError) << call.Method;
  }
  c.Logout("t");
  c.Close();
}

TEST_F(ClientTest, AClosedClientAndItsVaultClientMakeNoMoreCalls) {
  client->Close();
  EXPECT_EQ(client->ListRepos().Err, "api: client is closed");
  EXPECT_EQ(vault->Health().Err, "api: client is closed");
  EXPECT_EQ(client->CreateBackup(false).Err, "api: client is closed");
  EXPECT_TRUE(srv->Calls().empty());
}

}  // namespace
}  // namespace zelmora::apitest
