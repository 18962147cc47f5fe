// Replies turned into view records: every field from its own source, times in
// their forms, absent parts empty. Each field gets a distinct value so that a
// field taken from the wrong source shows.
#include <google/protobuf/text_format.h>

#include "tests/api/fixture.h"
#include "ui/api/times.h"

namespace zelmora::apitest {
namespace {

using V = std::vector<std::string>;

// If parsing fails, the test is marked failed but still gets a message, possibly partly filled, so
// the assertions that follow still run and report.
template <class M>
M parse(const std::string& text) {
  M m;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &m)) << text;
  return m;
}

class ConvertTest : public ClientTest {
 protected:
  template <class M>
  void answer(const std::string& method, const std::string& text) {
    // Every later call to this method gets this one message as its reply. The type M must be the
    // method's reply type for the reply to be read as meant.
    srv->Script(method, ts::Behavior::With(parse<M>(text)));
  }
};

// 2024-03-05 14:07:09 UTC
constexpr const char* someTime = "{seconds: 1709647629}";

TEST_F(ConvertTest, Repositories) {
  // 9000000000 is above both 2^31-1 and 2^32-1, so SizeKB must keep 64 bits. The empty second repo
  // must come back as a record with an empty ID rather than be dropped.
  answer<pb::RepoList>(Path("GitService", "ListRepos"),
                       "repos{id:'r1' name:'n' description:'d' owner_id:'o' is_private:true "
                       "default_branch:'main' size_kb:9000000000 stars:7 clone_url:'x'} repos{}");
  auto r = client->ListRepos();
  ASSERT_TRUE(r.Ok()) << r.Err;
  ASSERT_EQ(r.Value.size(), 2u);
  const auto& a = r.Value[0];
  EXPECT_EQ(a.ID, "r1");
  EXPECT_EQ(a.Name, "n");
  EXPECT_EQ(a.Description, "d");
  EXPECT_EQ(a.OwnerID, "o");
  EXPECT_TRUE(a.IsPrivate);
  EXPECT_EQ(a.DefaultBranch, "main");
  EXPECT_EQ(a.SizeKB, 9000000000);
  EXPECT_EQ(a.Stars, 7);
  EXPECT_EQ(r.Value[1].ID, "");

  answer<pb::TreeResponse>(Path("GitService", "GetTree"),
                           "entries{name:'src' type:'tree' sha:'s' size:0 path:'a/src'} "
                           "entries{name:'f' type:'blob' size:12 path:'a/f'}");
  auto tree = client->GetTree("r1", "main", "a");
  ASSERT_EQ(tree.Value.size(), 2u);
  EXPECT_EQ(tree.Value[1].Name, "f");
  EXPECT_EQ(tree.Value[1].Type, "blob");
  EXPECT_EQ(tree.Value[1].Size, 12);
  EXPECT_EQ(tree.Value[1].Path, "a/f");

  pb::FileResponse file;
  // The length argument keeps all 12 bytes, including the leading NUL where a C string would end.
  // The content must pass through byte for byte.
  const std::string bytes("\0\xff\xfe binary \x80", 12);
  file.set_content(bytes);
  file.set_binary(true);
  srv->Script(Path("GitService", "GetFileContent"), ts::Behavior::With(file));
  auto f = client->GetFileContent("r1", "HEAD", "x");
  EXPECT_EQ(f.Value.Content, bytes);
  EXPECT_TRUE(f.Value.Binary);

  answer<pb::BranchList>(Path("GitService", "ListBranches"), "branches:'main' branches:'dev'");
  // The branch names must keep the reply's order.
  EXPECT_EQ(client->ListBranches("r1").Value, (V{"main", "dev"}));
}

TEST_F(ConvertTest, CommitTimesStayTimeValues) {
  answer<pb::CommitList>(Path("GitService", "ListCommits"),
                         std::string("commits{sha:'s1' message:'m' author:'a' email:'e' "
                                     "parent_shas:'p' timestamp") +
                             someTime + "} commits{sha:'s2'}");
  auto c = client->ListCommits("r1", "main", 50);
  ASSERT_EQ(c.Value.size(), 2u);
  EXPECT_EQ(c.Value[0].SHA, "s1");
  EXPECT_EQ(c.Value[0].Message, "m");
  EXPECT_EQ(c.Value[0].Author, "a");
  EXPECT_EQ(c.Value[0].Email, "e");
  // In minute form, the seconds of 14:07:09 are dropped. A commit with no timestamp must convert
  // to ZeroTime, not to an epoch value.
  EXPECT_EQ(api::FormatTime(c.Value[0].At, api::TimeForm::Minute), "2024-03-05 14:07");
  EXPECT_EQ(c.Value[1].At, api::ZeroTime);
}

