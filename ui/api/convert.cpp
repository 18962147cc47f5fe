/*
 * Turns generated wire messages into the client's view records, one free function per message
 * type, and turns enum numbers and timestamps into display text. Each converter reads fields
 * through the generated getters and fills its record positionally, so the order of values in each
 * brace list must follow the record's field order. Repeated strings go through stringsFrom and
 * repeated messages through listFrom, which also handles nested lists such as pipeline jobs,
 * cluster nodes and health rows. Times become text through timeText or laterTimeText, except
 * commit times, which stay a time value. Every word table has a fallback word, so any unlisted
 * number still yields text.
 */
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// ---- Word tables ----

std::string priorityStr(int64_t priority) {
  // Only 0, 2 and 3 have their own words; 1 and every other number, negatives included, fall to
  // "medium". For example, CreateTaskFull sends priority 1, and taskFromProto reads it back as
  // "medium".
  switch (priority) {
    case 0:
      return "low";
    case 2:
      return "high";
    case 3:
      return "critical";
    default:
      return "medium";
  }
}

// Any stage outside the four listed cases reads as "on_push", so that word is both a real stage
// name and the fallback for unknown values.
std::string qaStageStr(int stage) {
  switch (stage) {
    case pb::ON_PR:
      return "on_pr";
    case pb::PRE_MERGE:
      return "pre_merge";
    case pb::PRE_RELEASE:
      return "pre_release";
    case pb::PRE_DEPLOY:
      return "pre_deploy";
    default:
      return "on_push";
  }
}

// Like qaStageStr, the fallback word is also a real check name: any check type not matched above
// is shown as "unit_tests".
std::string qaCheckStr(int checkType) {
  switch (checkType) {
    case pb::INTEGRATION_TESTS:
      return "integration_tests";
    case pb::LINT:
      return "lint";
    case pb::SECURITY_SCAN:
      return "security_scan";
    case pb::AI_REVIEW:
      return "ai_review";
    case pb::MANUAL_APPROVAL:
      return "manual_approval";
    case pb::COVERAGE:
      return "coverage";
    case pb::CUSTOM:
      return "custom";
    default:
      return "unit_tests";
  }
}

// Returns display labels with capitals and spaces rather than snake_case words; any strategy other
// than the two listed reads as "GitFlow".
std::string branchStrategyStr(int strategy) {
  switch (strategy) {
    case pb::GITHUB_FLOW:
      return "GitHub Flow";
    case pb::TRUNK_BASED:
      return "Trunk-Based";
    default:
      return "GitFlow";
  }
}

// Unlike the QA and branch tables, the fallback here is "unknown" rather than a real role, so an
// unset or unlisted role never passes for one of the four roles.
std::string nodeRoleStr(int role) {
  switch (role) {
    case pb::NODE_ROLE_FULL:
      return "full";
    case pb::NODE_ROLE_SERVER:
      return "server";
    case pb::NODE_ROLE_RUNNER:
      return "runner";
    case pb::NODE_ROLE_STORAGE:
      return "storage";
    default:
      return "unknown";
  }
}

// Six statuses have words; every other value, including an unset one, reads as "unknown".
std::string nodeStatusStr(int status) {
  switch (status) {
    case pb::NODE_STATUS_JOINING:
      return "joining";
    case pb::NODE_STATUS_HEALTHY:
      return "healthy";
    case pb::NODE_STATUS_SUSPECTED:
      return "suspected";
    case pb::NODE_STATUS_DEAD:
      return "dead";
    case pb::NODE_STATUS_LEAVING:
      return "leaving";
    case pb::NODE_STATUS_DRAINING:
      return "draining";
    default:
      return "unknown";
  }
}

// ---- Times ----

std::string timeText(bool present, const google::protobuf::Timestamp& t, TimeForm form) {
  // Callers pass the message's has_...() result as present. When it is false the default Timestamp
  // is never formatted and the text is empty, so an absent time never shows as second zero.
  return present ? FormatUnix(t.seconds(), form) : std::string();
}

std::string laterTimeText(bool present, const google::protobuf::Timestamp& t, TimeForm form) {
  // Also needs seconds > 0. For example, a present time with seconds 0 or -5 gives empty text,
  // while seconds 1 is formatted. Only whole seconds reach FormatUnix; nanos are dropped here and
  // in timeText.
  return present && t.seconds() > 0 ? FormatUnix(t.seconds(), form) : std::string();
}

