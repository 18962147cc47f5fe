/*
 * Scripted client for the security and vault screen tests. Each override hands its operation name,
 * its arguments as strings and the public field holding its answer to the base class's answer. A
 * test can hold or fail any operation by name and then read back the calls. VaultStandIn gives the
 * vault screen the same behaviour by passing every call to one shared SecClient, so the main and
 * vault calls land in a single ordered log. Secret writes are also kept as a flattened string
 * guarded by the base class's mutex.
 */
#pragma once
// A stand-in client for the security and vault screens: keys, runners and the
// environment sync on the main client, and a vault client that forwards to
// the same recorder, so one test holds, fails and inspects both.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"
#include "ui/api/vault.h"

namespace zelmora::ui::testing {

// The public vectors and values are set by each test before the screen loads, and each override
// returns a copy of them at call time.
class SecClient : public StandInClient {
 public:
  // Answers of the main client.
  std::vector<api::SSHKey> SSHKeys;
  std::vector<api::MTLSKey> MTLSKeys;
  std::vector<api::RunnerKey> RunnerKeys;
  std::vector<api::Runner> Runners;
  // Returned for every CreateRunnerToken call, whatever name was asked for.
  api::IssuedToken Token{"tok-1", "2026-12-17T00:00:00Z"};
  std::string SyncedRunner;  // empty: the runner asked for

  // Answers of the vault client.
  api::VaultHealth Health{false, true, "1.4.2"};
  // A prefix with no entry in the map lists as empty, not as a failure.
  std::map<std::string, std::vector<std::string>> Listings;  // by prefix
  // Keyed by full secret path; a path missing from the map reads as NotFound.
  std::map<std::string, std::map<std::string, std::string>> Secrets;
  std::vector<api::VaultAuditEntry> Audit;
  std::string TokenID = "hvs.tok-9";

  util::Result<std::vector<api::SSHKey>> ListSSHKeys() override {
    return answer("ListSSHKeys", {}, SSHKeys);
  }
  util::Result<api::SSHKey> AddSSHKey(const std::string& name, const std::string& key) override {
    // The key text is recorded as an argument but does not shape the answer: the key always comes
    // back with ID "new" and the typed name.
    return answer("AddSSHKey", {name, key}, api::SSHKey{"new", name, "fp"});
  }
  util::Error DeleteSSHKey(const std::string& id) override {
    // Only the error of the answer is passed back, so a failure set for this operation reaches the
    // screen.
    return answer("DeleteSSHKey", {id}, 0).Err;
  }
  util::Result<std::vector<api::MTLSKey>> ListMTLSKeys() override {
    return answer("ListMTLSKeys", {}, MTLSKeys);
  }
  util::Result<std::vector<api::RunnerKey>> ListRunnerKeys() override {
    return answer("ListRunnerKeys", {}, RunnerKeys);
  }
  util::Result<api::IssuedToken> CreateRunnerToken(const std::string& name) override {
    return answer("CreateRunnerToken", {name}, Token);
  }
  util::Error RevokeRunnerKey(const std::string& id) override {
    return answer("RevokeRunnerKey", {id}, 0).Err;
  }
  util::Result<std::vector<api::Runner>> ListRunners() override {
    return answer("ListRunners", {}, Runners);
  }
  util::Result<std::string> TriggerEnvSync(const std::string& id, const std::string& path,
                                           const std::string& file, bool restart) override {
    // The restart flag is recorded as "true" or "false" so every argument compares as a string.
    // The answer names SyncedRunner when a test has set it and echoes the asked-for ID otherwise.
    return answer("TriggerEnvSync", {id, path, file, restart ? "true" : "false"},
                  SyncedRunner.empty() ? id : SyncedRunner);
  }

  // The vault side, which VaultStandIn forwards to.
  using StandInClient::answer;
  // Read under the same lock as wrote(), since the write can come from the screen's request rather
  // than the test thread.
  std::string lastWrite() {
    std::lock_guard l(mu);
    return written;
  }
  void wrote(const std::map<std::string, std::string>& data) {
    // The map iterates in key order, so pairs come out sorted, e.g. {user: pw-two} gives
    // "user=pw-two;". The string is built before the lock is taken.
    std::string s;
    for (const auto& [k, v] : data) s += k + "=" + v + ";";
    std::lock_guard l(mu);
    written = s;
  }

 private:
  std::string written;
};

class VaultStandIn : public api::VaultClient {
 public:
  explicit VaultStandIn(std::shared_ptr<SecClient> c) : c(std::move(c)) {}

  util::Result<api::VaultHealth> Health() override { return c->answer("Health", {}, c->Health); }
  util::Error Unseal(const std::string& key) override { return c->answer("Unseal", {key}, 0).Err; }
  util::Error Seal() override { return c->answer("Seal", {}, 0).Err; }
  util::Result<api::VaultSecret> ReadSecret(const std::string& path) override {
    // The secret is looked up before answer, which may wait while the operation is held. The
    // answer is then built on an empty secret, and its data is filled in only on success.
    auto it = c->Secrets.find(path);
    auto r = c->answer("ReadSecret", {path}, api::VaultSecret{path, {}});
    // A successful answer for a path the map lacks becomes a failure carrying the NotFound code,
    // so the screen can tell it apart from other failures by code alone.
    if (r.Ok() && it == c->Secrets.end())
      return util::Result<api::VaultSecret>::Failure(
          util::Error("rpc error: code = NotFound desc = " + path, util::ErrorCode::NotFound));
    if (r.Ok()) r.Value.Data = it->second;
    return r;
  }
  util::Error WriteSecret(const std::string& path,
                          const std::map<std::string, std::string>& data) override {
    auto r = c->answer("WriteSecret", {path}, 0);
    // The data is kept only on success, so a failed write leaves lastWrite showing the previous
    // write.
    if (r.Ok()) c->wrote(data);
    return r.Err;
  }
  util::Error DeleteSecret(const std::string& path) override {
    return c->answer("DeleteSecret", {path}, 0).Err;
  }
  util::Result<std::vector<std::string>> ListSecrets(const std::string& prefix) override {
    auto it = c->Listings.find(prefix);
    return c->answer("ListSecrets", {prefix},
                     it == c->Listings.end() ? std::vector<std::string>{} : it->second);
  }
  util::Result<std::string> CreateToken(const std::string& name, const std::string& project,
                                        const std::vector<std::string>& policies,
                                        const std::string& ttl) override {
    std::string joined;
    // Each policy is put in brackets so a test can see how the field was split, e.g. {"ci-read",
    // "env-write"} becomes "[ci-read][env-write]".
    for (const auto& p : policies) joined += "[" + p + "]";
    return c->answer("CreateToken", {name, project, joined, ttl}, c->TokenID);
  }
  util::Result<std::vector<api::VaultAuditEntry>> ListAudit(const std::string& path) override {
    return c->answer("ListAudit", {path}, c->Audit);
  }

 private:
  // Shared with the test, so both clients see the same maps, holds and log for as long as the
  // screen holds this client.
  std::shared_ptr<SecClient> c;
};

}  // namespace zelmora::ui::testing
