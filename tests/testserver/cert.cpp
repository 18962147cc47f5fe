#include "tests/testserver/cert.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace zelmora::testserver {

namespace {

// The free function is a template argument, so each unique_ptr below holds only the pointer and
// needs no deleter passed when it is built.
template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// BIO_get_mem_data points into the memory BIO's own buffer and returns its length; the bytes are
// copied into a string because that buffer goes away with the Bio.
std::string bioText(BIO* b) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(b, &data);
  return std::string(data, static_cast<size_t>(n));
}

// Sets up an extension context with this certificate as both issuer and subject and no config
// database, builds the extension from OpenSSL's text form such as "DNS:localhost", and appends it
// at the end; false if either step fails.
bool addExt(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

CertPair MakeSelfSigned(const std::string& extraDNS) {
  PKey key(EVP_EC_gen("P-256"));
  if (!key) return {{}, {}, "generate key failed"};
  Cert cert(X509_new());
  // The version field counts from zero, so 2 is X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour back, so small clock differences don't reject it, to a day ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("zelmora test server"), -1, -1,
                             0);
  // Issuer equals subject: the certificate is self-signed.
  X509_set_issuer_name(cert.get(), name);
  std::string san = "DNS:localhost,IP:127.0.0.1";
  if (!extraDNS.empty()) san += ",DNS:" + extraDNS;
  // A CA flag lets the same certificate serve as the trusted root in tests.
  if (!addExt(cert.get(), NID_subject_alt_name, san.c_str()) ||
      !addExt(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !addExt(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign"))
    return {{}, {}, "certificate extensions failed"};
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return {{}, {}, "sign failed"};

  Bio certBio(BIO_new(BIO_s_mem())), keyBio(BIO_new(BIO_s_mem()));
  // The key is written unencrypted, with no cipher and no passphrase.
  if (PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return {{}, {}, "PEM encoding failed"};
  return {bioText(certBio.get()), bioText(keyBio.get()), {}};
}

}  // namespace zelmora::testserver