// ---- Users ----

User userFromProto(const pb::User& u) {
  // Fills id, numeric id, username, email and roles in that order; adminUserFromProto reads the
  // same fields in the same order into a different record type.
  return {u.id(), u.numeric_id(), u.username(), u.email(), stringsFrom(u.roles())};
}

AdminUser adminUserFromProto(const pb::User& u) {
  // Identical field list to userFromProto; only the target record type differs.
  return {u.id(), u.numeric_id(), u.username(), u.email(), stringsFrom(u.roles())};
}

UserDetail userDetailFromProto(const pb::User& u) {
  // Leaves out numeric_id. The creation time is shown as a date and the last login to the minute,
  // and each is empty when its field is unset.
  return {u.id(),
          u.username(),
          u.email(),
          stringsFrom(u.roles()),
          timeText(u.has_created_at(), u.created_at(), TimeForm::Date),
          timeText(u.has_last_login(), u.last_login(), TimeForm::Minute)};
}

// ---- Repositories and CI/CD ----

Repo repoFromProto(const pb::Repo& r) {
  // Copies eight scalar fields with no conversion.
  return {r.id(),         r.name(),           r.description(), r.owner_id(),
          r.is_private(), r.default_branch(), r.size_kb(),     r.stars()};
}

TreeEntry treeEntryFromProto(const pb::TreeEntry& e) {
  return {e.name(), e.type(), e.size(), e.path()};
}

Commit commitFromProto(const pb::Commit& c) {
  // Starts with ZeroTime so that a commit without a timestamp keeps the zero time. This is the
  // only converter here that keeps nanoseconds and produces a time value rather than text.
  Commit out{c.sha(), c.message(), c.author(), c.email(), ZeroTime};
  if (c.has_timestamp()) out.At = TimeFromUnix(c.timestamp().seconds(), c.timestamp().nanos());
  return out;
}

PullRequest prFromProto(const pb::PullRequest& p) {
  // Status stays the server's own value; no word table is applied.
  return {p.id(), p.number(), p.title(), p.body(), p.status(), p.head(), p.base(), p.author_id()};
}

Pipeline pipelineFromProto(const pb::Pipeline& p) {
  // The empty braces value-initialise the sixth Pipeline field, which no field of this message
  // fills.
  return {p.id(),     p.repo_id(), p.repo_name(),  p.branch(),
          p.status(), {},          p.commit_sha(), p.trigger()};
}

PipelineDetail pipelineDetailFromProto(const pb::Pipeline& p) {
  // Unlike pipelineFromProto, this also carries the commit message and the list of jobs.
  return {p.id(),
          p.repo_id(),
          p.repo_name(),
          p.branch(),
          p.commit_sha(),
          p.commit_msg(),
          p.status(),
          p.trigger(),
          listFrom<PipelineJob>(p.jobs(), [](const pb::PipelineJob& j) {
            // Each job keeps only its id, name and status, in the order the server sent them.
            return PipelineJob{j.id(), j.name(), j.status()};
          })};
}

// ---- Projects, tasks, notes and problems ----

Project projectFromProto(const pb::Project& p) {
  // Keeps only id, name and slug for list views.
  return {p.id(), p.name(), p.slug()};
}

ProjectDetail projectDetailFromProto(const pb::Project& p) {
  // An absent configuration reads as an empty one.
  return {p.id(),        p.name(),       p.description(),         p.slug(), stringsFrom(p.repos()),
          p.is_public(), p.created_by(), p.config().methodology()};
}

ProjectMember memberFromProto(const pb::ProjectMember& m) {
  return {m.user_id(), m.username(), m.role(), m.role_display()};
}

ReleaseInfo releaseFromProto(const pb::Release& r) {
  return {r.id(), r.version(), r.title(), r.notes(), r.tag(), r.status()};
}

GitFlowInfo gitFlowFromProto(const pb::GitFlowConfig& g) {
  // The strategy number becomes a display label through branchStrategyStr; the branch names and
  // prefixes are copied unchanged.
  return {branchStrategyStr(g.strategy()),
          g.production_branch(),
          g.integration_branch(),
          g.feature_prefix(),
          g.bugfix_prefix(),
          g.release_prefix(),
          g.hotfix_prefix()};
}

