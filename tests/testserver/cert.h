#pragma once
// A self-signed server certificate made at run time, so no key is ever stored.
#include <string>

namespace zelmora::testserver {

struct CertPair {
  std::string CertPEM;
  std::string KeyPEM;
  std::string Err;  // empty on success
};

// An EC P-256 key and a certificate valid for a day, for the host names
// "localhost" and the address 127.0.0.1 (and the given extra DNS name, if any).
CertPair MakeSelfSigned(const std::string& extraDNS = "");

}  // namespace zelmora::testserver
