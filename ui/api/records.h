#pragma once
// Plain view records that the client hands to the screens. Nothing here refers
// to a wire message: screens see only these. Times arrive already formatted as
// UTC text (empty when the server sent none); commit times stay time values.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelmora::ui::api {

// A point in time in UTC. Microseconds reach back to year 1, which nanoseconds
// in 64 bits do not, so the zero time can be the calendar's first instant.
using Time = std::chrono::sys_time<std::chrono::microseconds>;

// 0001-01-01 00:00:00 UTC: the time of a commit that carries no timestamp.
inline constexpr Time ZeroTime =
    std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1};

// ---- Sign-in ----------------------------------------------------------------

struct User {
  std::string ID;
  int64_t NumericID = 0;
  std::string Username;
  std::string Email;
  std::vector<std::string> Roles;
};

struct AuthResult {
  std::string Token;
  api::User User;
};

// ---- Repositories and CI/CD --------------------------------------------------

struct Repo {
  std::string ID;
  std::string Name;
  std::string Description;
  std::string OwnerID;
  bool IsPrivate = false;
  std::string DefaultBranch;
  int64_t SizeKB = 0;
  int64_t Stars = 0;
};

struct TreeEntry {
  std::string Name;
  std::string Type;  // "tree" for a directory, "blob" for a file
  int64_t Size = 0;
  std::string Path;
};

struct FileContent {
  std::string Content;  // raw bytes, exactly as received
  bool Binary = false;
};

struct Commit {
  std::string SHA;
  std::string Message;
  std::string Author;
  std::string Email;
  Time At = ZeroTime;
};

struct PullRequest {
  std::string ID;
  int64_t Number = 0;
  std::string Title;
  std::string Body;
  std::string Status;
  std::string Head;
  std::string Base;
  std::string AuthorID;
};

struct Pipeline {
  std::string ID;
  std::string RepoID;
  std::string RepoName;
  std::string Branch;
  std::string Status;
  std::string Author;  // the server sends none: always empty
  std::string CommitSHA;
  std::string Trigger;
};

struct PipelineJob {
  std::string ID;
  std::string Name;
  std::string Status;
};

struct PipelineDetail {
  std::string ID;
  std::string RepoID;
  std::string RepoName;
  std::string Branch;
  std::string CommitSHA;
  std::string CommitMsg;
  std::string Status;
  std::string Trigger;
  std::vector<PipelineJob> Jobs;
};

// ---- Projects, tasks, notes and problems --------------------------------------

struct Project {
  std::string ID;
  std::string Name;
  std::string Slug;
};

struct ProjectDetail {
  std::string ID;
  std::string Name;
  std::string Description;
  std::string Slug;
  std::vector<std::string> Repos;
  bool IsPublic = false;
  std::string CreatedBy;
  std::string Methodology;
};

struct ProjectMember {
  std::string UserID;
  std::string Username;
  std::string Role;
  std::string RoleDisplay;
};

struct ReleaseInfo {
  std::string ID;
  std::string Version;
  std::string Title;
  std::string Notes;
  std::string Tag;
  std::string Status;
};

struct ReleaseVerification {
  std::string PipelineID;
  std::string Status;
};

struct GitFlowInfo {
  std::string Strategy;  // "GitFlow", "GitHub Flow" or "Trunk-Based"
  std::string ProductionBranch;
  std::string IntegrationBranch;
  std::string FeaturePrefix;
  std::string BugfixPrefix;
  std::string ReleasePrefix;
  std::string HotfixPrefix;
};

struct EnvironmentInfo {
  std::string ID;
  std::string Name;
  std::string Slug;
  int64_t Order = 0;
  std::string LinkedBranch;
  std::vector<std::string> RunnerLabels;
  std::string VaultSecretPath;
  bool AutoDeploy = false;
  std::string CurrentVersion;
  std::string DeployStatus;
};

struct QAGateInfo {
  std::string ID;
  std::string Stage;      // "on_push", "on_pr", "pre_merge", "pre_release", "pre_deploy"
  std::string CheckType;  // "unit_tests", "integration_tests", "lint", ...
  std::string Name;
  bool Required = false;
  bool Blocking = false;
  float Threshold = 0;
};

struct CommitRef {
  std::string SHA;
  std::string Message;
  std::string Author;
};

struct Task {
  std::string ID;
  std::string ProjectID;
  int64_t Number = 0;
  std::string Title;
  std::string Description;
  std::string Status;
  std::string Type;
  std::string AssigneeID;
  std::vector<std::string> Labels;
  std::string Priority;  // "low", "medium", "high" or "critical"
  std::string Branch;
  int64_t PRNumber = 0;
  int64_t StoryPoints = 0;
  std::string AIPrompt;
  std::vector<std::string> Repos;
  std::string QAScriptPath;
  std::string QAType;
  std::string DocsPath;
  std::vector<CommitRef> LinkedCommits;  // never filled by the client
};

struct Note {
  std::string ID;
  std::string Title;
  std::string Body;
  std::vector<std::string> Links;
};

struct Problem {
  std::string ID;
  std::string Title;
  std::string Status;
  std::string RootCause;
};

// ---- Administration -----------------------------------------------------------

struct AdminUser {
  std::string ID;
  int64_t NumericID = 0;
  std::string Username;
  std::string Email;
  std::vector<std::string> Roles;
};

