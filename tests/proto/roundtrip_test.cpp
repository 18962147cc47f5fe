// Encoding and decoding through the generated classes: every field kind survives
// a round trip, presence and zero values behave as proto3 says, unknown data is
// carried along, and the JSON form uses the default lower-camel names.
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "proto/gen/zelmora.pb.h"

namespace zelmora::proto {
namespace {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// Builds a NodeState that covers scalars, enums, repeated strings, a timestamp, a sub-message,
// repeated messages and a map, and is reused by the unknown-field and JSON tests.
v1::NodeState sampleNode() {
  v1::NodeState node;
  node.set_node_id("n1");
  node.set_role(v1::NODE_ROLE_RUNNER);
  node.add_labels("gpu");
  node.add_labels("eu-west");
  // 0.875 is exact in binary, so the JSON test can look for the literal text 0.875.
  node.set_health_score(0.875);
  node.set_status(v1::NODE_STATUS_HEALTHY);
  node.mutable_last_heartbeat()->set_seconds(1700000000);
  // A quarter-second of nanoseconds makes the JSON timestamp carry a .250 fraction.
  node.mutable_last_heartbeat()->set_nanos(250000000);
  // 1 << 40 is 1099511627776, beyond 32 bits; the JSON test expects it as a quoted string, as
  // proto3 JSON writes int64 values.
  node.set_uptime_seconds(int64_t{1} << 40);
  node.mutable_resources()->set_grpc_p95_ms(12.5);
  node.set_runner_slots_total(8);
  auto* replica = node.add_replicas();
  replica->set_repo_id("r1");
  replica->set_level(v1::REPLICATION_SYNC);
  node.set_version("7.13.0");
  (*node.mutable_metadata())["zone"] = "b";
  (*node.mutable_metadata())["rack"] = "12";
  // Returned by value, so each caller gets its own copy to change.
  return node;
}

// Each maker returns a fresh message of a different type so that one loop can check them all
// through the Message base class.
TEST(RoundTrip, EveryFieldKindSurvives) {
  std::vector<std::function<std::unique_ptr<Message>()>> makers = {
      [] { return std::make_unique<v1::NodeState>(sampleNode()); },
      [] {
        auto job = std::make_unique<v1::BuildJob>();
        job->set_job_id("j1");
        auto* step = job->add_steps();
        step->set_command("make test");
        (*step->mutable_env())["CI"] = "1";
        (*job->mutable_env())["HOME"] = "/w";
        job->add_extra_checkouts()->set_branch("main");
        return job;
      },
      [] {
        auto signal = std::make_unique<v1::RunnerSignal>();
        signal->set_runner_id("run-1");
        // The explicit length is required because the literal contains a NUL byte, where
        // construction from a plain C string would stop.
        signal->set_log_chunk(std::string("\0\xff\x01log", 6));
        return signal;
      },
      [] {
        auto restore = std::make_unique<v1::RestoreRequest>();
        // Same reason as above: the embedded zero bytes would otherwise cut the string short.
        restore->set_data(std::string("\x1f\x8b\0\0", 4));
        restore->set_restore_db(true);
        return restore;
      },
      [] {
        auto row = std::make_unique<v1::MetricRow>();
        row->mutable_timestamp()->set_seconds(60);
        // Zero is kept among the repeated values, since elements of a repeated field are sent even
        // when zero, unlike singular scalars.
        for (double v : {0.0, -1.5, 1e300}) row->add_values(v);
        return row;
      },
      [] {
        auto query = std::make_unique<v1::VectorQuery>();
        query->set_namespace_("notes");
        for (float v : {0.25f, -0.5f, 3.0f}) query->add_vector(v);
        query->set_k(5);
        return query;
      },
      [] {
        auto task = std::make_unique<v1::Task>();
        task->set_pr_number(7);
        task->add_linked_commits()->set_sha("abc123");
        task->set_assignee_id("u1");
        task->mutable_due_date();  // present at the epoch
        return task;
      },
  };
  // Serialize, parse into an empty instance of the same type, then compare field by field.
  for (const auto& make : makers) {
    std::unique_ptr<Message> sent = make();
    // Tags every failure inside the loop with the message type that produced it.
    SCOPED_TRACE(sent->GetTypeName());
    std::string bytes;
    ASSERT_TRUE(sent->SerializeToString(&bytes));
    // New() creates an empty message of the same concrete type, owned by the unique_ptr.
    std::unique_ptr<Message> received(sent->New());
    ASSERT_TRUE(received->ParseFromString(bytes));
    EXPECT_TRUE(MessageDifferencer::Equals(*sent, *received)) << received->ShortDebugString();
    // Sizes are compared rather than bytes, because the byte order of map entries is not
    // guaranteed to repeat between encodings.
    EXPECT_EQ(received->SerializeAsString().size(), bytes.size());
  }
}

// Setting one oneof member clears the previous one, and reading an unset member yields its default
// instance.
TEST(RoundTrip, OneofHoldsAtMostOneMember) {
  v1::RunnerSignal signal;
  signal.mutable_connect()->set_name("builder");
  signal.mutable_health()->set_jobs_count(2);
  // health was set last, so connect has already been cleared.
  EXPECT_EQ(signal.payload_case(), v1::RunnerSignal::kHealth);
  EXPECT_FALSE(signal.has_connect());
  EXPECT_EQ(signal.connect().name(), "");

  // An empty byte string is still the chosen member, on the wire too.
  signal.set_log_chunk("");
  // 0x2a is field 5 shifted left by three OR'd with wire type 2, followed by length 0; choosing
  // log_chunk also dropped health.
  EXPECT_EQ(signal.SerializeAsString(), std::string("\x2a\x00", 2));
  v1::RunnerSignal back;
  ASSERT_TRUE(back.ParseFromString(signal.SerializeAsString()));
  EXPECT_EQ(back.payload_case(), v1::RunnerSignal::kLogChunk);
  EXPECT_FALSE(back.has_health());
  EXPECT_FALSE(back.has_connect());

  // An empty input parses to a message with no member chosen, whose member accessors still return
  // defaults.
  v1::ServerInstruction none;
  ASSERT_TRUE(none.ParseFromString(""));
  EXPECT_EQ(none.action_case(), v1::ServerInstruction::ACTION_NOT_SET);
  EXPECT_EQ(none.build_job().job_id(), "");

  // subscribe is cleared when heartbeat is set, so only the heartbeat crosses the wire.
  v1::ClientEvent event;
  event.mutable_subscribe()->add_channels("general");
  event.mutable_heartbeat()->set_timestamp(99);
  v1::ClientEvent eventBack;
  ASSERT_TRUE(eventBack.ParseFromString(event.SerializeAsString()));
  EXPECT_EQ(eventBack.event_case(), v1::ClientEvent::kHeartbeat);
  EXPECT_EQ(eventBack.heartbeat().timestamp(), 99);
}

// Proto3 scalars equal to zero or empty are left off the wire, while a sub-message set to all
// zeros still counts as present.
TEST(RoundTrip, ZeroValuesAreNotSentButMessagesHavePresence) {
  EXPECT_EQ(v1::Empty().SerializeAsString(), "");
  EXPECT_EQ(v1::ListReposRequest().SerializeAsString(), "");
  v1::LogoutRequest logout;
  logout.set_token("");
  EXPECT_EQ(logout.SerializeAsString(), "");

  v1::User user;
  user.set_numeric_id(0);
  EXPECT_EQ(user.SerializeAsString(), "");
  user.mutable_created_at();  // 0 s, 0 ns: present, unlike last_login
  // Tag 0x2a is field 5, length-delimited, with length 0: an empty Timestamp that still has
  // presence.
  EXPECT_EQ(user.SerializeAsString(), std::string("\x2a\x00", 2));
  v1::User back;
  ASSERT_TRUE(back.ParseFromString(user.SerializeAsString()));
  EXPECT_TRUE(back.has_created_at());
  EXPECT_EQ(back.created_at().seconds(), 0);
  EXPECT_FALSE(back.has_last_login());
}

// Only field 1 is on the wire (tag 0x0a, length 3, "tok"); every missing sub-message reads as a
// default instance all the way down.
TEST(RoundTrip, AbsentSubMessagesReadAsZeroValues) {
  v1::AuthResponse reply;
  ASSERT_TRUE(reply.ParseFromString(std::string("\x0a\x03tok", 5)));
  EXPECT_EQ(reply.access_token(), "tok");
  EXPECT_FALSE(reply.has_user());
  EXPECT_EQ(reply.user().username(), "");
  EXPECT_EQ(reply.user().roles_size(), 0);
  EXPECT_FALSE(reply.user().has_created_at());
  EXPECT_EQ(v1::SSHKeyList().keys_size(), 0);
}

// Proto3 enums are open: a number without a name is stored as is, serialized again unchanged, and
// printed as its number.
TEST(RoundTrip, UnknownEnumNumberIsKept) {
  v1::NodeState node;
  node.set_status(static_cast<v1::NodeStatus>(9));
  EXPECT_FALSE(v1::NodeStatus_IsValid(9));
  v1::NodeState back;
  ASSERT_TRUE(back.ParseFromString(node.SerializeAsString()));
  EXPECT_EQ(static_cast<int>(back.status()), 9);
  EXPECT_EQ(back.SerializeAsString(), node.SerializeAsString());
  EXPECT_EQ(back.ShortDebugString(), "status: 9");
  EXPECT_EQ(v1::NodeStatus_Name(v1::NODE_STATUS_DRAINING), "NODE_STATUS_DRAINING");
  // Zero-initialised so the later comparison tests what Parse wrote and not an indeterminate
  // value.
  v1::NodeStatus parsed{};
  EXPECT_TRUE(v1::NodeStatus_Parse("NODE_STATUS_JOINING", &parsed));
  EXPECT_EQ(parsed, v1::NODE_STATUS_JOINING);
}

// Empty declares no fields, so every NodeState field is kept as unknown data and written back byte
// for byte until Clear drops it.
TEST(RoundTrip, UnknownFieldsTravelOnUntilCleared) {
  const std::string bytes = sampleNode().SerializeAsString();
  v1::Empty empty;
  ASSERT_TRUE(empty.ParseFromString(bytes));
  EXPECT_EQ(empty.SerializeAsString(), bytes);
  empty.Clear();
  EXPECT_EQ(empty.SerializeAsString(), "");
}

// Concatenated encodings parse as a merge; two entries with the same map key leave one entry
// holding the value that came last.
TEST(RoundTrip, MapKeySentTwiceKeepsTheLastValue) {
  v1::BuildJob first, second;
  (*first.mutable_env())["K"] = "first";
  (*second.mutable_env())["K"] = "second";
  v1::BuildJob merged;
  ASSERT_TRUE(merged.ParseFromString(first.SerializeAsString() + second.SerializeAsString()));
  ASSERT_EQ(merged.env_size(), 1);
  EXPECT_EQ(merged.env().at("K"), "second");
}

// Each case pairs a field name, the exact expected bytes and a lambda that builds and encodes the
// message.
TEST(RoundTrip, WireFormOfChosenFields) {
  struct Case {
    std::string name, want;
    std::function<std::string()> encode;
  };
  // A length-delimited tag is field number shifted left by three OR'd with 2: field 3 gives 0x1a,
  // field 28 gives 226 as varint e2 01, field 40 gives 322 as varint c2 02; the Task literal is
  // split before the a so that the hex escape does not swallow it.
  const std::vector<Case> cases = {
      // The merge method is text in field 3, not an enumeration number.
      {"MergePRRequest.method", std::string("\x1a\x05merge"),
       [] {
         v1::MergePRRequest req;
         req.set_method("merge");
         return req.SerializeAsString();
       }},
      // Field 28 is declared fifteenth but is encoded under its own number.
      {"Task.linked_commits",
       std::string("\xe2\x01\x03\x0a\x01"
                   "a",
                   6),
       [] {
         v1::Task task;
         task.add_linked_commits()->set_sha("a");
         return task.SerializeAsString();
       }},
      {"NodeState.version", std::string("\xc2\x02\x01v", 4),
       [] {
         v1::NodeState node;
         node.set_version("v");
         return node.SerializeAsString();
       }},
      // Repeated numbers are packed.
      {"MetricRow.values", std::string("\x12\x08\0\0\0\0\0\0\xf0\x3f", 10),
       [] {
         // One value gives tag 0x12, length 8, then 1.0 as a little-endian IEEE double.
         v1::MetricRow row;
         row.add_values(1.0);
         return row.SerializeAsString();
       }},
  };
  // The case name is streamed so that a mismatch shows which field failed.
  for (const Case& c : cases) EXPECT_EQ(c.encode(), c.want) << c.name;
}

TEST(RoundTrip, TextFieldsMustBeValidUtf8) {
  const std::string badName("\x12\x01\xff", 3);  // field 2, one byte 0xff
  v1::User user;
  // Parsing fails because this field is a proto3 string field and the byte 0xff is not valid
  // UTF-8.
  EXPECT_FALSE(user.ParseFromString(badName));
  v1::FileResponse file;  // field 2 is bytes here
  ASSERT_TRUE(file.ParseFromString(badName));
  EXPECT_EQ(file.content(), "\xff");
}

// The EXPECT only records a failure; the possibly partial text is still returned to the caller.
std::string toJson(const Message& msg) {
  std::string json;
  EXPECT_TRUE(google::protobuf::util::MessageToJsonString(msg, &json).ok());
  return json;
}

// Serializes sampleNode to JSON, checks field names and value forms, then parses the text back
// into an equal message.
TEST(RoundTrip, JsonUsesDefaultLowerCamelNames) {
  v1::NodeState node = sampleNode();
  const std::string json = toJson(node);
  // Substring searches make the check independent of key order and of fields not listed here.
  for (const char* key :
       {"\"nodeId\":\"n1\"", "\"role\":\"NODE_ROLE_RUNNER\"", "\"healthScore\":0.875",
        "\"status\":\"NODE_STATUS_HEALTHY\"", "\"lastHeartbeat\":\"2023-11-14T22:13:20.250Z\"",
        "\"uptimeSeconds\":\"1099511627776\"", "\"resources\":{\"grpcP95Ms\":12.5}",
        "\"runnerSlotsTotal\":8",
        "\"replicas\":[{\"repoId\":\"r1\",\"level\":\"REPLICATION_SYNC\"}]",
        "\"version\":\"7.13.0\""}) {
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
  }
  // The proto names must not appear at all, only their lowerCamel forms.
  EXPECT_EQ(json.find("node_id"), std::string::npos) << json;
  EXPECT_EQ(json.find("grpc_p95_ms"), std::string::npos) << json;

  v1::NodeState back;
  // The parser must accept the lowerCamel names that the printer produced for the round trip to be
  // equal.
  ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(json, &back).ok());
  EXPECT_TRUE(MessageDifferencer::Equals(node, back));

  v1::RunnerSignal signal;
  signal.set_log_chunk("hi");
  // Bytes fields are written as base64 in JSON.
  EXPECT_EQ(toJson(signal), "{\"logChunk\":\"aGk=\"}");

  v1::Task task;
  task.set_pr_number(7);
  task.add_linked_commits()->mutable_pushed_at();
  // Fields left unset are omitted, but the present zero Timestamp is still printed, as the epoch.
  EXPECT_EQ(toJson(task),
            "{\"prNumber\":7,\"linkedCommits\":[{\"pushedAt\":\"1970-01-01T00:00:00Z\"}]}");
}

}  // namespace
}  // namespace zelmora::proto