EnvironmentInfo environmentFromProto(const pb::Environment& e) {
  // Runner labels are copied in order; order, auto_deploy and the deploy fields are passed through
  // unchanged.
  return {e.id(),
          e.name(),
          e.slug(),
          e.order(),
          e.linked_branch(),
          stringsFrom(e.runner_labels()),
          e.vault_secret_path(),
          e.auto_deploy(),
          e.current_version(),
          e.deploy_status()};
}

QAGateInfo qaGateFromProto(const pb::QAGate& g) {
  // Stage and check type go through their word tables, so an unknown number shows as that table's
  // fallback word rather than failing.
  return {g.id(),       qaStageStr(g.stage()), qaCheckStr(g.check_type()), g.name(), g.required(),
          g.blocking(), g.threshold()};
}

Task taskFromProto(const pb::Task& t) {
  // Filled field by field rather than with a brace list; any Task field not assigned here keeps
  // its default value.
  Task out;
  out.ID = t.id();
  out.ProjectID = t.project_id();
  out.Number = t.number();
  out.Title = t.title();
  out.Description = t.description();
  out.Status = t.status();
  out.Type = t.type();
  out.AssigneeID = t.assignee_id();
  out.Labels = stringsFrom(t.labels());
  // The only converted field: a wire number becomes a word through priorityStr.
  out.Priority = priorityStr(t.priority());
  out.Branch = t.branch();
  out.PRNumber = t.pr_number();
  out.StoryPoints = t.story_points();
  out.AIPrompt = t.ai_prompt();
  out.Repos = stringsFrom(t.repos());
  out.QAScriptPath = t.qa_script_path();
  out.QAType = t.qa_type();
  out.DocsPath = t.docs_path();
  return out;
}

Note noteFromProto(const pb::Note& n) {
  // Links are copied as a list of strings in their received order.
  return {n.id(), n.title(), n.body(), stringsFrom(n.links())};
}

Problem problemFromProto(const pb::Problem& p) {
  return {p.id(), p.title(), p.status(), p.root_cause()};
}

// ---- Administration ----

Module moduleFromProto(const pb::Module& m) {
  return {m.name(), m.description(), m.enabled(), m.configured(), m.status()};
}

AuditEntry auditEntryFromProto(const pb::AuditEntry& e) {
  // The audit time is kept to the second and is empty when at is unset.
  return {e.id(),          e.actor_name(),
          e.action(),      e.resource_type(),
          e.resource_id(), e.resource_name(),
          e.details(),     timeText(e.has_at(), e.at(), TimeForm::Second)};
}

SystemStatus systemStatusFromProto(const pb::SystemStatus& s) {
  // Copies counts, flags and the database status straight from the message.
  return {s.version(),      s.user_count(),   s.repo_count(), s.pipeline_count(),
          s.vault_sealed(), s.runner_count(), s.db_status()};
}

DocEntry docEntryFromProto(const pb::DocEntry& d) {
  return {d.name(), d.size()};
}

// ---- Keys, runners, organisations, webhooks and feedback ----

SSHKey sshKeyFromProto(const pb::SSHKey& k) {
  // Keeps only id, name and fingerprint.
  return {k.id(), k.name(), k.fingerprint()};
}

MTLSKey mtlsKeyFromProto(const pb::MTLSKey& k) {
  // Adds the key type and the trusted flag to the SSH key fields.
  return {k.id(), k.name(), k.fingerprint(), k.type(), k.trusted()};
}

Runner runnerFromProto(const pb::RunnerInfo& r) {
  return {r.id(), r.name(), r.status()};
}

RunnerKey runnerKeyFromProto(const pb::RunnerKeyInfo& k) {
  // The creation time uses timeText, but the last-auth time uses laterTimeText, so a present zero
  // time also reads empty.
  return {k.id(),
          k.runner_id(),
          k.runner_name(),
          k.fingerprint(),
          k.status(),
          timeText(k.has_created_at(), k.created_at(), TimeForm::Minute),
          laterTimeText(k.has_last_auth_at(), k.last_auth_at(), TimeForm::Minute)};
}

Org orgFromProto(const pb::Organization& o) {
  return {o.id(), o.name(), o.slug(), o.description(), o.owner_id()};
}

Team teamFromProto(const pb::Team& t) {
  return {t.id(), t.org_id(), t.name(), t.slug(), t.description()};
}