TEST_F(ConvertTest, PullRequestsAndPipelines) {
  const std::string pr =
      "id:'p1' number:7 title:'t' body:'b' status:'open' head:'h' base:'m' author_id:'u'";
  answer<pb::PRList>(Path("GitService", "ListPRs"), "prs{" + pr + "}");
  answer<pb::PullRequest>(Path("GitService", "MergePR"), pr);
  // The list reply and the MergePR reply are built from the same text, so both conversions must
  // yield the same fields.
  for (const auto& got :
       {client->ListPRs("r", "all").Value.at(0), client->MergePR("r", "p", "merge").Value}) {
    EXPECT_EQ(got.ID, "p1");
    EXPECT_EQ(got.Number, 7);
    EXPECT_EQ(got.Title, "t");
    EXPECT_EQ(got.Body, "b");
    EXPECT_EQ(got.Status, "open");
    EXPECT_EQ(got.Head, "h");
    EXPECT_EQ(got.Base, "m");
    EXPECT_EQ(got.AuthorID, "u");
  }

  const std::string pl =
      "id:'pl' repo_id:'r' repo_name:'rn' branch:'b' commit_sha:'c' commit_msg:'cm' "
      "status:'s' trigger:'t'";
  answer<pb::PipelineList>(Path("CICDService", "ListPipelines"), "pipelines{" + pl + "}");
  auto list = client->ListPipelines("", 50);
  ASSERT_EQ(list.Value.size(), 1u);
  const auto& p = list.Value[0];
  EXPECT_EQ(std::tie(p.ID, p.RepoID, p.RepoName, p.Branch, p.Status, p.CommitSHA, p.Trigger),
            std::make_tuple("pl", "r", "rn", "b", "s", "c", "t"));
  // The reply has no author, so the field stays empty.
  EXPECT_EQ(p.Author, "");

  answer<pb::Pipeline>(Path("CICDService", "GetPipeline"),
                       pl + " jobs{id:'j1' name:'build' status:'ok'} jobs{id:'j2'}");
  auto d = client->GetPipeline("pl").Value;
  // The detail form also carries the commit message. Jobs keep their order, and the second, empty
  // job is still counted.
  EXPECT_EQ(
      std::tie(d.ID, d.RepoID, d.RepoName, d.Branch, d.CommitSHA, d.CommitMsg, d.Status, d.Trigger),
      std::make_tuple("pl", "r", "rn", "b", "c", "cm", "s", "t"));
  ASSERT_EQ(d.Jobs.size(), 2u);
  EXPECT_EQ(std::tie(d.Jobs[0].ID, d.Jobs[0].Name, d.Jobs[0].Status),
            std::make_tuple("j1", "build", "ok"));

  answer<pb::Pipeline>(Path("CICDService", "TriggerPipeline"), "id:'new'");
  auto started = client->TriggerPipeline("r", "main", "", "manual");
  ASSERT_TRUE(started.Ok());
  // A reply with no jobs gives an empty job list.
  EXPECT_TRUE(started.Value.Jobs.empty());

  answer<pb::Pipeline>(Path("CICDService", "CancelPipeline"), "status:'whatever'");
  // CancelPipeline yields only an error text. An empty text means success, whatever status the
  // reply holds.
  EXPECT_EQ(client->CancelPipeline("pl"), "");
}

