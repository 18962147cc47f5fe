// The shape of the compiled wire schema as the runtime sees it: the file, the
// counts, the declaration order, the enumerations, oneofs, maps and numbering.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "proto/gen/zelmora.pb.h"

namespace zelmora::proto {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// Returns null when the file is not registered, which FileHeaderAndCounts asserts against.
const FileDescriptor* schemaFile() {
  // Touching a generated class makes sure the file is registered.
  (void)v1::Empty::descriptor();
  return DescriptorPool::generated_pool()->FindFileByName("zelmora.proto");
}

// Visits only top-level messages, so the key and value fields inside map entry types are not
// passed to fn.
template <class Fn>
void forEachField(Fn fn) {
  const FileDescriptor* file = schemaFile();
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* msg = file->message_type(m);
    for (int f = 0; f < msg->field_count(); ++f) fn(msg, msg->field(f));
  }
}

// Written independently of the runtime's own conversion on purpose.
std::string lowerCamel(const std::string& snake) {
  // Drops each underscore and uppercases the character after it, e.g. grpc_p95_ms becomes
  // grpcP95Ms; a digit after an underscore stays unchanged.
  std::string out;
  bool upper = false;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

// Pins the file header and the totals of services, methods, messages and fields, and requires that
// every nested type is a map entry.
TEST(SchemaShape, FileHeaderAndCounts) {
  const FileDescriptor* file = schemaFile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->package(), "zelmora.v1");
  EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);
  ASSERT_EQ(file->dependency_count(), 1);
  EXPECT_EQ(file->dependency(0)->name(), "google/protobuf/timestamp.proto");
  EXPECT_EQ(file->enum_type_count(), 10);
  EXPECT_EQ(file->message_type_count(), 345);
  EXPECT_EQ(file->service_count(), 23);
  EXPECT_EQ(file->extension_count(), 0);

  int methods = 0, fields = 0, nested = 0;
  for (int s = 0; s < file->service_count(); ++s) methods += file->service(s)->method_count();
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* msg = file->message_type(m);
    fields += msg->field_count();
    EXPECT_EQ(msg->enum_type_count(), 0) << msg->name();
    EXPECT_EQ(msg->extension_range_count(), 0) << msg->name();
    EXPECT_EQ(msg->reserved_range_count(), 0) << msg->name();
    EXPECT_EQ(msg->reserved_name_count(), 0) << msg->name();
    // An empty serialized options message means the message sets no options at all.
    EXPECT_EQ(msg->options().ByteSizeLong(), 0u) << msg->name();
    for (int n = 0; n < msg->nested_type_count(); ++n) {
      EXPECT_TRUE(msg->nested_type(n)->options().map_entry()) << msg->nested_type(n)->full_name();
      ++nested;
    }
  }
  // The twelve streaming methods listed in StreamingCalls plus the 223 unary ones make up these
  // 235.
  EXPECT_EQ(methods, 235);
  EXPECT_EQ(fields, 1382);
  EXPECT_EQ(nested, 9);  // 354 message types in all, with the map entries
}

// Sorts every top-level field into one kind; repeated non-map fields are counted again under
// "repeated <kind>".
TEST(SchemaShape, FieldKindsAddUp) {
  std::map<std::string, int> kinds;
  int repeated = 0;
  forEachField([&](const Descriptor* msg, const FieldDescriptor* f) {
    EXPECT_EQ(f->options().ByteSizeLong(), 0u) << f->full_name();
    std::string kind;
    // Maps are checked first because a map field is also a repeated message field and would
    // otherwise land under "repeated message".
    if (f->is_map()) {
      kind = "map";
    } else if (f->type() == FieldDescriptor::TYPE_ENUM) {
      kind = "enum";
    } else if (f->type() == FieldDescriptor::TYPE_MESSAGE) {
      kind =
          f->message_type()->full_name() == "google.protobuf.Timestamp" ? "timestamp" : "message";
    } else {
      // Scalars use the descriptor's lowercase type name, such as "string" or "int32".
      kind = f->type_name();
    }
    ++kinds[kind];
    if (f->is_repeated() && !f->is_map()) {
      ++repeated;
      ++kinds["repeated " + kind];
    }
  });
  // The singular kinds add up to 1382, the field total in FileHeaderAndCounts; the repeated
  // entries add up to 149, the count checked below.
  const std::map<std::string, int> want = {
      {"string", 893},
      {"int32", 132},
      {"bool", 67},
      {"int64", 34},
      {"double", 19},
      {"float", 11},
      {"bytes", 6},
      {"enum", 15},
      {"timestamp", 83},
      {"message", 113},
      {"map", 9},
      {"repeated message", 79},
      {"repeated string", 67},
      {"repeated double", 1},
      {"repeated float", 2},
  };
  EXPECT_EQ(kinds, want);
  EXPECT_EQ(repeated, 149);
}

