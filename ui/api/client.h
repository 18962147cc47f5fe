#pragma once
// The one client of the platform server. Every operation blocks until the reply,
// an error or the 10-second deadline, so screens call it from background tasks.
// Errors are values: a failed call returns an error with the RPC status's code
// and its text ("rpc error: code = NotFound desc = ...") and an empty result.
//
// Every operation is virtual so that tests of the shell and the screens can
// substitute a stand-in; the protected default constructor makes a client
// without a connection whose calls fail with NoConnectionError.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/api/records.h"
#include "ui/api/stream_stop.h"
#include "ui/api/vault.h"
#include "ui/util/result.h"

namespace grpc {
class Channel;
}

namespace zelmora::ui::api {

// The error of every call of a client made without a connection.
inline constexpr const char* NoConnectionError = "api: client has no connection";

struct CallAuth;

// Receives one job-log chunk on the thread that called StreamJobLogs.
using ChunkFunc = std::function<void(const std::string& chunk)>;

class Client {
 public:
  // Never contacts the server: the connection opens at the first call. Fails only
  // on an address the framework cannot use ("dial ADDR: reason"). With insecure
  // set, the server's certificate is not verified at all; otherwise the system's
  // trusted roots verify it for the host named in the address.
  static util::Result<std::shared_ptr<Client>> New(const std::string& addr, bool insecure);
  // A client on a channel made elsewhere, such as an in-process server's.
  static std::shared_ptr<Client> OnChannel(std::shared_ptr<grpc::Channel> channel);

  virtual ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // ---- Token and connection ----
  // An empty token signs the client out: later calls carry no authorization.
  virtual void SetToken(const std::string& token);
  virtual std::string Token() const;
  virtual util::Result<AuthResult> Login(const std::string& user, const std::string& pass);
  virtual util::Result<AuthResult> Register(const std::string& user, const std::string& email,
                                            const std::string& pass);
  // Tells the server with the given token (the one held before sign-out cleared
  // it); the reply and any error are ignored. Does not change the stored token.
  virtual void Logout(const std::string& token);
  virtual void Close();
  // Forgets the wait before the next attempt to reach an unreachable server,
  // so that the next call tries at once: for a reload the user asked for.
  virtual void ResetConnectionBackoff();
  // False while the server cannot be reached: the channel is failing to
  // connect, or the last call got nothing back from the server (a transport
  // failure, a deadline that passed in silence) and no answer of the server
  // came since; a status the server sent is an answer. Asks nothing of the
  // server. A client without a connection, as the stand-ins of tests, answers
  // true.
  virtual bool Online() const;
  // The deadline of each later call, from its start (10 seconds unless set):
  // for tests that need a deadline to pass.
  void SetCallTimeout(std::chrono::milliseconds timeout);
  // A vault client on this connection that signs with this client's token of the
  // moment. Never empty, even for a client without a connection.
  virtual std::shared_ptr<VaultClient> NewVaultClient();

  // ---- Repositories and CI/CD ----
  virtual util::Result<std::vector<Repo>> ListRepos();
  virtual util::Result<Repo> GetRepo(const std::string& repoID);
  virtual util::Result<Repo> CreateRepo(const std::string& name, const std::string& desc,
                                        bool isPrivate);
  virtual util::Error DeleteRepo(const std::string& repoID);
  virtual util::Result<std::vector<TreeEntry>> GetTree(const std::string& repoID,
                                                       const std::string& ref,
                                                       const std::string& path);
  virtual util::Result<FileContent> GetFileContent(const std::string& repoID,
                                                   const std::string& ref, const std::string& path);
  virtual util::Result<std::vector<std::string>> ListBranches(const std::string& repoID);
  virtual util::Result<std::vector<Commit>> ListCommits(const std::string& repoID,
                                                        const std::string& branch, int64_t limit);
  virtual util::Result<std::vector<PullRequest>> ListPRs(const std::string& repoID,
                                                         const std::string& status);
  virtual util::Result<PullRequest> MergePR(const std::string& repoID, const std::string& prID,
                                            const std::string& method);
  virtual util::Result<PullRequest> ClosePR(const std::string& repoID, const std::string& prID);
  // An empty repository lists the pipelines of every repository.
  virtual util::Result<std::vector<Pipeline>> ListPipelines(const std::string& repoID,
                                                            int64_t limit);
  virtual util::Result<PipelineDetail> GetPipeline(const std::string& pipelineID);
  virtual util::Result<PipelineDetail> TriggerPipeline(const std::string& repoID,
                                                       const std::string& branch,
                                                       const std::string& commit,
                                                       const std::string& trigger);
  virtual util::Error CancelPipeline(const std::string& pipelineID);
  // Calls onChunk with each non-empty chunk, in order, and returns when the stream
  // ends: no error on its normal end, else the stream's error (the deadline too,
  // and a stop asked for through stop).
  virtual util::Error StreamJobLogs(const std::string& pipelineID, const std::string& jobID,
                                    const ChunkFunc& onChunk,
                                    std::shared_ptr<StreamStop> stop = nullptr);