TEST_F(ConvertTest, ProjectsAndTheirConfiguration) {
  answer<pb::ProjectList>(Path("ProjectService", "ListProjects"),
                          "projects{id:'p' name:'n' slug:'s' description:'ignored'}");
  auto list = client->ListProjects().Value;
  ASSERT_EQ(list.size(), 1u);
  // The list record is checked only for ID, name and slug.
  EXPECT_EQ(std::tie(list[0].ID, list[0].Name, list[0].Slug), std::make_tuple("p", "n", "s"));

  const std::string full =
      "id:'p' name:'n' description:'d' slug:'s' repos:'r1' repos:'r2' is_public:true "
      "created_by:'u' config{methodology:'scrum'}";
  answer<pb::Project>(Path("ProjectService", "GetProject"), full);
  auto p = client->GetProject("p").Value;
  EXPECT_EQ(std::tie(p.ID, p.Name, p.Description, p.Slug, p.CreatedBy, p.Methodology),
            std::make_tuple("p", "n", "d", "s", "u", "scrum"));
  EXPECT_EQ(p.Repos, (V{"r1", "r2"}));
  EXPECT_TRUE(p.IsPublic);

  // A project with no config and one with an empty config both give an empty methodology.
  for (const char* noMethodology : {"id:'p'", "id:'p' config{}"}) {
    answer<pb::Project>(Path("ProjectService", "CreateProject"), noMethodology);
    auto c = client->CreateProject("n", "", false, "");
    ASSERT_TRUE(c.Ok()) << c.Err;
    EXPECT_EQ(c.Value.Methodology, "") << noMethodology;
  }

  answer<pb::MemberList>(Path("ProjectService", "ListMembers"),
                         "members{id:'x' user_id:'u' username:'n' role:'r' role_display:'R'}");
  auto m = client->ListMembers("p").Value.at(0);
  EXPECT_EQ(std::tie(m.UserID, m.Username, m.Role, m.RoleDisplay),
            std::make_tuple("u", "n", "r", "R"));

  answer<pb::ReleaseList>(Path("ProjectService", "ListReleases"),
                          "releases{id:'i' version:'v' title:'t' notes:'n' tag:'g' status:'s'}");
  auto rel = client->ListReleases("p").Value.at(0);
  EXPECT_EQ(std::tie(rel.ID, rel.Version, rel.Title, rel.Notes, rel.Tag, rel.Status),
            std::make_tuple("i", "v", "t", "n", "g", "s"));

  answer<pb::ReleaseVerification>(Path("ProjectService", "VerifyRelease"),
                                  "release_id:'x' pipeline_id:'pl' status:'running'");
  auto v = client->VerifyRelease("i").Value;
  EXPECT_EQ(std::tie(v.PipelineID, v.Status), std::make_tuple("pl", "running"));
  answer<pb::Release>(Path("ProjectService", "GenerateReleaseNotes"), "notes:'## v1'");
  EXPECT_EQ(client->GenerateReleaseNotes("i").Value, "## v1");

  answer<pb::GitFlowConfig>(Path("ProjectService", "GetGitFlowConfig"),
                            "strategy:TRUNK_BASED production_branch:'p' integration_branch:'i' "
                            "feature_prefix:'f' bugfix_prefix:'b' release_prefix:'r' "
                            "hotfix_prefix:'h'");
  auto g = client->GetGitFlowConfig("p").Value;
  EXPECT_EQ(std::tie(g.Strategy, g.ProductionBranch, g.IntegrationBranch, g.FeaturePrefix,
                     g.BugfixPrefix, g.ReleasePrefix, g.HotfixPrefix),
            std::make_tuple("Trunk-Based", "p", "i", "f", "b", "r", "h"));

  answer<pb::EnvironmentList>(
      Path("ProjectService", "ListEnvironments"),
      "environments{id:'e' name:'n' slug:'s' order:3 linked_branch:'b' runner_labels:'l1' "
      "runner_labels:'l2' vault_secret_path:'v' auto_deploy:true current_version:'c' "
      "deploy_status:'d'}");
  auto e = client->ListEnvironments("p").Value.at(0);
  EXPECT_EQ(std::tie(e.ID, e.Name, e.Slug, e.LinkedBranch, e.VaultSecretPath, e.CurrentVersion,
                     e.DeployStatus),
            std::make_tuple("e", "n", "s", "b", "v", "c", "d"));
  EXPECT_EQ(e.Order, 3);
  // Runner labels must keep the reply's order.
  EXPECT_EQ(e.RunnerLabels, (V{"l1", "l2"}));
  EXPECT_TRUE(e.AutoDeploy);

  pb::QAGateList gates;
  auto* q = gates.add_gates();
  q->set_id("q");
  q->set_name("cov");
  // Numeric enum values are cast in directly. The expectations below say 9 must become "on_push"
  // and 8 "unit_tests", while the named values PRE_DEPLOY and AI_REVIEW become lower-case words.
  q->set_stage(static_cast<pb::QAStage>(9));
  q->set_check_type(static_cast<pb::QACheckType>(8));
  q->set_required(true);
  q->set_threshold(80.5f);
  auto* q2 = gates.add_gates();
  q2->set_stage(pb::PRE_DEPLOY);
  q2->set_check_type(pb::AI_REVIEW);
  q2->set_blocking(true);
  srv->Script(Path("ProjectService", "ListQAGates"), ts::Behavior::With(gates));
  auto qa = client->ListQAGates("p").Value;
  ASSERT_EQ(qa.size(), 2u);
  EXPECT_EQ(std::tie(qa[0].ID, qa[0].Name, qa[0].Stage, qa[0].CheckType),
            std::make_tuple("q", "cov", "on_push", "unit_tests"));
  EXPECT_TRUE(qa[0].Required);
  // Blocking is never set on the first gate, so it must read false.
  EXPECT_FALSE(qa[0].Blocking);
  // EXPECT_FLOAT_EQ allows a few units of rounding in the last place, so the float survives the
  // trip whatever its exact bits.
  EXPECT_FLOAT_EQ(qa[0].Threshold, 80.5f);
  EXPECT_EQ(std::tie(qa[1].Stage, qa[1].CheckType), std::make_tuple("pre_deploy", "ai_review"));
  EXPECT_TRUE(qa[1].Blocking);
}

