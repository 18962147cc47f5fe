#pragma once
// The test server's in-memory platform: wire messages as the server keeps
// them. Tests seed it through Server::Seed; the services read and change it
// under the server's lock.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "proto/gen/zelmora.pb.h"

namespace zelmora::testserver {

namespace pb = ::zelmora::v1;

struct Account {
  pb::User User;
  std::string Password;
};

struct Store {
  // ---- Accounts and keys ----
  std::vector<Account> Users;
  std::map<std::string, std::string> Tokens;  // bearer token -> user id
  std::vector<pb::SSHKey> SSHKeys;
  std::vector<pb::MTLSKey> MTLSKeys;

  // ---- Runners ----
  std::vector<pb::RunnerInfo> Runners;
  std::vector<pb::RunnerKeyInfo> RunnerKeys;

  // ---- Code hosting ----
  std::vector<pb::Repo> Repos;
  std::map<std::string, std::vector<std::string>> Branches;  // repo id -> names
  std::map<std::string, std::vector<pb::Commit>> Commits;    // repo id -> newest first
  std::map<std::string, std::vector<pb::TreeEntry>> Trees;   // TreeKey(repo, path) -> entries
  std::map<std::string, pb::FileResponse> Files;             // TreeKey(repo, path) -> file
  std::map<std::string, std::vector<pb::PullRequest>> PRs;   // repo id -> pull requests

  // ---- CI/CD ----
  std::vector<pb::Pipeline> Pipelines;                      // newest first
  std::map<std::string, std::vector<std::string>> JobLogs;  // job id -> log chunks

  // ---- Projects and tasks ----
  std::vector<pb::Project> Projects;
  std::map<std::string, std::vector<pb::ProjectMember>> Members;     // project id ->
  std::map<std::string, std::vector<pb::Release>> Releases;          // project id ->
  std::map<std::string, pb::GitFlowConfig> GitFlow;                  // project id ->
  std::map<std::string, std::vector<pb::Environment>> Environments;  // project id ->
  std::map<std::string, std::vector<pb::QAGate>> QAGates;            // project id ->
  std::vector<pb::Task> Tasks;
  std::vector<pb::Note> Notes;
  std::vector<pb::Problem> Problems;

  // ---- Administration ----
  std::vector<pb::Module> Modules;
  std::vector<pb::AuditEntry> Audit;
  std::string ServerVersion = "v7.13.0-test";
  std::string DBStatus = "ok";
  std::vector<std::pair<std::string, std::string>> Docs;  // name, content
  std::string BackupArchive;                              // streamed by CreateBackup
  size_t BackupChunkSize = 64 * 1024;
  std::string LastRestore;  // the archive of the last restore

  // ---- Organisations, webhooks, feedback ----
  std::vector<pb::Organization> Orgs;
  std::vector<pb::Team> Teams;
  std::map<std::string, std::vector<pb::TeamMember>> TeamMembers;  // team id ->
  std::vector<pb::Webhook> Webhooks;
  std::vector<pb::FeedbackEntry> Feedback;

  // ---- Vault ----
  bool VaultSealed = false;
  bool VaultInitialized = true;
  std::string VaultVersion = "1.0.0";
  std::string UnsealKey;  // any key unseals while empty
  std::map<std::string, std::map<std::string, std::string>> Secrets;
  std::vector<pb::VaultAuditEntry> VaultAudit;

  // ---- Agents, messages, cluster ----
  std::vector<pb::Agent> Agents;
  std::vector<pb::AgentKeyInfo> AgentKeys;
  std::vector<pb::Channel> Channels;
  std::vector<pb::Message> Messages;  // oldest first
  pb::ClusterGraph Cluster;
  std::map<std::string, pb::HealthMatrix> Health;  // node id ->

  int64_t NextID = 1000;
  // A fresh identifier such as "repo-1001".
  std::string NewID(const std::string& prefix) { return prefix + "-" + std::to_string(++NextID); }
};

inline std::string TreeKey(const std::string& repoID, const std::string& path) {
  return repoID + ":" + path;
}

// A timestamp of the given seconds since 1970.
pb::User MakeUser(const std::string& id, const std::string& name, std::vector<std::string> roles);
void SetTime(google::protobuf::Timestamp* t, int64_t seconds);
int64_t NowSeconds();

}  // namespace zelmora::testserver
