#pragma once
// The vault screen's client of the server's vault. It shares the main client's
// connection and asks for the main client's token at every call, so a sign-in
// or sign-out takes effect for it at once. Every call has the 10-second deadline.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "ui/api/records.h"
#include "ui/util/result.h"

namespace zelmora::ui::api {

struct Conn;  // the channel and its service stubs; defined next to the wire code

// The bearer token, shared by a client and the vault clients made from it.
struct TokenStore {
  std::string Get() const {
    std::shared_lock lock(mu);
    return value;
  }
  void Set(const std::string& t) {
    std::unique_lock lock(mu);
    value = t;
  }

 private:
  mutable std::shared_mutex mu;
  std::string value;
};

// Yields the bearer token to send; empty sends no authorization.
using TokenFunc = std::function<std::string()>;

class VaultClient {
 public:
  // Made by Client::NewVaultClient; conn may be empty, then every call fails.
  VaultClient(std::shared_ptr<Conn> conn, TokenFunc authFunc);
  virtual ~VaultClient();
  VaultClient(const VaultClient&) = delete;
  VaultClient& operator=(const VaultClient&) = delete;

  virtual util::Result<VaultHealth> Health();
  virtual util::Error Unseal(const std::string& key);
  virtual util::Error Seal();
  virtual util::Result<VaultSecret> ReadSecret(const std::string& path);
  // The whole map replaces the secret's data.
  virtual util::Error WriteSecret(const std::string& path,
                                  const std::map<std::string, std::string>& data);
  virtual util::Error DeleteSecret(const std::string& path);
  virtual util::Result<std::vector<std::string>> ListSecrets(const std::string& prefix);
  // The new token's identifier.
  virtual util::Result<std::string> CreateToken(const std::string& displayName,
                                                const std::string& projectID,
                                                const std::vector<std::string>& policies,
                                                const std::string& ttl);
  // At most 100 entries; an empty path lists every path.
  virtual util::Result<std::vector<VaultAuditEntry>> ListAudit(const std::string& path);

 protected:
  // A vault client without a connection, for stand-ins in tests.
  VaultClient();

 private:
  std::shared_ptr<Conn> conn;
  TokenFunc authFunc;
  // A vault token of its own, sent as "x-vault-token"; nothing in the system sets it.
  std::string token;
};

}  // namespace zelmora::ui::api