TEST_F(ConvertTest, TasksNotesAndProblems) {
  answer<pb::TaskList>(Path("TaskService", "ListTasks"),
                       "tasks{id:'t' project_id:'p' number:4 type:'bug' status:'todo' title:'T' "
                       "description:'D' ai_prompt:'A' repos:'r' branch:'b' pr_number:9 "
                       "assignee_id:'u' priority:3 story_points:5 labels:'l' qa_script_path:'q' "
                       "qa_type:'qt' docs_path:'dp' linked_commits{sha:'x'}} "
                       "tasks{priority:0} tasks{priority:1} tasks{priority:2} tasks{priority:7}");
  auto tasks = client->ListTasks("p").Value;
  ASSERT_EQ(tasks.size(), 5u);
  const auto& t = tasks[0];
  EXPECT_EQ(std::tie(t.ID, t.ProjectID, t.Type, t.Status, t.Title, t.Description, t.AIPrompt,
                     t.Branch, t.AssigneeID, t.QAScriptPath, t.QAType, t.DocsPath),
            std::make_tuple("t", "p", "bug", "todo", "T", "D", "A", "b", "u", "q", "qt", "dp"));
  EXPECT_EQ(std::tie(t.Number, t.PRNumber, t.StoryPoints), std::make_tuple(4, 9, 5));
  EXPECT_EQ(t.Repos, V{"r"});
  EXPECT_EQ(t.Labels, V{"l"});
  // The reply lists a linked commit, yet the converted task must have none.
  EXPECT_TRUE(t.LinkedCommits.empty());
  V words;
  for (const auto& x : tasks) words.push_back(x.Priority);
  // Priorities 3, 0, 1 and 2 map to critical, low, medium and high. The unknown 7 also gives
  // "medium".
  EXPECT_EQ(words, (V{"critical", "low", "medium", "high", "medium"}));

  answer<pb::NoteList>(Path("NotesService", "ListNotes"),
                       "notes{id:'n' title:'t' path:'x' body:'b' tags:'g' links:'l1' links:'l2'}");
  auto n = client->ListNotes().Value.at(0);
  // Only some note fields are checked; path and tags are in the reply but not compared.
  EXPECT_EQ(std::tie(n.ID, n.Title, n.Body), std::make_tuple("n", "t", "b"));
  EXPECT_EQ(n.Links, (V{"l1", "l2"}));

  answer<pb::ProblemList>(Path("ProblemService", "ListProblems"),
                          "problems{id:'p' title:'t' status:'s' root_cause:'rc' description:'x'}");
  auto p = client->ListProblems().Value.at(0);
  EXPECT_EQ(std::tie(p.ID, p.Title, p.Status, p.RootCause), std::make_tuple("p", "t", "s", "rc"));
}

TEST_F(ConvertTest, Administration) {
  answer<pb::UserList>(Path("AdminService", "ListUsers"),
                       "users{id:'u' numeric_id:-5 username:'n' email:'e' roles:'a' roles:'b'}");
  auto u = client->ListUsers().Value.at(0);
  EXPECT_EQ(std::tie(u.ID, u.Username, u.Email), std::make_tuple("u", "n", "e"));
  // A negative numeric ID must keep its sign.
  EXPECT_EQ(u.NumericID, -5);
  EXPECT_EQ(u.Roles, (V{"a", "b"}));

  answer<pb::User>(Path("AdminService", "GetUser"),
                   std::string("id:'u' username:'n' email:'e' roles:'r' created_at") + someTime +
                       " last_login{seconds:1709647679}");
  auto d = client->GetUser("u").Value;
  // Creation is shown as a date only. Last login, 50 s after someTime at 14:07:59, is shown in
  // minute form as "14:07".
  EXPECT_EQ(std::tie(d.ID, d.Username, d.Email, d.CreatedAt, d.LastLogin),
            std::make_tuple("u", "n", "e", "2024-03-05", "2024-03-05 14:07"));
  answer<pb::User>(Path("AdminService", "GetUser"), "id:'u'");
  d = client->GetUser("u").Value;
  // With neither time in the reply, both fields are empty strings.
  EXPECT_EQ(std::tie(d.CreatedAt, d.LastLogin), std::make_tuple("", ""));

  answer<pb::ModuleList>(Path("ModuleService", "ListModules"),
                         "modules{name:'n' description:'d' enabled:true configured:false "
                         "status:'s'} modules{configured:true}");
  auto mods = client->ListModules().Value;
  EXPECT_EQ(std::tie(mods[0].Name, mods[0].Description, mods[0].Status),
            std::make_tuple("n", "d", "s"));
  EXPECT_TRUE(mods[0].Enabled);
  EXPECT_FALSE(mods[0].Configured);
  EXPECT_TRUE(mods[1].Configured);

  answer<pb::AuditLogList>(Path("AuditService", "ListAuditLog"),
                           std::string("entries{id:'i' actor_id:'x' actor_name:'a' action:'c' "
                                       "resource_type:'rt' resource_id:'ri' resource_name:'rn' "
                                       "details:'d' at") +
                               someTime + "} entries{id:'j'} total:99");
  auto a = client->ListAuditLog("", "", "", "", 100).Value;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(std::tie(a[0].ID, a[0].ActorName, a[0].Action, a[0].ResourceType, a[0].ResourceID,
                     a[0].ResourceName, a[0].Details, a[0].Timestamp),
            std::make_tuple("i", "a", "c", "rt", "ri", "rn", "d", "2024-03-05 14:07:09"));
  EXPECT_EQ(a[1].Timestamp, "");

  answer<pb::SystemStatus>(Path("AdminService", "GetSystemStatus"),
                           "version:'v' uptime:'u' user_count:1 repo_count:2 pipeline_count:3 "
                           "vault_sealed:true runner_count:4 db_status:'ok'");
  auto s = client->GetSystemStatus().Value;
  EXPECT_EQ(std::tie(s.Version, s.DBStatus), std::make_tuple("v", "ok"));
  EXPECT_EQ(std::tie(s.UserCount, s.RepoCount, s.PipelineCount, s.RunnerCount),
            std::make_tuple(1, 2, 3, 4));
  EXPECT_TRUE(s.VaultSealed);

  answer<pb::DocList>(Path("AdminService", "ListDocs"), "docs{name:'a.md' size:12345678901}");
  auto docs = client->ListEmbeddedDocs().Value;
  EXPECT_EQ(docs.at(0).Name, "a.md");
  // 12345678901 does not fit in 32 bits, so the doc size must be kept as a 64-bit value.
  EXPECT_EQ(docs.at(0).Size, 12345678901);
  answer<pb::DocContent>(Path("AdminService", "GetDoc"), "name:'a.md' content:'# A'");
  EXPECT_EQ(client->GetEmbeddedDoc("a.md").Value, "# A");
}

