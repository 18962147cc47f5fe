#include "tests/api/fixture.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdlib>

namespace zelmora::apitest {

// The native resolver keeps c-ares (and its leak at exit) out of the tests; the
// protobuf runtime's complaints about the hostile texts some tests send are noise.
static const bool quiet = [] {
  setenv("GRPC_DNS_RESOLVER", "native", 0);
  setenv("GRPC_VERBOSITY", "NONE", 0);
  google::protobuf::SetLogHandler(nullptr);
  return true;
}();

void ClientTest::SetUp() {
  std::string err;
  srv = ts::Server::Start(ts::Server::Options{}, &err);
  ASSERT_TRUE(srv) << err;
  auto c = api::Client::New(srv->Address(), true);
  ASSERT_TRUE(c.Ok()) << c.Err;
  client = c.Value;
  vault = client->NewVaultClient();
}

void ClientTest::TearDown() {
  if (client) client->Close();
  if (srv) srv->Shutdown();
}

ts::RecordedCall ClientTest::Last(const std::string& method) {
  auto c = srv->LastCall(method);
  EXPECT_TRUE(c.has_value()) << "no call to " << method;
  return c.value_or(ts::RecordedCall{});
}

const std::vector<CallCase>& AllCalls() {
  using C = api::Client;
  using V = api::VaultClient;
  static const std::vector<CallCase> calls = {
      {Path("AuthService", "Login"), [](C& c, V&) { return c.Login("u", "p").Err; }},
      {Path("AuthService", "Register"), [](C& c, V&) { return c.Register("u", "e", "p").Err; }},
      {Path("AuthService", "Logout"),
       [](C& c, V&) {
         c.Logout(c.Token());
         return std::string();
       }},
      {Path("GitService", "ListRepos"), [](C& c, V&) { return c.ListRepos().Err; }},
      {Path("GitService", "GetRepo"), [](C& c, V&) { return c.GetRepo("r").Err; }},
      {Path("GitService", "CreateRepo"), [](C& c, V&) { return c.CreateRepo("n", "d", true).Err; }},
      {Path("GitService", "DeleteRepo"), [](C& c, V&) { return c.DeleteRepo("r"); }},
      {Path("GitService", "GetTree"), [](C& c, V&) { return c.GetTree("r", "main", "").Err; }},
      {Path("GitService", "GetFileContent"),
       [](C& c, V&) { return c.GetFileContent("r", "HEAD", "f").Err; }},
      {Path("GitService", "ListBranches"), [](C& c, V&) { return c.ListBranches("r").Err; }},
      {Path("GitService", "ListCommits"), [](C& c, V&) { return c.ListCommits("r", "b", 50).Err; }},
      {Path("GitService", "ListPRs"), [](C& c, V&) { return c.ListPRs("r", "all").Err; }},
      {Path("GitService", "MergePR"), [](C& c, V&) { return c.MergePR("r", "p", "merge").Err; }},
      {Path("GitService", "ClosePR"), [](C& c, V&) { return c.ClosePR("r", "p").Err; }},
      {Path("CICDService", "ListPipelines"), [](C& c, V&) { return c.ListPipelines("", 50).Err; }},
      {Path("CICDService", "GetPipeline"), [](C& c, V&) { return c.GetPipeline("p").Err; }},
      {Path("CICDService", "TriggerPipeline"),
       [](C& c, V&) { return c.TriggerPipeline("r", "b", "", "manual").Err; }},
      {Path("CICDService", "CancelPipeline"), [](C& c, V&) { return c.CancelPipeline("p"); }},
      {Path("CICDService", "StreamJobLogs"),
       [](C& c, V&) { return c.StreamJobLogs("p", "j", [](const std::string&) {}); }},
      {Path("ProjectService", "ListProjects"), [](C& c, V&) { return c.ListProjects().Err; }},
      {Path("ProjectService", "GetProject"), [](C& c, V&) { return c.GetProject("p").Err; }},
      {Path("ProjectService", "CreateProject"),
       [](C& c, V&) { return c.CreateProject("n", "d", false, "scrum").Err; }},
      {Path("ProjectService", "CreateProject"),
       [](C& c, V&) { return c.CreateProjectInTeam("n", "", "t").Err; }},
      {Path("ProjectService", "ListMembers"), [](C& c, V&) { return c.ListMembers("p").Err; }},
      {Path("ProjectService", "ListReleases"), [](C& c, V&) { return c.ListReleases("p").Err; }},
      {Path("ProjectService", "CreateRelease"),
       [](C& c, V&) { return c.CreateRelease("p", "v1", "t", "n", "v1", "main").Err; }},
      {Path("ProjectService", "VerifyRelease"), [](C& c, V&) { return c.VerifyRelease("r").Err; }},
      {Path("ProjectService", "GenerateReleaseNotes"),
       [](C& c, V&) { return c.GenerateReleaseNotes("r").Err; }},
      {Path("ProjectService", "GetGitFlowConfig"),
       [](C& c, V&) { return c.GetGitFlowConfig("p").Err; }},
      {Path("ProjectService", "ListEnvironments"),
       [](C& c, V&) { return c.ListEnvironments("p").Err; }},
      {Path("ProjectService", "ListQAGates"), [](C& c, V&) { return c.ListQAGates("p").Err; }},
      {Path("TaskService", "ListTasks"), [](C& c, V&) { return c.ListTasks("p").Err; }},
      {Path("TaskService", "CreateTask"), [](C& c, V&) { return c.CreateTask("p", "t", "d"); }},
      {Path("TaskService", "CreateTask"),
       [](C& c, V&) { return c.CreateTaskFull("p", "t", "d", "a", "q", "qt", "dp"); }},
      {Path("TaskService", "UpdateTask"),
       [](C& c, V&) { return c.UpdateTaskFull("t", "t", "d", "a", "q", "qt", "dp"); }},
      {Path("TaskService", "MoveTask"), [](C& c, V&) { return c.MoveTask("t", "done"); }},
      {Path("TaskService", "DeleteTask"), [](C& c, V&) { return c.DeleteTask("t"); }},
      {Path("NotesService", "ListNotes"), [](C& c, V&) { return c.ListNotes().Err; }},
      {Path("ProblemService", "ListProblems"), [](C& c, V&) { return c.ListProblems().Err; }},
      {Path("AdminService", "ListUsers"), [](C& c, V&) { return c.ListUsers().Err; }},
      {Path("AdminService", "GetUser"), [](C& c, V&) { return c.GetUser("u").Err; }},
      {Path("AdminService", "UpdateUserRoles"),
       [](C& c, V&) { return c.UpdateUserRoles("u", {"admin"}); }},
      {Path("AdminService", "DeleteUser"), [](C& c, V&) { return c.DeleteUser("u"); }},
      {Path("ModuleService", "ListModules"), [](C& c, V&) { return c.ListModules().Err; }},
      {Path("ModuleService", "EnableModule"), [](C& c, V&) { return c.EnableModule("m"); }},
      {Path("ModuleService", "DisableModule"), [](C& c, V&) { return c.DisableModule("m"); }},
      {Path("AuditService", "ListAuditLog"),
       [](C& c, V&) { return c.ListAuditLog("", "", "", "", 100).Err; }},
      {Path("AdminService", "GetSystemStatus"), [](C& c, V&) { return c.GetSystemStatus().Err; }},
      {Path("AdminService", "CreateBackup"), [](C& c, V&) { return c.CreateBackup(false).Err; }},
      {Path("AdminService", "RestoreBackup"),
       [](C& c, V&) { return c.RestoreBackup("x", true, false, false).Err; }},
      {Path("AdminService", "ListDocs"), [](C& c, V&) { return c.ListEmbeddedDocs().Err; }, true},
      {Path("AdminService", "GetDoc"), [](C& c, V&) { return c.GetEmbeddedDoc("d").Err; }, true},
      {Path("AuthService", "ListSSHKeys"), [](C& c, V&) { return c.ListSSHKeys().Err; }},
      {Path("AuthService", "AddSSHKey"), [](C& c, V&) { return c.AddSSHKey("n", "k").Err; }},
      {Path("AuthService", "DeleteSSHKey"), [](C& c, V&) { return c.DeleteSSHKey("k"); }},
      {Path("AuthService", "ListMTLSKeys"), [](C& c, V&) { return c.ListMTLSKeys().Err; }},
      {Path("RunnerService", "ListRunners"), [](C& c, V&) { return c.ListRunners().Err; }},
      {Path("RunnerService", "ListRunnerKeys"), [](C& c, V&) { return c.ListRunnerKeys().Err; }},
      {Path("RunnerService", "CreateRunnerToken"),
       [](C& c, V&) { return c.CreateRunnerToken("r").Err; }},
      {Path("RunnerService", "RevokeRunnerKey"), [](C& c, V&) { return c.RevokeRunnerKey("r"); }},
      {Path("RunnerService", "TriggerEnvSync"),
       [](C& c, V&) { return c.TriggerEnvSync("r", "s", "t", true).Err; }},
      {Path("OrgService", "ListMyOrgs"), [](C& c, V&) { return c.ListMyOrgs().Err; }},
      {Path("OrgService", "CreateOrg"), [](C& c, V&) { return c.CreateOrg("n", "").Err; }},
      {Path("OrgService", "ListTeams"), [](C& c, V&) { return c.ListTeams("o").Err; }},
      {Path("OrgService", "CreateTeam"), [](C& c, V&) { return c.CreateTeam("o", "n", "").Err; }},
      {Path("OrgService", "ListTeamMembers"), [](C& c, V&) { return c.ListOrgMembers("t").Err; }},
      {Path("WebhookService", "ListWebhooks"), [](C& c, V&) { return c.ListWebhooks("p").Err; }},
      {Path("WebhookService", "CreateWebhook"),
       [](C& c, V&) { return c.CreateWebhook("p", "n", "u", "generic", {"push"}).Err; }},
      {Path("WebhookService", "DeleteWebhook"), [](C& c, V&) { return c.DeleteWebhook("w"); }},
      {Path("FeedbackService", "ListFeedback"),
       [](C& c, V&) { return c.ListFeedback("p", "", 50).Err; }},
      {Path("FeedbackService", "SubmitFeedback"),
       [](C& c, V&) { return c.SubmitFeedback("p", "m", "ui", "general").Err; }},
      {Path("AIService", "Chat"), [](C& c, V&) { return c.AIChat("hi", {{"user", "a"}}).Err; }},
      {Path("AgentService", "ListAgents"), [](C& c, V&) { return c.ListAgents("").Err; }},
      {Path("AgentService", "CreateAgent"),
       [](C& c, V&) { return c.CreateAgent("n", "t", {"c"}).Err; }},
      {Path("AgentService", "DeleteAgent"), [](C& c, V&) { return c.DeleteAgent("a"); }},
      {Path("AgentService", "CreateAgentToken"),
       [](C& c, V&) { return c.CreateAgentToken("a", "24h").Err; }},
      {Path("AgentService", "ListAgentKeys"), [](C& c, V&) { return c.ListAgentKeys().Err; }},
      {Path("AgentService", "RevokeAgentKey"), [](C& c, V&) { return c.RevokeAgentKey("k"); }},
      {Path("MessageService", "SendMessage"), [](C& c, V&) { return c.SendMessage("c", "m"); }},
      {Path("MessageService", "GetHistory"),
       [](C& c, V&) { return c.GetMessageHistory("c", 50).Err; }},
      {Path("MessageService", "ListChannels"), [](C& c, V&) { return c.ListMsgChannels("").Err; }},
      {Path("ClusterService", "GetClusterGraph"), [](C& c, V&) { return c.GetClusterGraph().Err; }},
      {Path("ClusterService", "GetHealthMatrix"),
       [](C& c, V&) { return c.GetHealthMatrix("n").Err; }},
      {Path("VaultService", "GetSealStatus"), [](C&, V& v) { return v.Health().Err; }},
      {Path("VaultService", "Unseal"), [](C&, V& v) { return v.Unseal("k"); }},
      {Path("VaultService", "Seal"), [](C&, V& v) { return v.Seal(); }},
      {Path("VaultService", "ReadSecret"), [](C&, V& v) { return v.ReadSecret("p").Err; }},
      {Path("VaultService", "WriteSecret"),
       [](C&, V& v) { return v.WriteSecret("p", {{"a", "b"}}); }},
      {Path("VaultService", "DeleteSecret"), [](C&, V& v) { return v.DeleteSecret("p"); }},
      {Path("VaultService", "ListSecrets"), [](C&, V& v) { return v.ListSecrets("").Err; }},
      {Path("VaultService", "CreateToken"),
       [](C&, V& v) { return v.CreateToken("n", "p", {"read"}, "1h").Err; }},
      {Path("VaultService", "ListAuditLog"), [](C&, V& v) { return v.ListAudit("").Err; }},
  };
  return calls;
}

}  // namespace zelmora::apitest
