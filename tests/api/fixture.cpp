#include "tests/api/fixture.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdlib>

namespace zelmora::apitest {

// The native resolver keeps c-ares (and its leak at exit) out of the tests; the
// protobuf runtime's complaints about the hostile texts some tests send are noise.
static const bool quiet = [] {
  setenv("GRPC_DNS_RESOLVER", "native", 0);
  setenv("GRPC_VERBOSITY", "NONE", 0);
  google::protobuf::SetLogHandler(nullptr);
  return true;
}();

void ClientTest::SetUp() {
  std::string err;
  srv = ts::Server::Start(ts::Server::Options{}, &err);
  ASSERT_TRUE(srv) << err;
  auto c = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  client = c.Value;
  vault = client->NewVaultClient();
}

void ClientTest::TearDown() {
  if (client) client->Close();
  if (srv) srv->Shutdown();
}

ts::RecordedCall ClientTest::Last(const std::string& method) {
  auto c = srv->LastCall(method);
  EXPECT_TRUE(c.has_value()) << "no call to " << method;
  return c.value_or(ts::RecordedCall{});
}

}  // namespace zelmora::apitest
