/*
 * Builds the test server's service set and a few store helpers. MakeServices makes one instance of
 * each of nineteen services, all sharing the same Core. ServedMethods turns a table of services
 * and their methods into full call paths, once, on first use. MakeUser, SetTime and NowSeconds
 * build users and timestamps for seeding and for the handlers.
 */
#include <chrono>

#include "tests/testserver/core.h"

namespace zelmora::testserver {

std::vector<std::unique_ptr<grpc::Service>> MakeServices(Core& core) {
  std::vector<std::unique_ptr<grpc::Service>> out;
  // Each factory returns a new service bound to core, so core must outlive the returned services.
  for (auto make :
       {NewAuthService, NewRunnerService, NewGitService, NewCICDService, NewProjectService,
        NewTaskService, NewNotesService, NewProblemService, NewAdminService, NewAuditService,
        NewModuleService, NewOrgService, NewWebhookService, NewFeedbackService, NewVaultService,
        NewAgentService, NewMessageService, NewAIService, NewClusterService})
    out.push_back(make(core));
  return out;
}

const std::vector<std::string>& ServedMethods() {
  // A function-local static is built once, on the first call, and later calls reuse it.
  static const std::vector<std::string> methods = [] {
    const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"AuthService",
         {"Register", "Login", "Logout", "AddSSHKey", "ListSSHKeys", "DeleteSSHKey",
          "ListMTLSKeys"}},
        {"RunnerService",
         {"ListRunners", "TriggerEnvSync", "CreateRunnerToken", "ListRunnerKeys",
          "RevokeRunnerKey"}},
        {"GitService",
         {"CreateRepo", "GetRepo", "ListRepos", "DeleteRepo", "ListBranches", "ListCommits",
          "GetTree", "GetFileContent", "ListPRs", "MergePR", "ClosePR"}},
        {"CICDService",
         {"TriggerPipeline", "GetPipeline", "ListPipelines", "CancelPipeline", "StreamJobLogs"}},
        {"ProjectService",
         {"CreateProject", "GetProject", "ListProjects", "ListMembers", "CreateRelease",
          "ListReleases", "VerifyRelease", "GenerateReleaseNotes", "GetGitFlowConfig",
          "ListEnvironments", "ListQAGates"}},
        {"TaskService", {"CreateTask", "UpdateTask", "ListTasks", "MoveTask", "DeleteTask"}},
        {"AIService", {"Chat"}},
        {"AdminService",
         {"ListUsers", "GetUser", "UpdateUserRoles", "DeleteUser", "GetSystemStatus", "ListDocs",
          "GetDoc", "CreateBackup", "RestoreBackup"}},
        {"AuditService", {"ListAuditLog"}},
        {"WebhookService", {"CreateWebhook", "ListWebhooks", "DeleteWebhook"}},
        {"FeedbackService", {"SubmitFeedback", "ListFeedback"}},
        {"ModuleService", {"ListModules", "EnableModule", "DisableModule"}},
        {"OrgService", {"CreateOrg", "ListMyOrgs", "CreateTeam", "ListTeams", "ListTeamMembers"}},
        {"VaultService",
         {"GetSealStatus", "Seal", "Unseal", "ReadSecret", "WriteSecret", "DeleteSecret",
          "ListSecrets", "CreateToken", "ListAuditLog"}},
        {"AgentService",
         {"CreateAgent", "ListAgents", "DeleteAgent", "CreateAgentToken", "ListAgentKeys",
          "RevokeAgentKey"}},
        {"MessageService", {"SendMessage", "GetHistory", "ListChannels"}},
        {"ClusterService", {"GetClusterGraph", "GetHealthMatrix"}},
        {"NotesService", {"ListNotes"}},
        {"ProblemService", {"ListProblems"}},
    };
    std::vector<std::string> out;
    for (const auto& [svc, calls] : table)
      for (const char* c : calls) out.push_back(std::string("/zelmora.v1.") + svc + "/" + c);
    return out;
  }();
  return methods;
}

pb::User MakeUser(const std::string& id, const std::string& name, std::vector<std::string> roles) {
  pb::User u;
  u.set_id(id);
  u.set_username(name);
  u.set_email(name + "@zelmora.local");
  for (auto& r : roles) u.add_roles(r);
  return u;
}

// Nanoseconds are always zero, so times have whole-second precision.
void SetTime(google::protobuf::Timestamp* t, int64_t seconds) {
  t->set_seconds(seconds);
  t->set_nanos(0);
}

// Whole seconds since the epoch by the system clock; any fraction is dropped.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace zelmora::testserver