// The blocks are contiguous and run from 0 to 344, so together they cover all 345 top-level
// messages; only each block's endpoints are checked.
TEST(SchemaShape, MessageBlocksInDeclarationOrder) {
  struct Block {
    int first, last;
    const char* firstName;
    const char* lastName;
  };
  const Block blocks[] = {
      {0, 48, "CreateDeviceTokenRequest", "RevokeRunnerKeyRequest"},
      {49, 87, "CreateRepoRequest", "LogChunk"},
      {88, 118, "CreateProjectRequest", "RollbackReleaseRequest"},
      {119, 146, "CreateTaskRequest", "AIChatChunk"},
      {147, 173, "StreamLogsRequest", "ImageStats"},
      {174, 180, "GitFlowConfig", "ProjectConfig"},
      {181, 200, "AuditEntry", "ApprovalList"},
      {201, 240, "Webhook", "TeamMemberList"},
      {241, 279, "VaultSealStatus", "ChannelList"},
      {280, 316, "NodeState", "ClearMemoryRequest"},
      {317, 318, "WatchProjectRequest", "ProjectEvent"},
      {319, 322, "GetTaskAIContextRequest", "BlockingTask"},
      {323, 323, "Empty", "Empty"},
      {324, 343, "Note", "ProblemTaskIDs"},
      {344, 344, "JobLogsResponse", "JobLogsResponse"},
  };
  const FileDescriptor* file = schemaFile();
  for (const Block& b : blocks) {
    EXPECT_EQ(file->message_type(b.first)->name(), b.firstName);
    EXPECT_EQ(file->message_type(b.last)->name(), b.lastName);
  }
}