OrgMember orgMemberFromProto(const pb::TeamMember& m) {
  // The join time is shown as a date only.
  return {m.user_id(), m.username(), m.role(),
          timeText(m.has_joined_at(), m.joined_at(), TimeForm::Date)};
}

Webhook webhookFromProto(const pb::Webhook& w) {
  return {w.id(), w.name(), w.url(), w.type(), stringsFrom(w.events()), w.active(), w.project_id()};
}

FeedbackEntry feedbackFromProto(const pb::FeedbackEntry& f) {
  // The creation time is kept to the second; the task id is passed through unchanged.
  return {f.id(),
          f.project_id(),
          f.source(),
          f.author_name(),
          f.message(),
          f.type(),
          f.status(),
          f.task_id(),
          timeText(f.has_created_at(), f.created_at(), TimeForm::Second)};
}

// ---- Vault ----

VaultHealth vaultHealthFromProto(const pb::VaultSealStatus& s) {
  // Copies the seal flag, initialised flag and version.
  return {s.sealed(), s.initialized(), s.version()};
}

VaultSecret vaultSecretFromProto(const pb::VaultSecretResponse& s) {
  // The data map is copied entry by entry into the record through an iterator range.
  return {s.path(), {s.data().begin(), s.data().end()}};
}

VaultAuditEntry vaultAuditFromProto(const pb::VaultAuditEntry& e) {
  // The only converter here that uses the RFC3339 form.
  return {e.id(),
          e.token_id(),
          e.operation(),
          e.path(),
          e.success(),
          e.error(),
          timeText(e.has_at(), e.at(), TimeForm::RFC3339)};
}

// ---- AI, agents, messages and cluster ----

Agent agentFromProto(const pb::Agent& a) {
  // Capabilities are copied in order; all other fields are passed through unchanged.
  return {a.id(),
          a.name(),
          a.type(),
          a.status(),
          a.owner_id(),
          a.team_id(),
          stringsFrom(a.capabilities()),
          a.description(),
          a.model()};
}

AgentKey agentKeyFromProto(const pb::AgentKeyInfo& k) {
  // Has no creation time; the last-auth time uses laterTimeText, so a zero time shows as empty.
  return {k.id(),         k.agent_id(),
          k.agent_name(), k.fingerprint(),
          k.status(),     laterTimeText(k.has_last_auth_at(), k.last_auth_at(), TimeForm::Minute)};
}

Msg msgFromProto(const pb::Message& m) {
  // The creation time uses the Clock form and is empty when unset.
  return {m.id(),          m.channel(),
          m.sender_name(), m.sender_type(),
          m.content(),     timeText(m.has_created_at(), m.created_at(), TimeForm::Clock)};
}

MsgChannel channelFromProto(const pb::Channel& c) {
  return {c.id(), c.name(), c.type(), c.ref_id(), c.message_count()};
}

ClusterNode pbNodeToClusterNode(const pb::NodeState& n) {
  // Role and status pass through their word tables, where anything unlisted reads as "unknown";
  // the slot and task counts are copied unchanged.
  return {n.node_id(),
          n.name(),
          n.address(),
          nodeRoleStr(n.role()),
          nodeStatusStr(n.status()),
          n.health_score(),
          stringsFrom(n.labels()),
          stringsFrom(n.capabilities()),
          n.runner_slots_total(),
          n.runner_slots_free(),
          n.active_tasks(),
          n.queued_tasks(),
          n.version()};
}

ClusterGraph clusterGraphFromProto(const pb::ClusterGraph& g) {
  // Each node goes through pbNodeToClusterNode in received order; the health score and slot totals
  // of the whole cluster are copied as sent.
  return {listFrom<ClusterNode>(g.nodes(), pbNodeToClusterNode), g.cluster_health(),
          g.total_runner_slots(), g.free_runner_slots()};
}

HealthMatrix healthMatrixFromProto(const pb::HealthMatrix& m) {
  // Metric names and rows are kept in received order, so row values can be read by position
  // against the names.
  return {m.node_id(), m.convolved_score(), m.convolution_method(), stringsFrom(m.metric_names()),
          listFrom<HealthMetricRow>(m.rows(), [](const pb::MetricRow& r) {
            // A row without a timestamp gets empty text, and its values are copied as they are.
            return HealthMetricRow{timeText(r.has_timestamp(), r.timestamp(), TimeForm::Clock),
                                   {r.values().begin(), r.values().end()}};
          })};
}

}  // namespace zelmora::ui::api
