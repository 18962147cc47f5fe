// Verification against trusted roots: this process trusts the test server's
// own certificate, so the verified client must succeed, proving that the
// default path verifies rather than refuses everything. Its own executable,
// because the framework reads its roots once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/testserver/server.h"
#include "ui/api/client.h"

namespace zelmora::apitest {
namespace {

TEST(TLSRoots, ACertificateSignedByATrustedRootIsAccepted) {
  setenv("GRPC_DNS_RESOLVER", "native", 0);
  auto srv = testserver::Server::Start();
  ASSERT_TRUE(srv);
  const std::string roots = ::testing::TempDir() + "zelmora-test-roots.pem";
  std::ofstream(roots) << srv->CertPEM();
  setenv("GRPC_DEFAULT_SSL_ROOTS_FILE_PATH", roots.c_str(), 1);

  for (const std::string& addr : {srv->Address(), "localhost:" + std::to_string(srv->Port())}) {
    auto c = ui::api::Client::New(addr, false);
    ASSERT_TRUE(c.Ok()) << c.Err;
    auto r = c.Value->ListRepos();
    EXPECT_TRUE(r.Ok()) << addr << ": " << r.Err;
  }
  std::remove(roots.c_str());
}

}  // namespace
}  // namespace zelmora::apitest