  // ---- Projects, tasks, notes and problems ----
  virtual util::Result<std::vector<Project>> ListProjects();
  virtual util::Result<ProjectDetail> GetProject(const std::string& projectID);
  // An empty methodology sends none.
  virtual util::Result<ProjectDetail> CreateProject(const std::string& name,
                                                    const std::string& desc, bool isPublic,
                                                    const std::string& methodology);
  virtual util::Result<Project> CreateProjectInTeam(const std::string& name,
                                                    const std::string& desc,
                                                    const std::string& teamID);
  virtual util::Result<std::vector<ProjectMember>> ListMembers(const std::string& projectID);
  virtual util::Result<std::vector<ReleaseInfo>> ListReleases(const std::string& projectID);
  virtual util::Result<ReleaseInfo> CreateRelease(const std::string& projectID,
                                                  const std::string& version,
                                                  const std::string& title,
                                                  const std::string& notes, const std::string& tag,
                                                  const std::string& branch);
  virtual util::Result<ReleaseVerification> VerifyRelease(const std::string& releaseID);
  virtual util::Result<std::string> GenerateReleaseNotes(const std::string& releaseID);
  virtual util::Result<GitFlowInfo> GetGitFlowConfig(const std::string& projectID);
  virtual util::Result<std::vector<EnvironmentInfo>> ListEnvironments(const std::string& projectID);
  virtual util::Result<std::vector<QAGateInfo>> ListQAGates(const std::string& projectID);
  // Asks for at most 200 tasks.
  virtual util::Result<std::vector<Task>> ListTasks(const std::string& projectID);
  virtual util::Error CreateTask(const std::string& projectID, const std::string& title,
                                 const std::string& desc);
  virtual util::Error CreateTaskFull(const std::string& projectID, const std::string& title,
                                     const std::string& desc, const std::string& aiPrompt,
                                     const std::string& qaScriptPath, const std::string& qaType,
                                     const std::string& docsPath);
  virtual util::Error UpdateTaskFull(const std::string& taskID, const std::string& title,
                                     const std::string& desc, const std::string& aiPrompt,
                                     const std::string& qaScriptPath, const std::string& qaType,
                                     const std::string& docsPath);
  virtual util::Error MoveTask(const std::string& taskID, const std::string& status);
  virtual util::Error DeleteTask(const std::string& taskID);
  virtual util::Result<std::vector<Note>> ListNotes();
  virtual util::Result<std::vector<Problem>> ListProblems();

  // ---- Administration, backup and documentation ----
  virtual util::Result<std::vector<AdminUser>> ListUsers();
  virtual util::Result<UserDetail> GetUser(const std::string& userID);
  // The list replaces the user's roles.
  virtual util::Error UpdateUserRoles(const std::string& userID,
                                      const std::vector<std::string>& roles);
  virtual util::Error DeleteUser(const std::string& userID);
  virtual util::Result<std::vector<Module>> ListModules();
  virtual util::Error EnableModule(const std::string& name);
  virtual util::Error DisableModule(const std::string& name);
  // Empty filters filter nothing.
  virtual util::Result<std::vector<AuditEntry>> ListAuditLog(const std::string& actorID,
                                                             const std::string& resourceType,
                                                             const std::string& projectID,
                                                             const std::string& action,
                                                             int64_t limit);
  virtual util::Result<SystemStatus> GetSystemStatus();
  // Downloads the archive into ~/zelmora-backups/zelmora-backup-YYYYMMDD-HHMMSS.tar.gz
  // (folder 0700, file 0600). The file appears under that name only when the
  // stream ends normally; on any failure nothing is left behind.
  virtual util::Result<BackupFile> CreateBackup(bool includeImages);
  // The server's message; a reply that reports no success fails with it.
  virtual util::Result<std::string> RestoreBackup(const std::string& archive, bool restoreDB,
                                                  bool restoreRepos, bool restoreKeys);
  // The two documentation calls carry neither deadline nor token.
  virtual util::Result<std::vector<DocEntry>> ListEmbeddedDocs();
  virtual util::Result<std::string> GetEmbeddedDoc(const std::string& name);

