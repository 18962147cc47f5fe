// Key and runner calls: SSH and mTLS keys, runners, runner keys and tokens, and
// the secret sync to a runner.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"
#include "ui/util/format.h"

namespace zelmora::ui::api {

// Each call in this file follows the same steps: build the request, run Unary against a Conn
// service and stub method with signedCall(), then hand err and a lambda that reads rep to Reply.
// Key listings go through the auth service, and runner calls go through the runner service.
util::Result<std::vector<SSHKey>> Client::ListSSHKeys() {
  pb::Empty req;
  pb::SSHKeyList rep;
  auto err = Unary(conn, &Conn::auth, &AuthStub::ListSSHKeys, signedCall(), req, &rep);
  return Reply<std::vector<SSHKey>>(err,
                                    [&] { return listFrom<SSHKey>(rep.keys(), sshKeyFromProto); });
}

// The result is built from the server's reply, not from the arguments, so the fingerprint comes
// from the server.
util::Result<SSHKey> Client::AddSSHKey(const std::string& name, const std::string& publicKey) {
  pb::AddSSHKeyRequest req;
  req.set_name(name);
  req.set_public_key(publicKey);
  pb::SSHKey rep;
  auto err = Unary(conn, &Conn::auth, &AuthStub::AddSSHKey, signedCall(), req, &rep);
  return Reply<SSHKey>(err, [&] { return sshKeyFromProto(rep); });
}

// The reply is empty, so only the call's error is returned.
util::Error Client::DeleteSSHKey(const std::string& keyID) {
  pb::DeleteKeyRequest req;
  req.set_id(keyID);
  pb::Empty rep;
  return Unary(conn, &Conn::auth, &AuthStub::DeleteSSHKey, signedCall(), req, &rep);
}

// Uses the auth service like the SSH calls; each key keeps its type and trusted flag.
util::Result<std::vector<MTLSKey>> Client::ListMTLSKeys() {
  pb::Empty req;
  pb::MTLSKeyList rep;
  auto err = Unary(conn, &Conn::auth, &AuthStub::ListMTLSKeys, signedCall(), req, &rep);
  return Reply<std::vector<MTLSKey>>(
      err, [&] { return listFrom<MTLSKey>(rep.keys(), mtlsKeyFromProto); });
}

// Each runner keeps only id, name and status.
util::Result<std::vector<Runner>> Client::ListRunners() {
  pb::Empty req;
  pb::RunnerList rep;
  auto err = Unary(conn, &Conn::runner, &RunnerStub::ListRunners, signedCall(), req, &rep);
  return Reply<std::vector<Runner>>(
      err, [&] { return listFrom<Runner>(rep.runners(), runnerFromProto); });
}

util::Result<std::vector<RunnerKey>> Client::ListRunnerKeys() {
  pb::Empty req;
  pb::RunnerKeyList rep;
  auto err = Unary(conn, &Conn::runner, &RunnerStub::ListRunnerKeys, signedCall(), req, &rep);
  return Reply<std::vector<RunnerKey>>(
      err, [&] { return listFrom<RunnerKey>(rep.keys(), runnerKeyFromProto); });
}

// The token lifetime is fixed at "24h" and cannot be set by the caller; the token and its expiry
// are copied from the reply as given.
util::Result<IssuedToken> Client::CreateRunnerToken(const std::string& runnerName) {
  pb::CreateRunnerTokenRequest req;
  req.set_runner_name(runnerName);
  req.set_ttl("24h");
  pb::CreateRunnerTokenResponse rep;
  auto err = Unary(conn, &Conn::runner, &RunnerStub::CreateRunnerToken, signedCall(), req, &rep);
  return Reply<IssuedToken>(err, [&] { return IssuedToken{rep.token(), rep.expires_at()}; });
}

// Takes a runner id, not a key id, and sends it as runner_id.
util::Error Client::RevokeRunnerKey(const std::string& runnerID) {
  pb::RevokeRunnerKeyRequest req;
  req.set_runner_id(runnerID);
  pb::Empty rep;
  return Unary(conn, &Conn::runner, &RunnerStub::RevokeRunnerKey, signedCall(), req, &rep);
}

// Failures are checked in order: the call's own error, then a reason reported by the server, then
// a missing dispatch. Each check runs only while err is still empty, so the first failure found is
// the one returned.
util::Result<std::string> Client::TriggerEnvSync(const std::string& runnerID,
                                                 const std::string& secretPath,
                                                 const std::string& targetFile, bool restart) {
  pb::EnvSyncRequest req;
  req.set_runner_id(runnerID);
  req.set_secret_path(secretPath);
  req.set_target_file(targetFile);
  req.set_restart(restart);
  pb::EnvSyncResponse rep;
  auto err = Unary(conn, &Conn::runner, &RunnerStub::TriggerEnvSync, signedCall(), req, &rep);
  // The server reports a failed sync inside a successful reply; a sync that
  // never reached the runner failed too, even when no reason came with it.
  if (err.empty() && !rep.error().empty()) err = rep.error();
  if (err.empty() && !rep.dispatched())
    err = util::Format("env sync to runner %s was not dispatched", runnerID);
  // On success the value is the runner id echoed by the reply, not the runnerID argument.
  return Reply<std::string>(err, [&] { return rep.runner_id(); });
}

}  // namespace zelmora::ui::api
