// Errors are values: the server's status passes unchanged as its text and its
// code, and a client that cannot reach or was never given a server says so.
#include <thread>

#include "tests/api/fixture.h"
#include "ui/api/conn.h"

namespace zelmora::apitest {
namespace {

using ui::util::ErrorCode;

// One row of the code table: the gRPC code a scripted server returns, the spelling that must
// appear after "code = " in the client's text, and the ErrorCode the client must report. The text
// name is not always the gRPC name: CANCELLED is expected as "Canceled".
struct CodeCase {
  grpc::StatusCode status;
  const char* name;
  ErrorCode code;
};

// All gRPC codes except OK, one row each. Both loops below use this table, so a code added here is
// checked through a live server and through StatusError alike.
const std::vector<CodeCase> everyCode = {
    {grpc::StatusCode::CANCELLED, "Canceled", ErrorCode::Canceled},
    {grpc::StatusCode::UNKNOWN, "Unknown", ErrorCode::Unknown},
    {grpc::StatusCode::INVALID_ARGUMENT, "InvalidArgument", ErrorCode::InvalidArgument},
    {grpc::StatusCode::DEADLINE_EXCEEDED, "DeadlineExceeded", ErrorCode::DeadlineExceeded},
    {grpc::StatusCode::NOT_FOUND, "NotFound", ErrorCode::NotFound},
    {grpc::StatusCode::ALREADY_EXISTS, "AlreadyExists", ErrorCode::AlreadyExists},
    {grpc::StatusCode::PERMISSION_DENIED, "PermissionDenied", ErrorCode::PermissionDenied},
    {grpc::StatusCode::RESOURCE_EXHAUSTED, "ResourceExhausted", ErrorCode::ResourceExhausted},
    {grpc::StatusCode::FAILED_PRECONDITION, "FailedPrecondition", ErrorCode::FailedPrecondition},
    {grpc::StatusCode::ABORTED, "Aborted", ErrorCode::Aborted},
    {grpc::StatusCode::OUT_OF_RANGE, "OutOfRange", ErrorCode::OutOfRange},
    {grpc::StatusCode::UNIMPLEMENTED, "Unimplemented", ErrorCode::Unimplemented},
    {grpc::StatusCode::INTERNAL, "Internal", ErrorCode::Internal},
    {grpc::StatusCode::UNAVAILABLE, "Unavailable", ErrorCode::Unavailable},
    {grpc::StatusCode::DATA_LOSS, "DataLoss", ErrorCode::DataLoss},
    {grpc::StatusCode::UNAUTHENTICATED, "Unauthenticated", ErrorCode::Unauthenticated},
};

TEST_F(ClientTest, ServerStatusPassesAsItsTextAndCode) {
  for (const auto& c : everyCode) {
    // The message carries ':' and '=' so the test shows the description is copied after " desc = "
    // without being parsed or escaped.
    srv->Script(Path("GitService", "GetRepo"), ts::Behavior::Fail(c.status, "went wrong: x=1"));
    auto r = client->GetRepo("r");
    // For the NOT_FOUND row this is "rpc error: code = NotFound desc = went wrong: x=1".
    EXPECT_EQ(r.Err, std::string("rpc error: code = ") + c.name + " desc = went wrong: x=1");
    EXPECT_EQ(r.Err.Code, c.code) << c.name;
    // A failed GetRepo still returns a record, left at its defaults, so its ID is empty.
    EXPECT_EQ(r.Value.ID, "");
  }
}

// Checks StatusError directly, with no server, including OK, empty, misleading, malformed and
// unlisted codes.
TEST(StatusError, KeepsTheTextAndTheCodeOfEveryStatus) {
  struct Case {
    grpc::Status status;
    std::string text;
    ErrorCode code;
  };
  // An OK status becomes the empty error whatever its message: the second row's "ignored" is
  // dropped, not kept as text.
  std::vector<Case> cases = {
      {grpc::Status::OK, "", ErrorCode::OK},
      {grpc::Status(grpc::StatusCode::OK, "ignored"), "", ErrorCode::OK},
      {grpc::Status(grpc::StatusCode::NOT_FOUND, ""),
       "rpc error: code = NotFound desc = ", ErrorCode::NotFound},
      // The message is kept as it is, even where it names another code.
      {grpc::Status(grpc::StatusCode::UNAVAILABLE, "code = NotFound desc = x"),
       "rpc error: code = Unavailable desc = code = NotFound desc = x", ErrorCode::Unavailable},
      {grpc::Status(grpc::StatusCode::INTERNAL, "bad \xff byte"),
       "rpc error: code = Internal desc = bad \xef\xbf\xbd byte", ErrorCode::Internal},
      // A code outside the table keeps its number.
      {grpc::Status(static_cast<grpc::StatusCode>(20), "new"),
       "rpc error: code = Code(20) desc = new", static_cast<ErrorCode>(20)},
  };
  // The table rows are appended with message "m", so every non-OK code is also checked here.
  for (const auto& c : everyCode)
    cases.push_back({grpc::Status(c.status, "m"),
                     std::string("rpc error: code = ") + c.name + " desc = m", c.code});
  for (const auto& c : cases) {
    const ui::util::Error err = api::StatusError(c.status);
    // Error compares equal to a plain string holding its text, which is how these tests check it.
    EXPECT_EQ(err, c.text);
    EXPECT_EQ(err.Code, c.code) << c.text;
  }
}

TEST_F(ClientTest, EveryCallPassesTheServersErrorWithAnEmptyResult) {
  // AllCalls drives every client and vault call through its real method, so no call is left out by
  // hand. PERMISSION_DENIED is a code no call should handle on its own.
  for (const auto& c : AllCalls()) {
    if (c.Method == Path("AuthService", "Logout")) continue;  // swallows every error
    SCOPED_TRACE(c.Method);
    srv->Script(c.Method, ts::Behavior::Fail(grpc::StatusCode::PERMISSION_DENIED, "no"));
    const auto err = c.Run(*client, *vault);
    EXPECT_EQ(err, "rpc error: code = PermissionDenied desc = no");
    EXPECT_EQ(err.Code, ErrorCode::PermissionDenied);
  }
}

TEST_F(ClientTest, AFailedListIsEmptyNotPartial) {
  // Three seeded repos would show up if a failed list returned what it had already read; the
  // result must have no entries.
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
  // Hang makes the server never answer the unary ListRepos.
  hang.Hang = true;
  srv->Script(Path("GitService", "ListRepos"), hang);
  ts::Behavior slowStream;
  pb::LogChunk chunk;
  chunk.set_content("first\n");
  // One chunk is sent first, then the stream hangs, so the deadline ends a stream that has already
  // delivered data.
  slowStream.Stream = {std::make_shared<pb::LogChunk>(chunk)};
  slowStream.Hang = true;
  srv->Script(Path("CICDService", "StreamJobLogs"), slowStream);

  ui::util::Error unaryErr, streamErr;
  std::vector<std::string> got;
  // Each call runs on its own thread, so both wait at once. got and the errors are written only
  // inside the threads and read only after both joins.
  std::thread a([&] { unaryErr = client->ListRepos().Err; });
  std::thread b([&] {
    streamErr = client->StreamJobLogs("p", "j", [&](const std::string& s) { got.push_back(s); });
  });
  a.join();
  b.join();
  EXPECT_EQ(unaryErr, "rpc error: code = DeadlineExceeded desc = Deadline Exceeded");
  // A log cut off before its end must not look finished.
  EXPECT_EQ(streamErr, "rpc error: code = DeadlineExceeded desc = Deadline Exceeded");
  // Data received before the cut-off still reaches the callback, once.
  EXPECT_EQ(got, std::vector<std::string>{"first\n"});
  EXPECT_EQ(unaryErr.Code, ErrorCode::DeadlineExceeded);
  EXPECT_EQ(streamErr.Code, ErrorCode::DeadlineExceeded);
}

TEST(ClientErrors, AnUnreachableServerShowsAtTheFirstCall) {
  // Port 1 on loopback: nothing listens there, and nothing may.
  auto c = api::Client::New("127.0.0.1:1", true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  auto r = c.Value->ListRepos();
  EXPECT_EQ(r.Err.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << r.Err;
  EXPECT_EQ(r.Err.Code, ErrorCode::Unavailable);
}

TEST(ClientErrors, AServerWithoutTLSFailsTheHandshake) {
  ts::Server::Options opts;
  // The server speaks plaintext while the client, created with true as in the fixture, expects
  // TLS. The handshake fails as Unavailable, and no call reaches the server's records.
  opts.TLS = false;
  auto srv = ts::Server::Start(opts);
  ASSERT_TRUE(srv);
  auto c = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(c.Ok());
  auto r = c.Value->ListRepos();
  EXPECT_EQ(r.Err.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << r.Err;
  EXPECT_EQ(r.Err.Code, ErrorCode::Unavailable);
  EXPECT_TRUE(srv->Calls().empty());
}

TEST(ClientErrors, AddressesTheFrameworkRejectsFailAtCreation) {
  // Targets the framework cannot parse fail Client::New itself, with "dial <target>: the target
  // uri is not valid" and no client.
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

// Default-constructed subclasses with no connection, used to reach the paths where no channel
// exists.
class Bare : public api::Client {};
class BareVault : public api::VaultClient {};

TEST(ClientErrors, AClientWithoutConnectionFailsEveryCallClearly) {
  Bare c;
  BareVault v;
  // Even an unconnected client hands out a vault client, and token storage works locally.
  auto fromClient = c.NewVaultClient();
  ASSERT_TRUE(fromClient);
  c.SetToken("t");
  EXPECT_EQ(c.Token(), "t");
  for (const auto& call : AllCalls()) {
    if (call.Method == Path("AuthService", "Logout")) continue;
    // Both a standalone vault client and one made by the unconnected client must fail the same
    // way.
    for (api::VaultClient* vc : {static_cast<api::VaultClient*>(&v), fromClient.get()}) {
      const auto err = call.Run(c, *vc);
      EXPECT_EQ(err, api::NoConnectionError) << call.Method;
      // Made by the client itself, not a status of the server's.
      EXPECT_EQ(err.Code, ErrorCode::Local) << call.Method;
    }
  }
  // Logout and Close on a client without a connection must return without failing.
  c.Logout("t");
  c.Close();
}

TEST_F(ClientTest, AClosedClientAndItsVaultClientMakeNoMoreCalls) {
  // After Close, the client and the vault client made from it refuse locally, and the server
  // records no call.
  client->Close();
  EXPECT_EQ(client->ListRepos().Err, "api: client is closed");
  EXPECT_EQ(vault->Health().Err, "api: client is closed");
  EXPECT_EQ(client->CreateBackup(false).Err, "api: client is closed");
  EXPECT_TRUE(srv->Calls().empty());
}

}  // namespace
}  // namespace zelmora::apitest