  // ---- Keys, runners, organisations, webhooks and feedback ----
  virtual util::Result<std::vector<SSHKey>> ListSSHKeys();
  virtual util::Result<SSHKey> AddSSHKey(const std::string& name, const std::string& publicKey);
  virtual util::Error DeleteSSHKey(const std::string& keyID);
  virtual util::Result<std::vector<MTLSKey>> ListMTLSKeys();
  virtual util::Result<std::vector<Runner>> ListRunners();
  virtual util::Result<std::vector<RunnerKey>> ListRunnerKeys();
  // Always asks for a time to live of "24h".
  virtual util::Result<IssuedToken> CreateRunnerToken(const std::string& runnerName);
  virtual util::Error RevokeRunnerKey(const std::string& runnerID);
  // The runner the sync went to. A reply carrying an error text fails with
  // exactly that text; a reply saying it was not dispatched fails too.
  virtual util::Result<std::string> TriggerEnvSync(const std::string& runnerID,
                                                   const std::string& secretPath,
                                                   const std::string& targetFile, bool restart);
  virtual util::Result<std::vector<Org>> ListMyOrgs();
  virtual util::Result<Org> CreateOrg(const std::string& name, const std::string& desc);
  virtual util::Result<std::vector<Team>> ListTeams(const std::string& orgID);
  virtual util::Result<Team> CreateTeam(const std::string& orgID, const std::string& name,
                                        const std::string& desc);
  // The members of one team (a team's identifier, not an organisation's).
  virtual util::Result<std::vector<OrgMember>> ListOrgMembers(const std::string& teamID);
  virtual util::Result<std::vector<Webhook>> ListWebhooks(const std::string& projectID);
  virtual util::Result<Webhook> CreateWebhook(const std::string& projectID, const std::string& name,
                                              const std::string& url, const std::string& type,
                                              const std::vector<std::string>& events);
  virtual util::Error DeleteWebhook(const std::string& webhookID);
  virtual util::Result<std::vector<FeedbackEntry>> ListFeedback(const std::string& projectID,
                                                                const std::string& status,
                                                                int64_t limit);
  virtual util::Result<FeedbackEntry> SubmitFeedback(const std::string& projectID,
                                                     const std::string& message,
                                                     const std::string& source,
                                                     const std::string& type);

  // ---- AI, agents, messages and cluster ----
  virtual util::Result<std::string> AIChat(const std::string& message,
                                           const std::vector<ChatMessage>& history);
  virtual util::Result<std::vector<Agent>> ListAgents(const std::string& teamID);
  virtual util::Result<Agent> CreateAgent(const std::string& name, const std::string& type,
                                          const std::vector<std::string>& capabilities);
  virtual util::Error DeleteAgent(const std::string& agentID);
  virtual util::Result<IssuedToken> CreateAgentToken(const std::string& agentName,
                                                     const std::string& ttl);
  virtual util::Result<std::vector<AgentKey>> ListAgentKeys();
  virtual util::Error RevokeAgentKey(const std::string& keyID);
  virtual util::Error SendMessage(const std::string& channel, const std::string& content);
  virtual util::Result<std::vector<Msg>> GetMessageHistory(const std::string& channel,
                                                           int64_t limit);
  virtual util::Result<std::vector<MsgChannel>> ListMsgChannels(const std::string& type);
  virtual util::Result<ClusterGraph> GetClusterGraph();
  // The last 300 seconds of the node in steps of 5.
  virtual util::Result<HealthMatrix> GetHealthMatrix(const std::string& nodeID);

 protected:
  // A client without a connection: every call fails with NoConnectionError.
  Client();

 private:
  explicit Client(std::shared_ptr<Conn> conn);
  // The deadline and this moment's token, for every call but the documentation.
  CallAuth signedCall() const;

  std::shared_ptr<Conn> conn;  // empty for a client without a connection
  // Shared with the vault clients made from this one, which may outlive it.
  std::shared_ptr<TokenStore> token;
};

}  // namespace zelmora::ui::api