TEST_F(ConvertTest, KeysAndRunners) {
  answer<pb::SSHKeyList>(Path("AuthService", "ListSSHKeys"),
                         "keys{id:'k' name:'n' fingerprint:'f'}");
  auto k = client->ListSSHKeys().Value.at(0);
  EXPECT_EQ(std::tie(k.ID, k.Name, k.Fingerprint), std::make_tuple("k", "n", "f"));
  answer<pb::SSHKey>(Path("AuthService", "AddSSHKey"), "id:'k2'");
  EXPECT_EQ(client->AddSSHKey("n", "key").Value.ID, "k2");

  answer<pb::MTLSKeyList>(Path("AuthService", "ListMTLSKeys"),
                          "keys{id:'k' name:'n' fingerprint:'f' type:'t' trusted:true}");
  auto m = client->ListMTLSKeys().Value.at(0);
  EXPECT_EQ(std::tie(m.ID, m.Name, m.Fingerprint, m.Type), std::make_tuple("k", "n", "f", "t"));
  EXPECT_TRUE(m.Trusted);

  answer<pb::RunnerList>(Path("RunnerService", "ListRunners"),
                         "runners{id:'r' name:'n' status:'idle' current_job:'x'}");
  auto r = client->ListRunners().Value.at(0);
  EXPECT_EQ(std::tie(r.ID, r.Name, r.Status), std::make_tuple("r", "n", "idle"));

  // Creation formatted whenever present; last use only after the first second of 1970.
  answer<pb::RunnerKeyList>(
      Path("RunnerService", "ListRunnerKeys"),
      std::string("keys{id:'k' runner_id:'r' runner_name:'n' fingerprint:'f' status:'s' "
                  "created_at") +
          someTime + " last_auth_at" + someTime +
          "} keys{created_at{seconds:0} last_auth_at{seconds:0}} "
          "keys{last_auth_at{seconds:-5}} keys{}");
  // Key 1: creation at 0 s is formatted as the epoch, but a last use at 0 s is empty. Key 2: a
  // last use at -5 s is empty. Key 3: with no times, both fields are empty.
  auto keys = client->ListRunnerKeys().Value;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(std::tie(keys[0].ID, keys[0].RunnerID, keys[0].RunnerName, keys[0].Fingerprint,
                     keys[0].Status, keys[0].CreatedAt, keys[0].LastAuthAt),
            std::make_tuple("k", "r", "n", "f", "s", "2024-03-05 14:07", "2024-03-05 14:07"));
  EXPECT_EQ(std::tie(keys[1].CreatedAt, keys[1].LastAuthAt),
            std::make_tuple("1970-01-01 00:00", ""));
  EXPECT_EQ(keys[2].LastAuthAt, "");
  EXPECT_EQ(std::tie(keys[3].CreatedAt, keys[3].LastAuthAt), std::make_tuple("", ""));

  answer<pb::CreateRunnerTokenResponse>(Path("RunnerService", "CreateRunnerToken"),
                                        "token:'zrt_1' expires_at:'tomorrow-ish'");
  auto tok = client->CreateRunnerToken("r").Value;
  // The expiry comes back as the same text the server sent; it is not parsed as a time.
  EXPECT_EQ(std::tie(tok.Token, tok.ExpiresAt), std::make_tuple("zrt_1", "tomorrow-ish"));
}

