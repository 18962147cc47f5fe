/*
 * Fills a Store with fixed sample data for the test server: users, repositories, pipelines,
 * projects, notes, runners, keys, administration, optional organisations, vault secrets, agents,
 * messages and a cluster. Small local builders fill the repeated fields of repos, commits, tree
 * entries, tasks and files, and SeedSample calls them. Every time is an offset from one reading of
 * NowSeconds(), so the data always looks recent. Records refer to each other by id or name across
 * the store's maps. A pipeline names a seeded repo and commit, a runner key names its runner, and
 * an environment names a Secrets path.
 */
#include "tests/testserver/sample.h"

namespace zelmora::testserver {

namespace {

// Seconds in a day (24 * 60 * 60), used for offsets such as now - 90 * day.
constexpr int64_t day = 86400;

// Every repo is owned by user-1 and has "main" as its default branch.
pb::Repo repo(const std::string& id, const std::string& name, const std::string& desc, bool priv,
              int64_t sizeKB, int32_t stars) {
  pb::Repo r;
  r.set_id(id);
  r.set_name(name);
  r.set_description(desc);
  r.set_owner_id("user-1");
  r.set_is_private(priv);
  r.set_default_branch("main");
  r.set_size_kb(sizeKB);
  r.set_stars(stars);
  return r;
}

pb::Commit commit(const std::string& sha, const std::string& msg, const std::string& author,
                  int64_t at) {
  pb::Commit c;
  c.set_sha(sha);
  c.set_message(msg);
  c.set_author(author);
  c.set_email(author + "@zelmora.local");
  SetTime(c.mutable_timestamp(), at);
  return c;
}

// Below, "tree" marks a directory and "blob" a file. name is the last part, and path is the full
// path from the repo root that Files and Trees are keyed by.
pb::TreeEntry entry(const std::string& name, const std::string& type, int64_t size,
                    const std::string& path) {
  pb::TreeEntry e;
  e.set_name(name);
  e.set_type(type);
  e.set_size(size);
  e.set_path(path);
  return e;
}

// Type, story points and the "backend" label are the same for every task; the description is built
// from the title.
pb::Task task(const std::string& id, const std::string& project, int32_t number,
              const std::string& title, const std::string& status, int32_t priority) {
  pb::Task t;
  t.set_id(id);
  t.set_project_id(project);
  t.set_number(number);
  t.set_type("feature");
  t.set_status(status);
  t.set_title(title);
  t.set_description("Details of " + title + ".");
  t.set_priority(priority);
  t.set_story_points(3);
  t.add_labels("backend");
  return t;
}

// Files are keyed by TreeKey(repo, path), the same path a "blob" entry carries. Size is the
// content's byte count, so it always matches the content.
void addFile(Store& s, const std::string& repoID, const std::string& path,
             const std::string& content) {
  pb::FileResponse f;
  f.set_path(path);
  f.set_content(content);
  f.set_size(static_cast<int64_t>(content.size()));
  s.Files[TreeKey(repoID, path)] = f;
}

}  // namespace

// Users, Repos, Projects, Tasks and Docs are assigned whole; the other lists and map entries are
// appended to. With orgs false, Orgs, Teams and TeamMembers get nothing.
void SeedSample(Store& s, bool orgs) {
  // Read once so that all relative times agree with each other.
  const int64_t now = NowSeconds();

  // user-1 has the roles admin and developer and user-2 only developer; they are created 90 and 30
  // days ago.
  Account admin{MakeUser("user-1", "admin", {"admin", "developer"}), "admin"};
  admin.User.set_numeric_id(1);
  SetTime(admin.User.mutable_created_at(), now - 90 * day);
  Account dev{MakeUser("user-2", "dev", {"developer"}), "dev"};
  dev.User.set_numeric_id(2);
  SetTime(dev.User.mutable_created_at(), now - 30 * day);
  s.Users = {admin, dev};

  // Repositories with a little history and a file tree.
  s.Repos = {repo("repo-1", "zelmora-server", "The platform server", false, 18432, 42),
             repo("repo-2", "zelmora-ui", "Desktop client", false, 5120, 17),
             repo("repo-3", "infra", "Deployment scripts", true, 256, 2)};
  // Every repo gets main and develop. repo-1 also gets the branch that pr-1 below uses as its
  // head.
  for (const auto& r : s.Repos) s.Branches[r.id()] = {"main", "develop"};
  s.Branches["repo-1"].push_back("feature/cluster-view");
  // Newest first: one hour, one day and 60 days ago.
  s.Commits["repo-1"] = {
      commit("a1b2c3d4e5f6a7b8c9d0", "Add cluster health matrix", "admin", now - 3600),
      commit("b2c3d4e5f6a7b8c9d0e1", "Fix runner reconnect", "dev", now - day),
      commit("c3d4e5f6a7b8c9d0e1f2", "Initial commit", "admin", now - 60 * day)};
  s.Commits["repo-2"] = {commit("d4e5f6a7b8c9d0e1f2a3", "Kanban drag and drop", "dev", now - 7200)};
  // The root tree is keyed by the empty path. Each subdirectory is keyed by the path of its "tree"
  // entry, so a client can walk down from the root by those paths.
  s.Trees[TreeKey("repo-1", "")] = {
      entry("cmd", "tree", 0, "cmd"), entry("docs", "tree", 0, "docs"),
      entry("README.md", "blob", 64, "README.md"), entry("go.mod", "blob", 32, "go.mod")};
  s.Trees[TreeKey("repo-1", "cmd")] = {entry("main.go", "blob", 120, "cmd/main.go")};
  s.Trees[TreeKey("repo-1", "docs")] = {entry("index.md", "blob", 80, "docs/index.md")};
  addFile(s, "repo-1", "README.md", "# zelmora-server\n\nThe platform server.\n");
  addFile(s, "repo-1", "go.mod", "module zelmora/server\n\ngo 1.22\n");
  addFile(s, "repo-1", "cmd/main.go", "package main\n\nfunc main() {\n\tserve()\n}\n");
  addFile(s, "repo-1", "docs/index.md", "# Documentation\n\nSee the **user guide**.\n");
  // repo-3 gets branches but no commits, tree or files.
  s.Trees[TreeKey("repo-2", "")] = {entry("README.md", "blob", 20, "README.md")};
  addFile(s, "repo-2", "README.md", "# zelmora-ui\n");

  // user-2's open pull request from feature/cluster-view into main on repo-1.
  pb::PullRequest pr;
  pr.set_id("pr-1");
  pr.set_number(7);
  pr.set_title("Cluster view");
  pr.set_body("Adds the cluster screen.");
  pr.set_status("open");
  pr.set_head("feature/cluster-view");
  pr.set_base("main");
  pr.set_author_id("user-2");
  s.PRs["repo-1"].push_back(pr);

  // Pipelines with jobs and their logs.
  const char* statuses[] = {"success", "failed", "running"};
  // i picks each pipeline's status in turn: success, failed, running. pl-3 (i == 2) is on repo-2
  // with its only commit, and the others are on repo-1's newest commit. Creation times are 30, 20
  // and 10 minutes ago.
  for (int i = 0; i < 3; ++i) {
    pb::Pipeline p;
    p.set_id("pl-" + std::to_string(i + 1));
    p.set_repo_id(i == 2 ? "repo-2" : "repo-1");
    p.set_repo_name(i == 2 ? "zelmora-ui" : "zelmora-server");
    p.set_branch("main");
    p.set_commit_sha(i == 2 ? "d4e5f6a7b8c9d0e1f2a3" : "a1b2c3d4e5f6a7b8c9d0");
    p.set_commit_msg(i == 2 ? "Kanban drag and drop" : "Add cluster health matrix");
    p.set_status(statuses[i]);
    p.set_trigger(i == 1 ? "manual" : "push");
    SetTime(p.mutable_created_at(), now - (3 - i) * 600);
    // Job ids join the pipeline id and job name, for example "pl-2-deploy", and JobLogs holds
    // three log lines under each job id.
    for (const char* name : {"build", "test", "deploy"}) {
      auto* j = p.add_jobs();
      j->set_id(p.id() + "-" + name);
      j->set_name(name);
      std::string st = statuses[i];
      // The failed pipeline's deploy is skipped. In the running one only build runs and test and
      // deploy are pending, so pl-3-test is "pending".
      if (i == 1 && std::string(name) == "deploy") st = "skipped";
      if (i == 2 && std::string(name) != "build") st = "pending";
      j->set_status(st);
      s.JobLogs[j->id()] = {std::string("$ make ") + name + "\n", "compiling 42 files\n",
                            std::string(name) + " finished: " + st + "\n"};
    }
    // Inserting at the front leaves the order pl-3, pl-2, pl-1, newest first.
    s.Pipelines.insert(s.Pipelines.begin(), p);
  }

  // Projects with tasks, members, releases and their configuration.
  pb::Project p1;
  p1.set_id("proj-1");
  p1.set_name("Platform");
  p1.set_description("The self-hosted developer platform");
  p1.set_slug("platform");
  p1.add_repos("repo-1");
  p1.add_repos("repo-2");
  p1.set_created_by("user-1");
  // Only proj-1 has repos and a methodology; proj-2 is public and has neither.
  p1.mutable_config()->set_methodology("scrum");
  pb::Project p2;
  p2.set_id("proj-2");
  p2.set_name("Website");
  p2.set_description("Public web site");
  p2.set_slug("website");
  p2.set_is_public(true);
  p2.set_created_by("user-2");
  s.Projects = {p1, p2};
  // Task numbers count within each project, so proj-2's first task is number 1 again. Priorities
  // run from 0 to 3.
  s.Tasks = {task("task-1", "proj-1", 1, "Cluster screen", "in_progress", 2),
             task("task-2", "proj-1", 2, "Runner keys", "todo", 1),
             task("task-3", "proj-1", 3, "Backup download", "done", 3),
             task("task-4", "proj-1", 4, "Release notes", "backlog", 0),
             task("task-5", "proj-2", 1, "Landing page", "review", 1)};
  // One member object is filled, pushed, then changed and pushed again. push_back copies it, so
  // the two entries stay distinct.
  pb::ProjectMember m;
  m.set_user_id("user-1");
  m.set_username("admin");
  m.set_role("owner");
  m.set_role_display("Owner");
  s.Members["proj-1"].push_back(m);
  m.set_user_id("user-2");
  m.set_username("dev");
  m.set_role("developer");
  m.set_role_display("Developer");
  s.Members["proj-1"].push_back(m);
  // Its version and tag equal env-1's current_version below.
  pb::Release rel;
  rel.set_id("rel-1");
  rel.set_project_id("proj-1");
  rel.set_version("v1.0.0");
  rel.set_title("First release");
  rel.set_notes("- Repositories\n- Pipelines\n");
  rel.set_tag("v1.0.0");
  rel.set_branch("main");
  rel.set_status("published");
  s.Releases["proj-1"].push_back(rel);
  // The production and integration branches name the main and develop branches every repo was
  // given.
  pb::GitFlowConfig g;
  g.set_project_id("proj-1");
  g.set_strategy(pb::GITFLOW);
  g.set_production_branch("main");
  g.set_integration_branch("develop");
  g.set_feature_prefix("feature/");
  g.set_bugfix_prefix("bugfix/");
  g.set_release_prefix("release/");
  g.set_hotfix_prefix("hotfix/");
  s.GitFlow["proj-1"] = g;
  // vault_secret_path is a key seeded in Secrets below, so the environment's secrets can be looked
  // up.
  pb::Environment env;
  env.set_id("env-1");
  env.set_name("Production");
  env.set_slug("production");
  env.set_order(1);
  env.set_linked_branch("main");
  env.add_runner_labels("prod");
  env.set_vault_secret_path("env/zelmora/production");
  env.set_current_version("v1.0.0");
  env.set_deploy_status("deployed");
  s.Environments["proj-1"].push_back(env);
  // A required coverage check on pull requests with a threshold of 80.
  pb::QAGate gate;
  gate.set_id("qa-1");
  gate.set_stage(pb::ON_PR);
  gate.set_check_type(pb::COVERAGE);
  gate.set_name("Coverage");
  gate.set_required(true);
  gate.set_threshold(80);
  s.QAGates["proj-1"].push_back(gate);

  // note-1 links to note-2. The same object is reused, so its links are cleared before note-2 is
  // pushed, or note-2 would link to itself.
  pb::Note note;
  note.set_id("note-1");
  note.set_title("Runbook");
  note.set_body("# Runbook\n\nRestart the runner with `systemctl restart zelmora-runner`.\n");
  note.add_links("note-2");
  s.Notes.push_back(note);
  note.set_id("note-2");
  note.set_title("Architecture");
  note.set_body("One server, many runners.\n");
  note.clear_links();
  s.Notes.push_back(note);
  pb::Problem prob;
  prob.set_id("prob-1");
  prob.set_title("Runner disconnects under load");
  prob.set_status("investigating");
  prob.set_root_cause("");
  s.Problems.push_back(prob);

  // Runners and keys.
  const char* runnerStatus[] = {"idle", "busy"};
  // runner-1 "alpha" is idle and runner-2 "beta" busy. Each key rk-N copies its runner's id and
  // name, and only rk-1 gets a last_auth_at, two minutes ago.
  for (int i = 0; i < 2; ++i) {
    pb::RunnerInfo r;
    r.set_id("runner-" + std::to_string(i + 1));
    r.set_name("runner-" + std::string(i ? "beta" : "alpha"));
    r.set_status(runnerStatus[i]);
    s.Runners.push_back(r);
    pb::RunnerKeyInfo k;
    k.set_id("rk-" + std::to_string(i + 1));
    k.set_runner_id(r.id());
    k.set_runner_name(r.name());
    k.set_fingerprint("SHA256:runner" + std::to_string(i + 1));
    k.set_status("active");
    SetTime(k.mutable_created_at(), now - 10 * day);
    if (i == 0) SetTime(k.mutable_last_auth_at(), now - 120);
    s.RunnerKeys.push_back(k);
  }
  pb::SSHKey ssh;
  ssh.set_id("ssh-1");
  ssh.set_name("laptop");
  ssh.set_fingerprint("SHA256:laptopkey");
  s.SSHKeys.push_back(ssh);
  // Named after runner-alpha and marked trusted with type "runner".
  pb::MTLSKey mtls;
  mtls.set_id("mtls-1");
  mtls.set_name("runner-alpha");
  mtls.set_fingerprint("SHA256:mtlsalpha");
  mtls.set_type("runner");
  mtls.set_trusted(true);
  s.MTLSKeys.push_back(mtls);

  // Administration.
  for (const auto& [name, desc, on] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"registry", "Container registry", true},
           {"ai", "AI assistant", true},
           {"mail", "Outgoing mail", false}}) {
    // enabled and configured follow the same flag, so mail is the only module that is stopped and
    // unconfigured.
    pb::Module mod;
    mod.set_name(name);
    mod.set_description(desc);
    mod.set_enabled(on);
    mod.set_configured(on);
    mod.set_status(on ? "running" : "stopped");
    s.Modules.push_back(mod);
  }
  // Entries are 5, 10 and 15 minutes old, one each of repo.create, pipeline.trigger and
  // user.login. Each names a resource seeded above: repo-1, pl-1 and user-1.
  for (int i = 0; i < 3; ++i) {
    pb::AuditEntry e;
    e.set_id("audit-" + std::to_string(i + 1));
    e.set_actor_id("user-1");
    e.set_actor_name("admin");
    e.set_action(i == 0 ? "repo.create" : i == 1 ? "pipeline.trigger" : "user.login");
    e.set_resource_type(i == 0 ? "repo" : i == 1 ? "pipeline" : "user");
    e.set_resource_id(i == 0 ? "repo-1" : i == 1 ? "pl-1" : "user-1");
    e.set_resource_name(i == 0 ? "zelmora-server" : i == 1 ? "pl-1" : "admin");
    e.set_details("via ui");
    SetTime(e.mutable_at(), now - (i + 1) * 300);
    s.Audit.push_back(e);
  }
  // Docs maps a file name to its markdown text.
  s.Docs = {{"getting-started.md",
             "# Getting started\n\n1. Sign in\n2. Create a repository\n\n```\ngit push\n```\n"},
            {"runners.md", "# Runners\n\nRegister a runner with a **one-time token**.\n"}};
  // The length argument 4 keeps the trailing zero byte, which a plain C string would end at; the
  // archive is 4 + 4096 = 4100 bytes.
  s.BackupArchive = std::string("\x1f\x8b\x08\x00", 4) + std::string(4096, 'z');
  s.BackupChunkSize = 1024;

  // Organisations only on request: without one the client runs its onboarding.
  if (orgs) {
    // Acme, owned by user-1, has one team, Core, where admin is owner and joined 20 days ago.
    pb::Organization o;
    o.set_id("org-1");
    o.set_name("Acme");
    o.set_slug("acme");
    o.set_description("Acme Corp");
    o.set_owner_id("user-1");
    s.Orgs.push_back(o);
    pb::Team t;
    t.set_id("team-1");
    t.set_org_id("org-1");
    t.set_name("Core");
    t.set_slug("core");
    s.Teams.push_back(t);
    pb::TeamMember tm;
    tm.set_id("tm-1");
    tm.set_team_id("team-1");
    tm.set_user_id("user-1");
    tm.set_username("admin");
    tm.set_role("owner");
    SetTime(tm.mutable_joined_at(), now - 20 * day);
    s.TeamMembers["team-1"].push_back(tm);
  }

  // An active webhook on proj-1 that fires on push.
  pb::Webhook wh;
  wh.set_id("wh-1");
  wh.set_project_id("proj-1");
  wh.set_name("chat");
  wh.set_url("https://chat.example/hook");
  wh.set_type("slack");
  wh.add_events("push");
  wh.set_active(true);
  s.Webhooks.push_back(wh);
  pb::FeedbackEntry fb;
  fb.set_id("fb-1");
  fb.set_project_id("proj-1");
  fb.set_source("ui");
  fb.set_author_name("dev");
  fb.set_message("The board is great");
  fb.set_type("general");
  fb.set_status("new");
  SetTime(fb.mutable_created_at(), now - 5000);
  s.Feedback.push_back(fb);

  // Vault.
  s.Secrets["env/zelmora/production"] = {{"DATABASE_URL", "postgres://db/zelmora"},
                                         {"LOG_LEVEL", "info"}};
  s.Secrets["ci/deploy-key"] = {{"key", "ssh-ed25519 AAAA"}};

  // Agents and messages.
  pb::Agent agent;
  agent.set_id("agent-1");
  agent.set_name("reviewer");
  agent.set_type("code_review");
  agent.set_status("online");
  agent.set_owner_id("user-1");
  agent.add_capabilities("review");
  agent.set_description("Reviews pull requests");
  agent.set_model("test-model");
  s.Agents.push_back(agent);
  pb::AgentKeyInfo ak;
  ak.set_id("ak-1");
  ak.set_agent_id("agent-1");
  ak.set_agent_name("reviewer");
  ak.set_fingerprint("SHA256:agentkey");
  ak.set_status("active");
  s.AgentKeys.push_back(ak);
  // message_count matches the two messages seeded next.
  pb::Channel ch;
  ch.set_id("chan-1");
  ch.set_name("general");
  ch.set_type("team");
  ch.set_member_count(2);
  ch.set_message_count(2);
  s.Channels.push_back(ch);
  // msg-1 from admin two minutes ago, msg-2 from the reviewer agent one minute ago.
  for (int i = 0; i < 2; ++i) {
    pb::Message msg;
    msg.set_id("msg-" + std::to_string(i + 1));
    msg.set_channel("chan-1");
    msg.set_sender_name(i ? "reviewer" : "admin");
    msg.set_sender_type(i ? "agent" : "user");
    msg.set_content(i ? "Looks good to me." : "Please review PR 7.");
    SetTime(msg.mutable_created_at(), now - (2 - i) * 60);
    s.Messages.push_back(msg);
  }

  // Cluster.
  const std::vector<std::tuple<std::string, pb::NodeRole, pb::NodeStatus>> nodes = {
      {"node-1", pb::NODE_ROLE_FULL, pb::NODE_STATUS_HEALTHY},
      {"node-2", pb::NODE_ROLE_RUNNER, pb::NODE_STATUS_HEALTHY},
      {"node-3", pb::NODE_ROLE_STORAGE, pb::NODE_STATUS_SUSPECTED}};
  for (const auto& [id, role, status] : nodes) {
    auto* n = s.Cluster.add_nodes();
    n->set_node_id(id);
    n->set_name(id);
    n->set_address("10.0.0." + id.substr(5) + ":9000");
    n->set_role(role);
    n->set_status(status);
    n->set_health_score(status == pb::NODE_STATUS_HEALTHY ? 0.95 : 0.4);
    n->set_runner_slots_total(4);
    n->set_runner_slots_free(2);
    n->set_active_tasks(2);
    n->set_version("v7.13.0");
    pb::HealthMatrix hm;
    hm.set_node_id(id);
    hm.add_metric_names("cpu");
    hm.add_metric_names("mem");
    // Five rows 25, 20, 15, 10 and 5 seconds old. Each row holds a cpu value that rises from 0.2
    // to 0.6 and a mem value of 0.5.
    for (int i = 0; i < 5; ++i) {
      auto* row = hm.add_rows();
      SetTime(row->mutable_timestamp(), now - (5 - i) * 5);
      row->add_values(0.2 + 0.1 * i);
      row->add_values(0.5);
    }
    // The convolved score is simply the node's health score.
    hm.set_convolved_score(n->health_score());
    hm.set_convolution_method("ewma");
    s.Health[id] = hm;
  }
  // Set directly rather than computed from the nodes. The slot totals equal three nodes with 4
  // slots each (12) and 2 free each (6).
  s.Cluster.set_cluster_health(0.77);
  s.Cluster.set_total_runner_slots(12);
  s.Cluster.set_free_runner_slots(6);
}

}  // namespace zelmora::testserver
