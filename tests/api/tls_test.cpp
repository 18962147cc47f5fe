// TLS always: insecure skips verification of the server's certificate, and
// without it a certificate no trusted root signed is refused.
#include <algorithm>
#include <cctype>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

// Works on a copy, one byte at a time. Each char is cast to unsigned char before tolower, because
// passing tolower a negative value other than EOF is undefined.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(TLS, InsecureAcceptsASelfSignedCertificateAndVerificationRefusesIt) {
  auto srv = ts::Server::Start();
  ASSERT_TRUE(srv);
  for (const std::string& addr : {srv->Address(), "localhost:" + std::to_string(srv->Port())}) {
    SCOPED_TRACE(addr);
    auto insecure = api::Client::New(addr, true);
    ASSERT_TRUE(insecure.Ok()) << insecure.Err;
    auto ok = insecure.Value->ListRepos();
    EXPECT_TRUE(ok.Ok()) << ok.Err;

    auto verified = api::Client::New(addr, false);
    ASSERT_TRUE(verified.Ok()) << verified.Err;
    // Cleared so that the empty check below shows the refused handshake never became a recorded
    // call on the server.
    srv->ClearCalls();
    auto refused = verified.Value->ListRepos();
    EXPECT_EQ(refused.Err.rfind("rpc error: code = Unavailable desc = ", 0), 0u) << refused.Err;
    // Lowercased first, so the match holds whatever capitalisation the TLS error uses.
    EXPECT_NE(lower(refused.Err).find("certificate"), std::string::npos) << refused.Err;
    EXPECT_TRUE(srv->Calls().empty());
  }
}

}  // namespace
}  // namespace zelmora::apitest
