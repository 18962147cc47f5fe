/*
 * Implements the vault client. Each method fills a request and sends it with Unary through the
 * vault stub of the shared connection. Where the reply matters, it is converted inside the lambda
 * handed to Reply. Authorization is built anew for every call by vaultCall, from the token
 * function given at construction and the client's own vault token, so no bearer token is cached
 * here.
 */
#include "ui/api/vault.h"

#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// The vault's audit view shows at most this many entries.
static constexpr int32_t auditLimit = 100;

// Leaves conn and authFunc empty, so vaultCall yields an empty bearer for every call.
VaultClient::VaultClient() = default;

VaultClient::VaultClient(std::shared_ptr<Conn> c, TokenFunc f)
    : conn(std::move(c)), authFunc(std::move(f)) {}

VaultClient::~VaultClient() = default;

// Asks for the main client's token at every call, so a sign-out is felt at once.
static CallAuth vaultCall(const TokenFunc& authFunc, const std::string& vaultToken) {
  // PrepareContext adds no authorization header for an empty bearer, and no x-vault-token header
  // for an empty vault token, so with neither set the call goes out unauthenticated.
  return CallAuth{true, authFunc ? authFunc() : std::string(), vaultToken};
}

util::Result<VaultHealth> VaultClient::Health() {
  pb::Empty req;
  pb::VaultSealStatus rep;
  auto err =
      Unary(conn, &Conn::vault, &VaultStub::GetSealStatus, vaultCall(authFunc, token), req, &rep);
  return Reply<VaultHealth>(err, [&] { return vaultHealthFromProto(rep); });
}

// The seal status the server replies with is dropped, so a caller learns the new state only by
// calling Health.
util::Error VaultClient::Unseal(const std::string& key) {
  pb::VaultUnsealRequest req;
  req.set_key(key);
  pb::VaultSealStatus rep;
  return Unary(conn, &Conn::vault, &VaultStub::Unseal, vaultCall(authFunc, token), req, &rep);
}

util::Error VaultClient::Seal() {
  pb::Empty req;
  pb::VaultSealStatus rep;
  return Unary(conn, &Conn::vault, &VaultStub::Seal, vaultCall(authFunc, token), req, &rep);
}

util::Result<VaultSecret> VaultClient::ReadSecret(const std::string& path) {
  pb::VaultSecretRequest req;
  req.set_path(path);
  pb::VaultSecretResponse rep;
  auto err =
      Unary(conn, &Conn::vault, &VaultStub::ReadSecret, vaultCall(authFunc, token), req, &rep);
  return Reply<VaultSecret>(err, [&] { return vaultSecretFromProto(rep); });
}

util::Error VaultClient::WriteSecret(const std::string& path,
                                     const std::map<std::string, std::string>& data) {
  pb::VaultWriteRequest req;
  req.set_path(path);
  // Every pair of the map is copied into the request, so an empty map sends an empty data field
  // rather than nothing.
  req.mutable_data()->insert(data.begin(), data.end());
  pb::Empty rep;
  return Unary(conn, &Conn::vault, &VaultStub::WriteSecret, vaultCall(authFunc, token), req, &rep);
}

util::Error VaultClient::DeleteSecret(const std::string& path) {
  pb::VaultSecretRequest req;
  req.set_path(path);
  pb::Empty rep;
  return Unary(conn, &Conn::vault, &VaultStub::DeleteSecret, vaultCall(authFunc, token), req, &rep);
}

util::Result<std::vector<std::string>> VaultClient::ListSecrets(const std::string& prefix) {
  pb::VaultListRequest req;
  req.set_prefix(prefix);
  pb::VaultListResponse rep;
  auto err =
      Unary(conn, &Conn::vault, &VaultStub::ListSecrets, vaultCall(authFunc, token), req, &rep);
  return Reply<std::vector<std::string>>(err, [&] { return stringsFrom(rep.keys()); });
}

util::Result<std::string> VaultClient::CreateToken(const std::string& displayName,
                                                   const std::string& projectID,
                                                   const std::vector<std::string>& policies,
                                                   const std::string& ttl) {
  pb::VaultCreateTokenRequest req;
  req.set_display_name(displayName);
  req.set_project_id(projectID);
  // Policies keep the caller's order, and duplicates go out as given.
  for (const auto& p : policies) req.add_policies(p);
  req.set_ttl(ttl);
  pb::VaultTokenResponse rep;
  auto err =
      Unary(conn, &Conn::vault, &VaultStub::CreateToken, vaultCall(authFunc, token), req, &rep);
  // Only the reply's id field reaches the caller.
  return Reply<std::string>(err, [&] { return rep.id(); });
}

util::Result<std::vector<VaultAuditEntry>> VaultClient::ListAudit(const std::string& path) {
  pb::VaultAuditRequest req;
  req.set_path(path);
  // The fixed cap is sent with every request, whatever path filter is given.
  req.set_limit(auditLimit);
  pb::VaultAuditResponse rep;
  auto err =
      Unary(conn, &Conn::vault, &VaultStub::ListAuditLog, vaultCall(authFunc, token), req, &rep);
  return Reply<std::vector<VaultAuditEntry>>(
      err, [&] { return listFrom<VaultAuditEntry>(rep.entries(), vaultAuditFromProto); });
}

}  // namespace zelmora::ui::api