TEST_F(ConvertTest, OrganisationsWebhooksFeedback) {
  answer<pb::OrgList>(Path("OrgService", "ListMyOrgs"),
                      "orgs{id:'o' name:'n' slug:'s' description:'d' owner_id:'u' team_count:3}");
  auto o = client->ListMyOrgs().Value.at(0);
  EXPECT_EQ(std::tie(o.ID, o.Name, o.Slug, o.Description, o.OwnerID),
            std::make_tuple("o", "n", "s", "d", "u"));
  answer<pb::Organization>(Path("OrgService", "CreateOrg"), "id:'o2'");
  EXPECT_EQ(client->CreateOrg("n", "").Value.ID, "o2");

  answer<pb::TeamList>(Path("OrgService", "ListTeams"),
                       "teams{id:'t' org_id:'o' name:'n' slug:'s' description:'d'}");
  auto t = client->ListTeams("o").Value.at(0);
  EXPECT_EQ(std::tie(t.ID, t.OrgID, t.Name, t.Slug, t.Description),
            std::make_tuple("t", "o", "n", "s", "d"));
  answer<pb::Team>(Path("OrgService", "CreateTeam"), "id:'t2' org_id:'o'");
  EXPECT_EQ(client->CreateTeam("o", "n", "").Value.ID, "t2");

  answer<pb::TeamMemberList>(Path("OrgService", "ListTeamMembers"),
                             std::string("members{id:'x' user_id:'u' username:'n' role:'r' "
                                         "joined_at") +
                                 someTime + "} members{}");
  // ListOrgMembers is answered from the ListTeamMembers path. The join time is shown as a date,
  // and a member without one gets an empty string.
  auto m = client->ListOrgMembers("t").Value;
  EXPECT_EQ(std::tie(m[0].UserID, m[0].Username, m[0].Role, m[0].Joined),
            std::make_tuple("u", "n", "r", "2024-03-05"));
  EXPECT_EQ(m[1].Joined, "");

  answer<pb::WebhookList>(Path("WebhookService", "ListWebhooks"),
                          "webhooks{id:'w' project_id:'p' name:'n' url:'u' type:'t' events:'e1' "
                          "events:'e2' secret:'s' active:true}");
  auto w = client->ListWebhooks("p").Value.at(0);
  EXPECT_EQ(std::tie(w.ID, w.Name, w.URL, w.Type, w.ProjectID),
            std::make_tuple("w", "n", "u", "t", "p"));
  EXPECT_EQ(w.Events, (V{"e1", "e2"}));
  EXPECT_TRUE(w.Active);

  answer<pb::FeedbackList>(Path("FeedbackService", "ListFeedback"),
                           std::string("entries{id:'f' project_id:'p' source:'s' author_name:'a' "
                                       "author_id:'x' message:'m' type:'t' status:'st' "
                                       "task_id:'tk' created_at") +
                               someTime + "}");
  auto f = client->ListFeedback("p", "", 50).Value.at(0);
  EXPECT_EQ(std::tie(f.ID, f.ProjectID, f.Source, f.AuthorName, f.Message, f.Type, f.Status,
                     f.TaskID, f.CreatedAt),
            std::make_tuple("f", "p", "s", "a", "m", "t", "st", "tk", "2024-03-05 14:07:09"));
  answer<pb::FeedbackEntry>(Path("FeedbackService", "SubmitFeedback"), "id:'f2'");
  EXPECT_EQ(client->SubmitFeedback("p", "m", "ui", "general").Value.ID, "f2");
}