struct UserDetail {
  std::string ID;
  std::string Username;
  std::string Email;
  std::vector<std::string> Roles;
  std::string CreatedAt;  // date form
  std::string LastLogin;  // minute form
};

struct Module {
  std::string Name;
  std::string Description;
  bool Enabled = false;
  bool Configured = false;
  std::string Status;
};

struct AuditEntry {
  std::string ID;
  std::string ActorName;
  std::string Action;
  std::string ResourceType;
  std::string ResourceID;
  std::string ResourceName;
  std::string Details;
  std::string Timestamp;  // second form
};

struct SystemStatus {
  std::string Version;
  int64_t UserCount = 0;
  int64_t RepoCount = 0;
  int64_t PipelineCount = 0;
  bool VaultSealed = false;
  int64_t RunnerCount = 0;
  std::string DBStatus;
};

struct DocEntry {
  std::string Name;
  int64_t Size = 0;
};

// A downloaded backup archive.
struct BackupFile {
  std::string Path;
  int64_t Size = 0;
};

// ---- Keys, runners, organisations, webhooks and feedback ----------------------

struct SSHKey {
  std::string ID;
  std::string Name;
  std::string Fingerprint;
};

struct MTLSKey {
  std::string ID;
  std::string Name;
  std::string Fingerprint;
  std::string Type;
  bool Trusted = false;
};

struct Runner {
  std::string ID;
  std::string Name;
  std::string Status;
};

struct RunnerKey {
  std::string ID;
  std::string RunnerID;
  std::string RunnerName;
  std::string Fingerprint;
  std::string Status;
  std::string CreatedAt;   // minute form
  std::string LastAuthAt;  // minute form; empty unless after 1970-01-01 00:00:00
};

// A one-time token the server issued (runner registration, agent), with its
// expiry exactly as the server wrote it.
struct IssuedToken {
  std::string Token;
  std::string ExpiresAt;
};

struct Org {
  std::string ID;
  std::string Name;
  std::string Slug;
  std::string Description;
  std::string OwnerID;
};

struct Team {
  std::string ID;
  std::string OrgID;
  std::string Name;
  std::string Slug;
  std::string Description;
};

struct OrgMember {
  std::string UserID;
  std::string Username;
  std::string Role;
  std::string Joined;  // date form
};

struct Webhook {
  std::string ID;
  std::string Name;
  std::string URL;
  std::string Type;
  std::vector<std::string> Events;
  bool Active = false;
  std::string ProjectID;
};

struct FeedbackEntry {
  std::string ID;
  std::string ProjectID;
  std::string Source;
  std::string AuthorName;
  std::string Message;
  std::string Type;
  std::string Status;
  std::string TaskID;
  std::string CreatedAt;  // second form
};

// ---- Vault ----------------------------------------------------------------------

struct VaultHealth {
  bool Sealed = false;
  bool Initialized = false;
  std::string Version;
};

struct VaultSecret {
  std::string Path;
  std::map<std::string, std::string> Data;
};

struct VaultAuditEntry {
  std::string ID;
  std::string TokenID;
  std::string Operation;
  std::string Path;
  bool Success = false;
  std::string Error;
  std::string At;  // RFC 3339 form
};

// An access token as the vault screen lists it; no call returns one.
struct VaultToken {
  std::string ID;
  std::string DisplayName;
  std::vector<std::string> Policies;
  std::string ProjectID;
};

// ---- AI, agents, messages and cluster -----------------------------------------

// One turn of the chat history handed to AIChat ("user" or "assistant").
struct ChatMessage {
  std::string Role;
  std::string Content;
};

struct Agent {
  std::string ID;
  std::string Name;
  std::string Type;
  std::string Status;
  std::string OwnerID;
  std::string TeamID;
  std::vector<std::string> Capabilities;
  std::string Description;
  std::string Model;
};

struct AgentKey {
  std::string ID;
  std::string AgentID;
  std::string AgentName;
  std::string Fingerprint;
  std::string Status;
  std::string LastAuthAt;  // minute form; empty unless after 1970-01-01 00:00:00
};

struct Msg {
  std::string ID;
  std::string Channel;
  std::string SenderName;
  std::string SenderType;
  std::string Content;
  std::string CreatedAt;  // clock form
};

struct MsgChannel {
  std::string ID;
  std::string Name;
  std::string Type;
  std::string RefID;
  int64_t MessageCount = 0;
};

struct ClusterNode {
  std::string ID;
  std::string Name;
  std::string Address;
  std::string Role;    // "full", "server", "runner", "storage" or "unknown"
  std::string Status;  // "joining", "healthy", ..., or "unknown"
  double HealthScore = 0;
  std::vector<std::string> Labels;
  std::vector<std::string> Capabilities;
  int64_t SlotsTotal = 0;
  int64_t SlotsFree = 0;
  int64_t ActiveTasks = 0;
  int64_t QueuedTasks = 0;
  std::string Version;
};

struct ClusterGraph {
  std::vector<ClusterNode> Nodes;
  double ClusterHealth = 0;
  int64_t TotalSlots = 0;
  int64_t FreeSlots = 0;
};

struct HealthMetricRow {
  std::string Time;  // clock form
  std::vector<double> Values;
};

struct HealthMatrix {
  std::string NodeID;
  double Score = 0;
  std::string Method;
  std::vector<std::string> MetricNames;
  std::vector<HealthMetricRow> Rows;
};

}  // namespace zelmora::ui::api
