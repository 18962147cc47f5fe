// Each operation's request: exactly the fields it names, every other field at
// its zero value (compared as whole messages).
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

// One row of the table. Several rows share a path because different client methods or arguments
// map to the same RPC: CreateProject appears three times, and CreateTask, WriteSecret and the
// vault's ListAuditLog twice each.
struct RequestCase {
  std::string Method;
  // Each lambda receives both clients and uses only the one its RPC belongs to. The call's result
  // is discarded, because only the request that reached the server is checked.
  std::function<void(api::Client&, api::VaultClient&)> Run;
  // Parsed into an empty message of the recorded request's own type, so the field names must be
  // that type's. An empty string parses to a message with every field at its default.
  std::string Want;  // the request in text format
};

// srv, client, vault and Last come from the ClientTest fixture. Every case runs against the same
// server and clients.
TEST_F(ClientTest, RequestsCarryExactlyTheirFields) {
  using C = api::Client;
  using V = api::VaultClient;
  // Each row pairs one client call with the request the server must record for it. Empty arguments
  // leave their fields unset: ListPipelines("", 50) expects only limit:50, and CreateProject("n",
  // "", false, "") expects only name:'n'. Some calls fill in fields of their own. ListTasks adds
  // limit:200, CreateTask adds type:'feature' priority:1, CreateRunnerToken adds ttl:'24h',
  // GetHealthMatrix adds window_sec:300 step_sec:5, and the vault's ListAudit adds limit:100.
  // RestoreBackup's data is a two-byte string built with an explicit length, so its leading zero
  // byte is kept; the text format writes it as octal escapes.
  const std::vector<RequestCase> cases = {
      {Path("GitService", "ListRepos"), [](C& c, V&) { c.ListRepos(); }, ""},
      {Path("GitService", "GetRepo"), [](C& c, V&) { c.GetRepo("r1"); }, "repo_id:'r1'"},
      {Path("GitService", "CreateRepo"), [](C& c, V&) { c.CreateRepo("n", "d", true); },
       "name:'n' description:'d' is_private:true"},
      {Path("GitService", "DeleteRepo"), [](C& c, V&) { c.DeleteRepo("r1"); }, "repo_id:'r1'"},
      {Path("GitService", "GetTree"), [](C& c, V&) { c.GetTree("r1", "main", "src"); },
       "repo_id:'r1' ref:'main' path:'src'"},
      {Path("GitService", "GetFileContent"), [](C& c, V&) { c.GetFileContent("r1", "HEAD", "a"); },
       "repo_id:'r1' ref:'HEAD' path:'a'"},
      {Path("GitService", "ListBranches"), [](C& c, V&) { c.ListBranches("r1"); }, "repo_id:'r1'"},
      {Path("GitService", "ListCommits"), [](C& c, V&) { c.ListCommits("r1", "dev", 50); },
       "repo_id:'r1' branch:'dev' limit:50"},
      {Path("GitService", "ListPRs"), [](C& c, V&) { c.ListPRs("r1", "all"); },
       "repo_id:'r1' status:'all'"},
      {Path("GitService", "MergePR"), [](C& c, V&) { c.MergePR("r1", "p1", "merge"); },
       "repo_id:'r1' pr_id:'p1' method:'merge'"},
      {Path("GitService", "ClosePR"), [](C& c, V&) { c.ClosePR("r1", "p1"); },
       "repo_id:'r1' pr_id:'p1'"},
      {Path("CICDService", "ListPipelines"), [](C& c, V&) { c.ListPipelines("", 50); }, "limit:50"},
      {Path("CICDService", "GetPipeline"), [](C& c, V&) { c.GetPipeline("pl"); }, "id:'pl'"},
      {Path("CICDService", "TriggerPipeline"),
       [](C& c, V&) { c.TriggerPipeline("r1", "main", "", "manual"); },
       "repo_id:'r1' branch:'main' trigger:'manual'"},
      {Path("CICDService", "CancelPipeline"), [](C& c, V&) { c.CancelPipeline("pl"); }, "id:'pl'"},
      {Path("CICDService", "StreamJobLogs"), [](C& c, V&) { c.StreamJobLogs("pl", "j1", nullptr); },
       "pipeline_id:'pl' job_id:'j1'"},
      {Path("ProjectService", "ListProjects"), [](C& c, V&) { c.ListProjects(); }, ""},
      {Path("ProjectService", "GetProject"), [](C& c, V&) { c.GetProject("p1"); },
       "project_id:'p1'"},
      {Path("ProjectService", "CreateProject"),
       [](C& c, V&) { c.CreateProject("n", "d", true, "kanban"); },
       "name:'n' description:'d' is_public:true methodology:'kanban'"},
      {Path("ProjectService", "CreateProject"),
       [](C& c, V&) { c.CreateProject("n", "", false, ""); }, "name:'n'"},
      {Path("ProjectService", "CreateProject"),
       [](C& c, V&) { c.CreateProjectInTeam("n", "d", "t1"); },
       "name:'n' description:'d' team_id:'t1'"},
      {Path("ProjectService", "ListMembers"), [](C& c, V&) { c.ListMembers("p1"); },
       "project_id:'p1'"},
      {Path("ProjectService", "ListReleases"), [](C& c, V&) { c.ListReleases("p1"); },
       "project_id:'p1'"},
      {Path("ProjectService", "CreateRelease"),
       [](C& c, V&) { c.CreateRelease("p1", "v2", "T", "N", "v2", "main"); },
       "project_id:'p1' version:'v2' title:'T' notes:'N' tag:'v2' branch:'main'"},
      {Path("ProjectService", "VerifyRelease"), [](C& c, V&) { c.VerifyRelease("rel"); },
       "id:'rel'"},
      {Path("ProjectService", "GenerateReleaseNotes"),
       [](C& c, V&) { c.GenerateReleaseNotes("rel"); }, "id:'rel'"},
      {Path("ProjectService", "GetGitFlowConfig"), [](C& c, V&) { c.GetGitFlowConfig("p1"); },
       "project_id:'p1'"},
      {Path("ProjectService", "ListEnvironments"), [](C& c, V&) { c.ListEnvironments("p1"); },
       "project_id:'p1'"},
      {Path("ProjectService", "ListQAGates"), [](C& c, V&) { c.ListQAGates("p1"); },
       "project_id:'p1'"},
      {Path("TaskService", "ListTasks"), [](C& c, V&) { c.ListTasks("p1"); },
       "project_id:'p1' limit:200"},
      {Path("TaskService", "CreateTask"), [](C& c, V&) { c.CreateTask("p1", "T", "D"); },
       "project_id:'p1' title:'T' description:'D' type:'feature' priority:1"},
      {Path("TaskService", "CreateTask"),
       [](C& c, V&) { c.CreateTaskFull("p1", "T", "D", "A", "Q", "QT", "DP"); },
       "project_id:'p1' title:'T' description:'D' type:'feature' priority:1 ai_prompt:'A' "
       "qa_script_path:'Q' qa_type:'QT' docs_path:'DP'"},
      {Path("TaskService", "UpdateTask"),
       [](C& c, V&) { c.UpdateTaskFull("t1", "T", "D", "A", "Q", "QT", "DP"); },
       "task_id:'t1' title:'T' description:'D' ai_prompt:'A' qa_script_path:'Q' qa_type:'QT' "
       "docs_path:'DP'"},
      {Path("TaskService", "MoveTask"), [](C& c, V&) { c.MoveTask("t1", "done"); },
       "task_id:'t1' status:'done'"},
      {Path("TaskService", "DeleteTask"), [](C& c, V&) { c.DeleteTask("t1"); }, "task_id:'t1'"},
      {Path("NotesService", "ListNotes"), [](C& c, V&) { c.ListNotes(); }, ""},
      {Path("ProblemService", "ListProblems"), [](C& c, V&) { c.ListProblems(); }, ""},
      {Path("AdminService", "ListUsers"), [](C& c, V&) { c.ListUsers(); }, ""},
      {Path("AdminService", "GetUser"), [](C& c, V&) { c.GetUser("u1"); }, "user_id:'u1'"},
      {Path("AdminService", "UpdateUserRoles"),
       [](C& c, V&) {
         // Each element becomes one repeated roles entry, in the given order. MessageDifferencer
         // compares repeated fields as ordered lists by default, so a reordered request would fail
         // here.
         c.UpdateUserRoles("u1", {"admin", "dev"});
       },
       "user_id:'u1' roles:'admin' roles:'dev'"},
      {Path("AdminService", "DeleteUser"), [](C& c, V&) { c.DeleteUser("u1"); }, "user_id:'u1'"},
      {Path("ModuleService", "ListModules"), [](C& c, V&) { c.ListModules(); }, ""},
      {Path("ModuleService", "EnableModule"), [](C& c, V&) { c.EnableModule("ai"); }, "name:'ai'"},
      {Path("ModuleService", "DisableModule"), [](C& c, V&) { c.DisableModule("ai"); },
       "name:'ai'"},
      {Path("AuditService", "ListAuditLog"),
       [](C& c, V&) { c.ListAuditLog("a", "repo", "p1", "create", 100); },
       "actor_id:'a' resource_type:'repo' project_id:'p1' action:'create' limit:100"},
      {Path("AdminService", "GetSystemStatus"), [](C& c, V&) { c.GetSystemStatus(); }, ""},
      {Path("AdminService", "CreateBackup"), [](C& c, V&) { c.CreateBackup(true); },
       "include_images:true"},
      {Path("AdminService", "RestoreBackup"),
       [](C& c, V&) { c.RestoreBackup(std::string("\0\x01", 2), true, false, true); },
       "data:'\\000\\001' restore_db:true restore_keys:true"},
      {Path("AdminService", "ListDocs"), [](C& c, V&) { c.ListEmbeddedDocs(); }, ""},
      {Path("AdminService", "GetDoc"), [](C& c, V&) { c.GetEmbeddedDoc("a.md"); }, "name:'a.md'"},
      {Path("AuthService", "ListSSHKeys"), [](C& c, V&) { c.ListSSHKeys(); }, ""},
      {Path("AuthService", "AddSSHKey"), [](C& c, V&) { c.AddSSHKey("laptop", " ssh-ed25519 K "); },
       "name:'laptop' public_key:' ssh-ed25519 K '"},
      {Path("AuthService", "DeleteSSHKey"), [](C& c, V&) { c.DeleteSSHKey("k1"); }, "id:'k1'"},
      {Path("AuthService", "ListMTLSKeys"), [](C& c, V&) { c.ListMTLSKeys(); }, ""},
      {Path("RunnerService", "ListRunners"), [](C& c, V&) { c.ListRunners(); }, ""},
      {Path("RunnerService", "ListRunnerKeys"), [](C& c, V&) { c.ListRunnerKeys(); }, ""},
      {Path("RunnerService", "CreateRunnerToken"), [](C& c, V&) { c.CreateRunnerToken("r"); },
       "runner_name:'r' ttl:'24h'"},
      {Path("RunnerService", "RevokeRunnerKey"), [](C& c, V&) { c.RevokeRunnerKey("r1"); },
       "runner_id:'r1'"},
      {Path("RunnerService", "TriggerEnvSync"),
       [](C& c, V&) { c.TriggerEnvSync("r1", "env/x", "/opt/.env", true); },
       "runner_id:'r1' secret_path:'env/x' target_file:'/opt/.env' restart:true"},
      {Path("OrgService", "ListMyOrgs"), [](C& c, V&) { c.ListMyOrgs(); }, ""},
      {Path("OrgService", "CreateOrg"), [](C& c, V&) { c.CreateOrg("Acme", "d"); },
       "name:'Acme' description:'d'"},
      {Path("OrgService", "ListTeams"), [](C& c, V&) { c.ListTeams("o1"); }, "id:'o1'"},
      {Path("OrgService", "CreateTeam"), [](C& c, V&) { c.CreateTeam("o1", "Core", "d"); },
       "org_id:'o1' name:'Core' description:'d'"},
      {Path("OrgService", "ListTeamMembers"), [](C& c, V&) { c.ListOrgMembers("t1"); }, "id:'t1'"},
      {Path("WebhookService", "ListWebhooks"), [](C& c, V&) { c.ListWebhooks("p1"); },
       "project_id:'p1'"},
      {Path("WebhookService", "CreateWebhook"),
       [](C& c, V&) {
         // The events list becomes repeated events entries in order, while the url and type
         // strings are sent unchanged.
         c.CreateWebhook("p1", "n", "https://x", "slack", {"push", "pr"});
       },
       "project_id:'p1' name:'n' url:'https://x' type:'slack' events:'push' events:'pr'"},
      {Path("WebhookService", "DeleteWebhook"), [](C& c, V&) { c.DeleteWebhook("w1"); }, "id:'w1'"},
      {Path("FeedbackService", "ListFeedback"), [](C& c, V&) { c.ListFeedback("p1", "", 50); },
       "project_id:'p1' limit:50"},
      {Path("FeedbackService", "SubmitFeedback"),
       [](C& c, V&) { c.SubmitFeedback("p1", "m", "ui", "general"); },
       "project_id:'p1' message:'m' source:'ui' type:'general'"},
      {Path("AIService", "Chat"), [](C& c, V&) { c.AIChat("q", {}); }, "message:'q'"},
      {Path("AIService", "Chat"),
       [](C& c, V&) {
         // Each role/content pair becomes one nested history message, in order. The row above
         // shows that an empty history sends no entries at all.
         c.AIChat("q", {{"user", "a"}, {"assistant", "b"}});
       },
       "message:'q' history{role:'user' content:'a'} history{role:'assistant' content:'b'}"},
      {Path("AgentService", "ListAgents"), [](C& c, V&) { c.ListAgents(""); }, ""},
      {Path("AgentService", "CreateAgent"),
       [](C& c, V&) {
         // Capabilities are sent as a repeated field, one entry per element and in the given
         // order.
         c.CreateAgent("n", "t", {"x", "y"});
       },
       "name:'n' type:'t' capabilities:'x' capabilities:'y'"},
      {Path("AgentService", "DeleteAgent"), [](C& c, V&) { c.DeleteAgent("a1"); }, "id:'a1'"},
      {Path("AgentService", "CreateAgentToken"), [](C& c, V&) { c.CreateAgentToken("a", "24h"); },
       "agent_name:'a' ttl:'24h'"},
      {Path("AgentService", "ListAgentKeys"), [](C& c, V&) { c.ListAgentKeys(); }, ""},
      {Path("AgentService", "RevokeAgentKey"), [](C& c, V&) { c.RevokeAgentKey("k1"); }, "id:'k1'"},
      {Path("MessageService", "SendMessage"), [](C& c, V&) { c.SendMessage("c1", "hi"); },
       "channel:'c1' content:'hi'"},
      {Path("MessageService", "GetHistory"), [](C& c, V&) { c.GetMessageHistory("c1", 50); },
       "channel:'c1' limit:50"},
      {Path("MessageService", "ListChannels"), [](C& c, V&) { c.ListMsgChannels("team"); },
       "type:'team'"},
      {Path("ClusterService", "GetClusterGraph"), [](C& c, V&) { c.GetClusterGraph(); }, ""},
      {Path("ClusterService", "GetHealthMatrix"), [](C& c, V&) { c.GetHealthMatrix("n1"); },
       "node_id:'n1' window_sec:300 step_sec:5"},
      {Path("VaultService", "GetSealStatus"), [](C&, V& v) { v.Health(); }, ""},
      {Path("VaultService", "Unseal"), [](C&, V& v) { v.Unseal("key"); }, "key:'key'"},
      {Path("VaultService", "Seal"), [](C&, V& v) { v.Seal(); }, ""},
      {Path("VaultService", "ReadSecret"), [](C&, V& v) { v.ReadSecret("a/b"); }, "path:'a/b'"},
      {Path("VaultService", "WriteSecret"),
       [](C&, V& v) {
         // An entry with an empty value is still sent, with value:''. The row below shows that an
         // empty map sends no data entries at all.
         v.WriteSecret("a/b", {{"K", ""}});
       },
       "path:'a/b' data{key:'K' value:''}"},
      {Path("VaultService", "WriteSecret"), [](C&, V& v) { v.WriteSecret("a/b", {}); },
       "path:'a/b'"},
      {Path("VaultService", "DeleteSecret"), [](C&, V& v) { v.DeleteSecret("a/b"); }, "path:'a/b'"},
      {Path("VaultService", "ListSecrets"), [](C&, V& v) { v.ListSecrets("env/"); },
       "prefix:'env/'"},
      {Path("VaultService", "CreateToken"),
       [](C&, V& v) { v.CreateToken("ci", "p1", {"read", "write"}, "1h"); },
       "display_name:'ci' project_id:'p1' policies:'read' policies:'write' ttl:'1h'"},
      {Path("VaultService", "ListAuditLog"), [](C&, V& v) { v.ListAudit(""); }, "limit:100"},
      {Path("VaultService", "ListAuditLog"), [](C&, V& v) { v.ListAudit("a/b"); },
       "path:'a/b' limit:100"},
  };
  for (const auto& c : cases) {
    // The trace carries both the path and the expected text, which tells apart failing rows that
    // share a path.
    SCOPED_TRACE(c.Method + " {" + c.Want + "}");
    // Clearing the record first makes Last find this row's call, not an earlier row's call on the
    // same path.
    srv->ClearCalls();
    c.Run(*client, *vault);
    auto call = Last(c.Method);
    // Stops this row if no request was recorded under the path, for example when the client called
    // a different RPC than the row names.
    ASSERT_TRUE(call.Request);
    // New() yields an empty message of the same concrete type as the recorded request, so no row
    // has to name its request type; the unique_ptr owns it.
    std::unique_ptr<google::protobuf::Message> want(call.Request->New());
    // A failed parse means the row's own text names an unknown field or a bad value, not that the
    // client misbehaved.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.Want, want.get()));
    std::string diff;
    google::protobuf::util::MessageDifferencer d;
    d.ReportDifferencesToString(&diff);
    // Compare checks the fields in both directions, so a field the client adds beyond Want fails
    // just like one it leaves out. Every difference is written into diff for the failure message.
    EXPECT_TRUE(d.Compare(*want, *call.Request)) << diff;
  }
}

}  // namespace
}  // namespace zelmora::apitest