TEST_F(ConvertTest, AIAgentsMessagesCluster) {
  answer<pb::AIChatResponse>(Path("AIService", "Chat"), "message:'answer' model:'m' tokens:3");
  // Only the message text is returned; the model and token count are dropped.
  EXPECT_EQ(client->AIChat("q", {}).Value, "answer");

  answer<pb::AgentList>(Path("AgentService", "ListAgents"),
                        "agents{id:'a' name:'n' type:'t' status:'s' owner_id:'o' team_id:'tm' "
                        "capabilities:'c1' capabilities:'c2' description:'d' model:'m'}");
  auto a = client->ListAgents("").Value.at(0);
  EXPECT_EQ(std::tie(a.ID, a.Name, a.Type, a.Status, a.OwnerID, a.TeamID, a.Description, a.Model),
            std::make_tuple("a", "n", "t", "s", "o", "tm", "d", "m"));
  EXPECT_EQ(a.Capabilities, (V{"c1", "c2"}));

  answer<pb::AgentKeyList>(Path("AgentService", "ListAgentKeys"),
                           std::string("keys{id:'k' agent_id:'a' agent_name:'n' fingerprint:'f' "
                                       "status:'s' last_auth_at") +
                               someTime + "} keys{last_auth_at{seconds:0 nanos:5}} keys{}");
  auto keys = client->ListAgentKeys().Value;
  EXPECT_EQ(std::tie(keys[0].ID, keys[0].AgentID, keys[0].AgentName, keys[0].Fingerprint,
                     keys[0].Status, keys[0].LastAuthAt),
            std::make_tuple("k", "a", "n", "f", "s", "2024-03-05 14:07"));
  // A last use of 0 s plus 5 ns still gives an empty string, so the nanoseconds alone do not make
  // it count.
  EXPECT_EQ(keys[1].LastAuthAt, "");
  EXPECT_EQ(keys[2].LastAuthAt, "");

  answer<pb::CreateAgentTokenResponse>(Path("AgentService", "CreateAgentToken"),
                                       "token:'zat' expires_at:'e'");
  auto tok = client->CreateAgentToken("a", "24h").Value;
  EXPECT_EQ(std::tie(tok.Token, tok.ExpiresAt), std::make_tuple("zat", "e"));

  answer<pb::MessageList>(Path("MessageService", "GetHistory"),
                          std::string("messages{id:'m' channel:'c' sender_name:'n' "
                                      "sender_type:'agent' content:'hi' created_at") +
                              someTime + "} messages{} has_more:true");
  auto msgs = client->GetMessageHistory("c", 50).Value;
  EXPECT_EQ(std::tie(msgs[0].ID, msgs[0].Channel, msgs[0].SenderName, msgs[0].SenderType,
                     msgs[0].Content, msgs[0].CreatedAt),
            std::make_tuple("m", "c", "n", "agent", "hi", "14:07:09"));
  EXPECT_EQ(msgs[1].CreatedAt, "");

  answer<pb::ChannelList>(Path("MessageService", "ListChannels"),
                          "channels{id:'c' name:'n' type:'t' ref_id:'r' member_count:9 "
                          "message_count:4}");
  auto ch = client->ListMsgChannels("").Value.at(0);
  EXPECT_EQ(std::tie(ch.ID, ch.Name, ch.Type, ch.RefID), std::make_tuple("c", "n", "t", "r"));
  // Only the message count is checked; the member count is sent but not compared.
  EXPECT_EQ(ch.MessageCount, 4);

  pb::ClusterGraph g;
  auto* n = g.add_nodes();
  n->set_node_id("n1");
  n->set_name("one");
  n->set_address("a:1");
  n->set_role(pb::NODE_ROLE_FULL);
  n->set_status(pb::NODE_STATUS_DRAINING);
  n->set_health_score(0.25);
  n->add_labels("l");
  n->add_capabilities("c");
  n->set_runner_slots_total(8);
  n->set_runner_slots_free(3);
  n->set_active_tasks(2);
  n->set_queued_tasks(1);
  n->set_version("v");
  auto* odd = g.add_nodes();
  // The second node has role 7, which has no name, and no status set. The test expects both to
  // read "unknown".
  odd->set_role(static_cast<pb::NodeRole>(7));
  g.set_cluster_health(0.5);
  g.set_total_runner_slots(10);
  g.set_free_runner_slots(4);
  srv->Script(Path("ClusterService", "GetClusterGraph"), ts::Behavior::With(g));
  auto graph = client->GetClusterGraph().Value;
  ASSERT_EQ(graph.Nodes.size(), 2u);
  const auto& cn = graph.Nodes[0];
  EXPECT_EQ(std::tie(cn.ID, cn.Name, cn.Address, cn.Role, cn.Status, cn.Version),
            std::make_tuple("n1", "one", "a:1", "full", "draining", "v"));
  EXPECT_DOUBLE_EQ(cn.HealthScore, 0.25);
  EXPECT_EQ(std::tie(cn.SlotsTotal, cn.SlotsFree, cn.ActiveTasks, cn.QueuedTasks),
            std::make_tuple(8, 3, 2, 1));
  EXPECT_EQ(cn.Labels, V{"l"});
  EXPECT_EQ(cn.Capabilities, V{"c"});
  EXPECT_EQ(std::tie(graph.Nodes[1].Role, graph.Nodes[1].Status),
            std::make_tuple("unknown", "unknown"));
  EXPECT_DOUBLE_EQ(graph.ClusterHealth, 0.5);
  EXPECT_EQ(std::tie(graph.TotalSlots, graph.FreeSlots), std::make_tuple(10, 4));

  answer<pb::HealthMatrix>(Path("ClusterService", "GetHealthMatrix"),
                           std::string("node_id:'n1' metric_names:'cpu' metric_names:'mem' rows{"
                                       "timestamp") +
                               someTime +
                               " values:0.5 values:0.25} rows{values:1 values:2 values:3} "
                               "convolved_score:0.75 convolution_method:'ewma'");
  auto h = client->GetHealthMatrix("n1").Value;
  EXPECT_EQ(std::tie(h.NodeID, h.Method), std::make_tuple("n1", "ewma"));
  EXPECT_DOUBLE_EQ(h.Score, 0.75);
  EXPECT_EQ(h.MetricNames, (V{"cpu", "mem"}));
  ASSERT_EQ(h.Rows.size(), 2u);
  // Row times are shown as a clock time, and a row without one gets an empty string.
  EXPECT_EQ(h.Rows[0].Time, "14:07:09");
  EXPECT_EQ(h.Rows[0].Values, (std::vector<double>{0.5, 0.25}));
  EXPECT_EQ(h.Rows[1].Time, "");
  EXPECT_EQ(h.Rows[1].Values, (std::vector<double>{1, 2, 3}));
}