// Each enumeration's values must be numbered 0, 1, 2 and so on in declaration order, with the
// listed names.
TEST(SchemaShape, EnumerationsInOrderWithDenseValues) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> want = {
      {"BranchStrategy", {"GITFLOW", "GITHUB_FLOW", "TRUNK_BASED"}},
      {"MergeMethod", {"MERGE", "SQUASH", "REBASE"}},
      {"QAStage", {"ON_PUSH", "ON_PR", "PRE_MERGE", "PRE_RELEASE", "PRE_DEPLOY"}},
      {"QACheckType",
       {"UNIT_TESTS", "INTEGRATION_TESTS", "LINT", "SECURITY_SCAN", "AI_REVIEW", "MANUAL_APPROVAL",
        "COVERAGE", "CUSTOM"}},
      {"NodeRole",
       {"NODE_ROLE_UNSPECIFIED", "NODE_ROLE_FULL", "NODE_ROLE_SERVER", "NODE_ROLE_RUNNER",
        "NODE_ROLE_STORAGE"}},
      {"NodeStatus",
       {"NODE_STATUS_UNSPECIFIED", "NODE_STATUS_JOINING", "NODE_STATUS_HEALTHY",
        "NODE_STATUS_SUSPECTED", "NODE_STATUS_DEAD", "NODE_STATUS_LEAVING",
        "NODE_STATUS_DRAINING"}},
      {"ReplicationLevel", {"REPLICATION_NONE", "REPLICATION_ASYNC", "REPLICATION_SYNC"}},
      {"GossipType",
       {"GOSSIP_UNSPECIFIED", "GOSSIP_STATE", "GOSSIP_SUSPECT", "GOSSIP_ALIVE", "GOSSIP_DEAD",
        "GOSSIP_META"}},
      {"ScheduleStrategy",
       {"SCHEDULE_BEST_FIT", "SCHEDULE_ROUND_ROBIN", "SCHEDULE_LOCALITY", "SCHEDULE_SPREAD"}},
      {"ScaleDirection", {"SCALE_NONE", "SCALE_UP", "SCALE_DOWN"}},
  };
  const FileDescriptor* file = schemaFile();
  ASSERT_EQ(file->enum_type_count(), static_cast<int>(want.size()));
  for (int e = 0; e < file->enum_type_count(); ++e) {
    const auto* en = file->enum_type(e);
    EXPECT_EQ(en->name(), want[e].first);
    EXPECT_EQ(en->options().ByteSizeLong(), 0u);
    std::vector<std::string> names;
    for (int v = 0; v < en->value_count(); ++v) {
      // Checking number against index proves the values start at zero with no gaps.
      EXPECT_EQ(en->value(v)->number(), v) << en->value(v)->full_name();
      names.push_back(en->value(v)->name());
    }
    EXPECT_EQ(names, want[e].second) << en->name();
  }
}

// Collects every oneof with its member names in declaration order; none may be synthetic, so there
// are no proto3 optional fields.
TEST(SchemaShape, ExactlyThreeOneofs) {
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> got;
  const FileDescriptor* file = schemaFile();
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* msg = file->message_type(m);
    for (int o = 0; o < msg->oneof_decl_count(); ++o) {
      const auto* oneof = msg->oneof_decl(o);
      EXPECT_FALSE(oneof->is_synthetic()) << msg->name();
      std::vector<std::string> members;
      for (int f = 0; f < oneof->field_count(); ++f) {
        // Oneof members are never repeated.
        EXPECT_FALSE(oneof->field(f)->is_repeated());
        members.push_back(oneof->field(f)->name());
      }
      got[msg->name()] = {oneof->name(), members};
    }
  }
  const std::map<std::string, std::pair<std::string, std::vector<std::string>>> want = {
      {"RunnerSignal",
       {"payload", {"connect", "update", "log_chunk", "step_done", "job_done", "health"}}},
      {"ServerInstruction", {"action", {"build_job", "stop_job", "ping", "env_sync"}}},
      {"ClientEvent", {"event", {"subscribe", "unsubscribe", "message", "heartbeat"}}},
  };
  EXPECT_EQ(got, want);
}

// Every map field must use a string key and a string value, with its entry type nested inside the
// message that owns the field.
TEST(SchemaShape, NineStringToStringMaps) {
  std::set<std::string> got;
  forEachField([&](const Descriptor* msg, const FieldDescriptor* f) {
    if (!f->is_map()) return;
    got.insert(f->full_name());
    const Descriptor* entry = f->message_type();
    EXPECT_EQ(entry->containing_type(), msg);
    ASSERT_EQ(entry->field_count(), 2);
    // Keys and values of a map entry are always numbered 1 and 2.
    EXPECT_EQ(entry->map_key()->number(), 1);
    EXPECT_EQ(entry->map_value()->number(), 2);
    EXPECT_EQ(entry->map_key()->type(), FieldDescriptor::TYPE_STRING);
    EXPECT_EQ(entry->map_value()->type(), FieldDescriptor::TYPE_STRING);
  });
  const std::set<std::string> want = {
      "zelmora.v1.BuildJob.env",
      "zelmora.v1.StepInstruction.env",
      "zelmora.v1.ModuleConfig.config",
      "zelmora.v1.SetModuleConfigRequest.config",
      "zelmora.v1.VaultSecretResponse.data",
      "zelmora.v1.VaultWriteRequest.data",
      "zelmora.v1.Message.metadata",
      "zelmora.v1.SendMessageRequest.metadata",
      "zelmora.v1.NodeState.metadata",
  };
  EXPECT_EQ(got, want);
  // The entry type's name comes from the field name: env becomes EnvEntry.
  EXPECT_EQ(v1::BuildJob::descriptor()->FindFieldByName("env")->message_type()->name(), "EnvEntry");
}

