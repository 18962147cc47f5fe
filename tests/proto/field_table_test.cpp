// Representative fields of every area of the wire schema, checked against the
// registered descriptors: number, wire type, label, referenced type, JSON name
// and oneof. Rows favour what is easy to get wrong: gaps in the numbering,
// multi-word and digit-bearing names, times carried as text, keywords as names.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "proto/gen/zelmora.pb.h"

namespace zelmora::proto {
namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// One row of expected descriptor facts for a single field; each row becomes its own test case
// through the parameterised suite below.
struct FieldCase {
  const char* message;
  // The field's snake_case name as declared in the schema, looked up exactly with FindFieldByName.
  const char* field;
  int number;
  // The declared field type rather than the wire type, so string and bytes rows differ even though
  // both are length-delimited on the wire.
  FieldDescriptor::Type type;
  // Map fields count as repeated here, which is why the rows for BuildJob.env and the other map
  // entries set this to true.
  bool repeated;
  const char* typeName;  // full name of the message or enumeration, "" for scalars
  const char* jsonName;
  const char* oneof;  // "" outside a oneof
};

// clang-format off
const FieldCase kFields[] = {
    // accounts, devices and runners
    {"CreateDeviceTokenRequest", "ttl_seconds", 2, FieldDescriptor::TYPE_INT64, false, "", "ttlSeconds", ""},
    {"AuthResponse", "user", 4, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.User", "user", ""},
    {"User", "roles", 4, FieldDescriptor::TYPE_STRING, true, "", "roles", ""},
    {"User", "last_login", 6, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "lastLogin", ""},
    {"User", "numeric_id", 7, FieldDescriptor::TYPE_INT32, false, "", "numericId", ""},
    {"RunnerSignal", "log_chunk", 5, FieldDescriptor::TYPE_BYTES, false, "", "logChunk", "payload"},
    {"RunnerSignal", "health", 8, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.HealthInfo", "health", "payload"},
    {"ServerInstruction", "env_sync", 5, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.EnvSync", "envSync", "action"},
    {"BuildJob", "env", 5, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.BuildJob.EnvEntry", "env", ""},
    {"HealthInfo", "cpu_usage", 1, FieldDescriptor::TYPE_FLOAT, false, "", "cpuUsage", ""},
    {"RunnerKeyInfo", "last_auth_at", 7, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "lastAuthAt", ""},
    {"DeviceKeyInfo", "last_auth_at", 8, FieldDescriptor::TYPE_STRING, false, "", "lastAuthAt", ""},
    // code hosting and CI/CD
    {"Repo", "size_kb", 9, FieldDescriptor::TYPE_INT64, false, "", "sizeKb", ""},
    {"Repo", "namespace", 14, FieldDescriptor::TYPE_STRING, false, "", "namespace", ""},
    {"MergePRRequest", "method", 3, FieldDescriptor::TYPE_STRING, false, "", "method", ""},
    {"FileResponse", "content", 2, FieldDescriptor::TYPE_BYTES, false, "", "content", ""},
    {"Pipeline", "jobs", 9, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.PipelineJob", "jobs", ""},
    {"LogChunk", "content", 3, FieldDescriptor::TYPE_STRING, false, "", "content", ""},
    {"JobLogsResponse", "terminal", 4, FieldDescriptor::TYPE_BOOL, false, "", "terminal", ""},
    // projects
    {"GitFlowConfig", "strategy", 3, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.BranchStrategy", "strategy", ""},
    {"MergeRule", "method", 2, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.MergeMethod", "method", ""},
    {"QAGate", "check_type", 4, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.QACheckType", "checkType", ""},
    {"QAGate", "threshold", 9, FieldDescriptor::TYPE_FLOAT, false, "", "threshold", ""},
    {"Project", "config", 12, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.ProjectConfig", "config", ""},
    {"ProjectEvent", "at", 8, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "at", ""},
    {"ProjectConfig", "qa_gates", 4, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.QAGate", "qaGates", ""},
    // tasks and AI
    {"Task", "linked_commits", 28, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.TaskCommitRef", "linkedCommits", ""},
    {"Task", "assignee_id", 15, FieldDescriptor::TYPE_STRING, false, "", "assigneeId", ""},
    {"Task", "assignee_type", 33, FieldDescriptor::TYPE_STRING, false, "", "assigneeType", ""},
    {"TaskAIContext", "blockers", 12, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.BlockingTask", "blockers", ""},
    {"TaskAIContext", "last_pipeline", 11, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.PipelineStatus", "lastPipeline", ""},
    {"AIChatChunk", "done", 2, FieldDescriptor::TYPE_BOOL, false, "", "done", ""},
    // administration, registry, audit and policy
    {"Dashboard", "cpu_pct", 7, FieldDescriptor::TYPE_DOUBLE, false, "", "cpuPct", ""},
    {"Dashboard", "last_pipeline_ago", 22, FieldDescriptor::TYPE_STRING, false, "", "lastPipelineAgo", ""},
    {"Dashboard", "repos", 41, FieldDescriptor::TYPE_INT32, false, "", "repos", ""},
    {"ResourceSnapshot", "grpc_p95_ms", 9, FieldDescriptor::TYPE_DOUBLE, false, "", "grpcP95Ms", ""},
    {"SystemStatus", "vault_sealed", 6, FieldDescriptor::TYPE_BOOL, false, "", "vaultSealed", ""},
    {"BackupChunk", "data", 1, FieldDescriptor::TYPE_BYTES, false, "", "data", ""},
    {"AuditLogList", "total", 2, FieldDescriptor::TYPE_INT32, false, "", "total", ""},
    {"RetentionPolicy", "max_bytes", 2, FieldDescriptor::TYPE_INT64, false, "", "maxBytes", ""},
    {"ApprovalTicket", "decided_at", 13, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "decidedAt", ""},
    // webhooks, feedback, modules and organisations
    {"TeamQuota", "max_storage_mb", 5, FieldDescriptor::TYPE_INT64, false, "", "maxStorageMb", ""},
    {"TeamQuota", "used_repos", 10, FieldDescriptor::TYPE_INT32, false, "", "usedRepos", ""},
    {"Team", "quota", 9, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.TeamQuota", "quota", ""},
    {"Webhook", "events", 6, FieldDescriptor::TYPE_STRING, true, "", "events", ""},
    {"ModuleConfig", "config", 2, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.ModuleConfig.ConfigEntry", "config", ""},
    {"Invite", "expires_at", 9, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "expiresAt", ""},
    // vault, agents and chat messages
    {"ClientEvent", "heartbeat", 4, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.Heartbeat", "heartbeat", "event"},
    {"Message", "metadata", 9, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.Message.MetadataEntry", "metadata", ""},
    {"MessageList", "has_more", 2, FieldDescriptor::TYPE_BOOL, false, "", "hasMore", ""},
    {"VaultSecretResponse", "data", 2, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.VaultSecretResponse.DataEntry", "data", ""},
    {"AgentKeyInfo", "last_auth_at", 7, FieldDescriptor::TYPE_MESSAGE, false, "google.protobuf.Timestamp", "lastAuthAt", ""},
    {"Agent", "quota", 8, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.AgentQuota", "quota", ""},
    // cluster, agent memory, notes, search and problems
    {"NodeState", "status", 11, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.NodeStatus", "status", ""},
    {"NodeState", "resources", 14, FieldDescriptor::TYPE_MESSAGE, false, "zelmora.v1.ResourceSnapshot", "resources", ""},
    {"NodeState", "modules", 25, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.NodeModule", "modules", ""},
    {"NodeState", "version", 40, FieldDescriptor::TYPE_STRING, false, "", "version", ""},
    {"NodeState", "metadata", 42, FieldDescriptor::TYPE_MESSAGE, true, "zelmora.v1.NodeState.MetadataEntry", "metadata", ""},
    {"MetricRow", "values", 2, FieldDescriptor::TYPE_DOUBLE, true, "", "values", ""},
    {"VectorQuery", "vector", 2, FieldDescriptor::TYPE_FLOAT, true, "", "vector", ""},
    {"GossipEnvelope", "type", 2, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.GossipType", "type", ""},
    {"ScaleAction", "direction", 1, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.ScaleDirection", "direction", ""},
    {"ScheduleTaskRequest", "strategy", 6, FieldDescriptor::TYPE_ENUM, false, "zelmora.v1.ScheduleStrategy", "strategy", ""},
    {"Note", "links", 6, FieldDescriptor::TYPE_STRING, true, "", "links", ""},
    {"ProblemTaskIDs", "task_ids", 1, FieldDescriptor::TYPE_STRING, true, "", "taskIds", ""},
};
// clang-format on

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.message << "." << c.field;
}

// Stateless fixture; each instance just reads its FieldCase through GetParam.
class FieldTable : public testing::TestWithParam<FieldCase> {};

// Looks up the message by full name in the generated pool and compares each column of the row
// against the field's descriptor.
TEST_P(FieldTable, MatchesDescriptor) {
  const FieldCase& c = GetParam();
  (void)v1::Empty::descriptor();
  // Every row names a message in the zelmora.v1 package, so the package prefix is added here and
  // not repeated in the table.
  const auto* msg = DescriptorPool::generated_pool()->FindMessageTypeByName(
      std::string("zelmora.v1.") + c.message);
  // ASSERT stops the case here, because dereferencing a null descriptor below would crash instead
  // of reporting a failure.
  ASSERT_NE(msg, nullptr);
  const FieldDescriptor* f = msg->FindFieldByName(c.field);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->number(), c.number);
  // Streaming the actual type name makes a mismatch readable, since the enum values alone print as
  // bare numbers.
  EXPECT_EQ(f->type(), c.type) << f->type_name();
  EXPECT_EQ(f->is_repeated(), c.repeated);
  // Stays empty for scalars, matching the "" that the table uses for them.
  std::string typeName;
  // For map fields, message_type is the generated entry type, e.g. zelmora.v1.BuildJob.EnvEntry.
  if (f->message_type() != nullptr) typeName = f->message_type()->full_name();
  if (f->enum_type() != nullptr) typeName = f->enum_type()->full_name();
  EXPECT_EQ(typeName, c.typeName);
  EXPECT_EQ(f->json_name(), c.jsonName);
  // real_containing_oneof skips synthetic oneofs, so only declared oneofs are compared and fields
  // outside them compare as "".
  EXPECT_EQ(f->real_containing_oneof() ? f->real_containing_oneof()->name() : "", c.oneof);
  // Checks the number in the reverse direction too, so no other field of the message can share
  // this number.
  EXPECT_EQ(msg->FindFieldByNumber(c.number), f);
}

// Case names join message and field, e.g. DeviceKeyInfo_last_auth_at, so rows that share a field
// name in different messages still get distinct names; each message and field pair must appear
// only once.
INSTANTIATE_TEST_SUITE_P(Schema, FieldTable, testing::ValuesIn(kFields),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                           return std::string(info.param.message) + "_" + info.param.field;
                         });

// Declaration order differs from numbering in Task: field(i) indexes declarations, so index 14
// holds number 28 between numbers 14 and 15.
TEST(FieldTable, TaskDeclaresLinkedCommitsFifteenth) {
  const auto* task = v1::Task::descriptor();
  EXPECT_EQ(task->field(13)->name(), "pr_number");
  EXPECT_EQ(task->field(14)->name(), "linked_commits");
  EXPECT_EQ(task->field(15)->name(), "assignee_id");
}

}  // namespace
}  // namespace zelmora::proto