TEST_F(ConvertTest, Vault) {
  answer<pb::VaultSealStatus>(Path("VaultService", "GetSealStatus"),
                              "sealed:true initialized:true version:'1.2'");
  // The vault's health is read from the seal-status call.
  auto h = vault->Health().Value;
  EXPECT_TRUE(h.Sealed);
  EXPECT_TRUE(h.Initialized);
  EXPECT_EQ(h.Version, "1.2");

  answer<pb::VaultSecretResponse>(Path("VaultService", "ReadSecret"),
                                  "path:'a/b' data{key:'K' value:'v'} data{key:'E' value:''} "
                                  "version:3");
  auto s = vault->ReadSecret("a/b").Value;
  EXPECT_EQ(s.Path, "a/b");
  // A key whose value is empty must still be present in the map.
  EXPECT_EQ(s.Data, (std::map<std::string, std::string>{{"K", "v"}, {"E", ""}}));

  answer<pb::VaultListResponse>(Path("VaultService", "ListSecrets"), "keys:'b' keys:'a'");
  // The keys keep the server's order, b before a; they are not sorted.
  EXPECT_EQ(vault->ListSecrets("").Value, (V{"b", "a"}));
  answer<pb::VaultTokenResponse>(Path("VaultService", "CreateToken"),
                                 "id:'hvs.1' display_name:'x'");
  EXPECT_EQ(vault->CreateToken("x", "p", {}, "1h").Value, "hvs.1");

  answer<pb::VaultAuditResponse>(Path("VaultService", "ListAuditLog"),
                                 "entries{id:'i' token_id:'t' operation:'read' path:'p' "
                                 "success:false error:'denied' at{seconds:2}} entries{}");
  auto a = vault->ListAudit("").Value;
  ASSERT_EQ(a.size(), 2u);
  // Here a time of 2 s is written as a full UTC timestamp ending in Z. An entry with no time gives
  // an empty string.
  EXPECT_EQ(std::tie(a[0].ID, a[0].TokenID, a[0].Operation, a[0].Path, a[0].Error, a[0].At),
            std::make_tuple("i", "t", "read", "p", "denied", "1970-01-01T00:00:02Z"));
  EXPECT_FALSE(a[0].Success);
  EXPECT_EQ(a[1].At, "");
}

TEST_F(ConvertTest, ReplyErrorsInsideSuccessfulReplies) {
  struct Case {
    const char* reply;
    std::string wantErr;
    const char* wantRunner;
  };
  // The error text wins over dispatched: true with an error is still an error, and no runner is
  // returned. false without an error gives a generated message that names the runner. A runner ID
  // comes back only when neither problem occurs.
  const Case sync[] = {
      {"dispatched:true runner_id:'r1'", "", "r1"},
      {"dispatched:false runner_id:'r1' error:'runner offline'", "runner offline", ""},
      {"dispatched:true runner_id:'r1' error:'partial'", "partial", ""},
      {"dispatched:false runner_id:'r1'", "env sync to runner r1 was not dispatched", ""},
  };
  for (const auto& c : sync) {
    answer<pb::EnvSyncResponse>(Path("RunnerService", "TriggerEnvSync"), c.reply);
    auto r = client->TriggerEnvSync("r1", "env/x", "/opt/.env", true);
    EXPECT_EQ(r.Err, c.wantErr) << c.reply;
    EXPECT_EQ(r.Value, c.wantRunner) << c.reply;
  }

  // On failure, the reply's message becomes the error. With no message, the error is "restore
  // failed". The message is returned as the value only on success.
  const Case restore[] = {
      {"success:true message:'restored'", "", "restored"},
      {"success:false message:'archive is corrupt'", "archive is corrupt", ""},
      {"success:false", "restore failed", ""},
  };
  for (const auto& c : restore) {
    answer<pb::RestoreResponse>(Path("AdminService", "RestoreBackup"), c.reply);
    auto r = client->RestoreBackup("data", true, true, true);
    EXPECT_EQ(r.Err, c.wantErr) << c.reply;
    EXPECT_EQ(r.Value, c.wantRunner) << c.reply;
  }
}

}  // namespace
}  // namespace zelmora::apitest