// The four listed messages must match their exact sequence of numbers in declaration order; every
// other message must number its fields 1 to n in order.
TEST(SchemaShape, FieldNumbersRunFromOneExceptFourMessages) {
  const std::map<std::string, std::vector<int>> gapped = {
      {"Task", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 28, 15, 16,
                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33}},
      {"Dashboard", {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41}},
      {"TeamQuota", {1, 2, 3, 4, 5, 10, 11, 12, 13}},
      {"NodeState",
       {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 25, 30, 40, 41, 42}},
  };
  const FileDescriptor* file = schemaFile();
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* msg = file->message_type(m);
    std::vector<int> numbers;
    for (int f = 0; f < msg->field_count(); ++f) numbers.push_back(msg->field(f)->number());
    auto it = gapped.find(msg->name());
    if (it != gapped.end()) {
      EXPECT_EQ(numbers, it->second) << msg->name();
      continue;
    }
    // Comparing against the position catches both gaps and fields declared out of order.
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
      EXPECT_EQ(numbers[i], i + 1) << msg->field(i)->full_name();
  }
}

// Every field's JSON name must be the default derived form, recomputed here by lowerCamel.
TEST(SchemaShape, JsonNamesAreDefaultLowerCamel) {
  int checked = 0;
  forEachField([&](const Descriptor*, const FieldDescriptor* f) {
    // No field overrides its JSON name; the embedded descriptor leaves the default implied.
    EXPECT_FALSE(f->has_json_name()) << f->full_name();
    EXPECT_EQ(f->json_name(), lowerCamel(f->name())) << f->full_name();
    ++checked;
  });
  // Equals the field total from FileHeaderAndCounts, so the lambda ran for every top-level field.
  EXPECT_EQ(checked, 1382);
}

// Records every streaming method with its direction and counts the unary methods separately.
TEST(SchemaShape, StreamingCalls) {
  struct Stream {
    bool client, server;
    // std::map equality compares the mapped values, so Stream needs this operator.
    bool operator==(const Stream& o) const { return client == o.client && server == o.server; }
  };
  std::map<std::string, Stream> got;
  int unary = 0;
  const FileDescriptor* file = schemaFile();
  for (int s = 0; s < file->service_count(); ++s) {
    for (int m = 0; m < file->service(s)->method_count(); ++m) {
      const auto* method = file->service(s)->method(m);
      if (!method->client_streaming() && !method->server_streaming()) {
        ++unary;
        continue;
      }
      got[method->full_name()] = {method->client_streaming(), method->server_streaming()};
    }
  }
  const Stream server{false, true}, client{true, false}, bidi{true, true};
  const std::map<std::string, Stream> want = {
      {"zelmora.v1.RunnerService.JoinPool", bidi},
      {"zelmora.v1.GitService.WatchRepo", server},
      {"zelmora.v1.CICDService.StreamJobLogs", server},
      {"zelmora.v1.ProjectService.WatchProject", server},
      {"zelmora.v1.AIService.ChatStream", server},
      {"zelmora.v1.AdminService.CreateBackup", server},
      {"zelmora.v1.AdminService.DownloadBinary", server},
      {"zelmora.v1.AdminService.StreamLogs", server},
      {"zelmora.v1.RegistryService.PushImage", client},
      {"zelmora.v1.RegistryService.PullImage", server},
      {"zelmora.v1.MessageService.Subscribe", bidi},
      {"zelmora.v1.ClusterService.SyncState", bidi},
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(unary, 223);
}

}  // namespace
}  // namespace zelmora::proto
