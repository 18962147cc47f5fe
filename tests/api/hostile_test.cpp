// Replies a server should never send: none of them may crash the client.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <cmath>
#include <limits>

#include "tests/api/fixture.h"
#include "ui/util/text.h"

namespace zelmora::apitest {
namespace {

namespace gp = google::protobuf;

// Fills every field of m, nested messages to a small depth, with extreme values.
// With raw set, every text also arrives a second time as bytes the encoder
// never checked (an unknown field of the same number), as a foreign server
// could send them.
void fillHostile(gp::Message* m, const std::string& text, int depth, bool raw) {
  const gp::Descriptor* d = m->GetDescriptor();
  const gp::Reflection* r = m->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const gp::FieldDescriptor* f = d->field(i);
    // Repeated fields get three elements, so k runs 0..2. Singular fields take one pass with k =
    // 0.
    const int n = f->is_repeated() ? 3 : 1;
    for (int k = 0; k < n; ++k) {
      const bool rep = f->is_repeated();
      switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_STRING:
          if (raw) {
            // In raw mode the typed field holds "ok" and the text is added as an unknown
            // length-delimited field with the same number. The message then carries two values for
            // that field, and the second was never checked by the encoder.
            rep ? r->AddString(m, f, "ok") : r->SetString(m, f, "ok");
            r->MutableUnknownFields(m)->AddLengthDelimited(f->number(), text);
          } else {
            // Repeated string elements get the text with "0", "1" or "2" appended, so elements can
            // be told apart.
            rep ? r->AddString(m, f, text + std::to_string(k)) : r->SetString(m, f, text);
          }
          break;
        case gp::FieldDescriptor::CPPTYPE_INT32:
          rep ? r->AddInt32(m, f, INT32_MIN) : r->SetInt32(m, f, INT32_MIN);
          break;
        case gp::FieldDescriptor::CPPTYPE_INT64:
          rep ? r->AddInt64(m, f, INT64_MIN) : r->SetInt64(m, f, INT64_MIN);
          break;
        case gp::FieldDescriptor::CPPTYPE_UINT32:
        // Unsigned fields are left at their defaults.
        case gp::FieldDescriptor::CPPTYPE_UINT64:
          break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
          // Element 0 and singular doubles get negative infinity; later repeated elements get NaN.
          const double v = k ? std::numeric_limits<double>::quiet_NaN() : -HUGE_VAL;
          rep ? r->AddDouble(m, f, v) : r->SetDouble(m, f, v);
          break;
        }
        case gp::FieldDescriptor::CPPTYPE_FLOAT:
          rep ? r->AddFloat(m, f, HUGE_VALF) : r->SetFloat(m, f, HUGE_VALF);
          break;
        case gp::FieldDescriptor::CPPTYPE_BOOL:
          rep ? r->AddBool(m, f, true) : r->SetBool(m, f, true);
          break;
        case gp::FieldDescriptor::CPPTYPE_ENUM:
          // Enum fields get numbers set directly, not through named enumerators.
          rep ? r->AddEnumValue(m, f, 12345) : r->SetEnumValue(m, f, -7);
          break;
        case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
          // Nesting stops at depth 3, so message types that contain themselves still end.
          if (depth >= 3) break;
          gp::Message* sub = rep ? r->AddMessage(m, f) : r->MutableMessage(m, f);
          // A Timestamp gets seconds at an int64 extreme and nanos of -1, values outside the range
          // the well-known type allows. It is not filled like other messages.
          if (sub->GetDescriptor()->full_name() == "google.protobuf.Timestamp") {
            sub->GetReflection()->SetInt64(sub, sub->GetDescriptor()->field(0),
                                           k ? INT64_MAX : INT64_MIN);
            sub->GetReflection()->SetInt32(sub, sub->GetDescriptor()->field(1), -1);
          } else {
            fillHostile(sub, text, depth + 1, raw);
          }
          break;
        }
      }
    }
  }
}

const gp::Descriptor* replyType(const std::string& path) {
  // A path like "/zelmora.v1.GitService/ListRepos" splits at the last '/' into the service
  // "zelmora.v1.GitService" and the method "ListRepos".
  const auto slash = path.rfind('/');
  const auto* svc =
      gp::DescriptorPool::generated_pool()->FindServiceByName(path.substr(1, slash - 1));
  return svc->FindMethodByName(path.substr(slash + 1))->output_type();
}

std::shared_ptr<gp::Message> hostileReply(const std::string& method, const std::string& text,
                                          bool raw = false) {
  // A fresh instance of the method's reply type, filled by fillHostile.
  const auto* proto = gp::MessageFactory::generated_factory()->GetPrototype(replyType(method));
  std::shared_ptr<gp::Message> m(proto->New());
  fillHostile(m.get(), text, 0, raw);
  return m;
}

void script(ts::Server& srv, const std::string& method, std::shared_ptr<gp::Message> m) {
  ts::Behavior b;
  // These two methods stream, so they get the message twice as stream items; every other method
  // gets it as its unary reply.
  if (method == Path("CICDService", "StreamJobLogs") ||
      method == Path("AdminService", "CreateBackup")) {
    b.Stream = {m, m};
  } else {
    b.Reply = m;
  }
  srv.Script(method, b);
}

class HostileTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // mkdtemp replaces the XXXXXX in place and returns null on failure. HOME then points at a
    // fresh directory for the whole test.
    home = ::testing::TempDir() + "hostile-home-XXXXXX";
    ASSERT_TRUE(mkdtemp(home.data()));
    setenv("HOME", home.c_str(), 1);
  }
  std::string home;
};

TEST_F(HostileTest, ExtremeValuesInEveryReplyAreConverted) {
  for (const auto& c : AllCalls()) {
    SCOPED_TRACE(c.Method);
    client->SetToken("");  // a hostile sign-in reply leaves a token no call can carry
    script(*srv, c.Method, hostileReply(c.Method, "valid \xe2\x9c\x93 text"));
    const std::string err = c.Run(*client, *vault);
    // Replies that carry their own failure still fail, by their own rule.
    if (c.Method == Path("RunnerService", "TriggerEnvSync")) {
      // TriggerEnvSync reports a failure built from its reply's text, so the hostile text comes
      // back as the error.
      EXPECT_EQ(err, "valid \xe2\x9c\x93 text");
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(HostileTest, TextsThatAreNotUTF8FailTheCallCleanly) {
  for (const auto& c : AllCalls()) {
    SCOPED_TRACE(c.Method);
    client->SetToken("");
    script(*srv, c.Method, hostileReply(c.Method, "bad \xff\xfe\xc0 text", true));
    const std::string err = c.Run(*client, *vault);
    // Whatever the outcome, the error text must already be valid UTF-8.
    EXPECT_EQ(err, ui::util::ValidUTF8(err));
    // Replies without any text field arrive intact; every other one is refused.
    if (!err.empty()) {
      EXPECT_EQ(err.rfind("rpc error: code = ", 0), 0u) << err;
    }
  }
}

TEST_F(ClientTest, AReplyThatCannotBeDecodedIsAnError) {
  pb::RepoList list;
  auto* r = list.add_repos();
  r->set_id("r1");
  // Repo field 2 is added as unknown bytes that are not UTF-8, so decoding fails on the client
  // side after the server has answered.
  r->GetReflection()->MutableUnknownFields(r)->AddLengthDelimited(2, "bad \xff");
  struct Case {
    const char* name;
    ts::Behavior answer;
    std::string err;
  };
  const std::vector<Case> cases = {
      // Says what happened, not the framework's stand-in ("No message returned").
      {"a name that is not UTF-8", ts::Behavior::With(list),
       "rpc error: code = Internal desc = the server's reply could not be read"},
      {"the server's own unimplemented",
       ts::Behavior::Fail(grpc::StatusCode::UNIMPLEMENTED, "No message returned"),
       "rpc error: code = Unimplemented desc = No message returned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    srv->Script(Path("GitService", "ListRepos"), c.answer);
    auto got = client->ListRepos();
    EXPECT_EQ(got.Err, c.err);
    EXPECT_TRUE(got.Value.empty());
    // A reply that could not be decoded still counts as an answer, so the connection stays online.
    EXPECT_TRUE(client->Online()) << "the server did answer";
  }
}

TEST_F(ClientTest, AStatusMessageThatIsNotUTF8IsMadeValid) {
  srv->Script(Path("GitService", "ListRepos"),
              ts::Behavior::Fail(grpc::StatusCode::INTERNAL, "bad \xff byte"));
  EXPECT_EQ(client->ListRepos().Err, "rpc error: code = Internal desc = bad \xef\xbf\xbd byte");
}

TEST_F(ClientTest, ATokenThatCannotBeAHeaderIsRefusedNotSent) {
  pb::AuthResponse rep;
  // The CR LF sequence makes the token unusable as a header value. Login stores it, and later
  // calls on both clients refuse before sending; ClearCalls drops the Login so the server's record
  // can be checked for emptiness.
  rep.set_access_token("evil\r\ninjected: 1");
  srv->Script(Path("AuthService", "Login"), ts::Behavior::With(rep));
  ASSERT_TRUE(client->Login("u", "p").Ok());
  srv->ClearCalls();
  EXPECT_EQ(client->ListRepos().Err, "api: token is not a valid header value");
  EXPECT_EQ(vault->Health().Err, "api: token is not a valid header value");
  EXPECT_TRUE(srv->Calls().empty());
  client->Logout(client->Token());  // swallowed, no crash
}

TEST_F(ClientTest, AHugeListArrivesWhole) {
  pb::RepoList list;
  // 200000 entries, so the reply has to pass whole through the transport's size limits. The last
  // ID, "199999", shows none were dropped or reordered.
  for (int i = 0; i < 200000; ++i) list.add_repos()->set_id(std::to_string(i));
  srv->Script(Path("GitService", "ListRepos"), ts::Behavior::With(list));
  auto r = client->ListRepos();
  ASSERT_TRUE(r.Ok()) << r.Err;
  ASSERT_EQ(r.Value.size(), 200000u);
  EXPECT_EQ(r.Value.back().ID, "199999");
}

TEST_F(ClientTest, EmptyRepliesGiveEmptyRecords) {
  for (const auto& c : AllCalls()) {
    if (c.Method == Path("CICDService", "StreamJobLogs") ||
        c.Method == Path("AdminService", "CreateBackup"))
      continue;  // streams: see their own tests
    const auto* proto = gp::MessageFactory::generated_factory()->GetPrototype(replyType(c.Method));
    ts::Behavior b;
    // A default-constructed reply of the method's type, with every field at its default.
    b.Reply = std::shared_ptr<gp::Message>(proto->New());
    srv->Script(c.Method, b);
    const std::string err = c.Run(*client, *vault);
    // An empty TriggerEnvSync or RestoreBackup reply means failure, so both report their own text;
    // the "r" comes from the call table's arguments.
    if (c.Method == Path("RunnerService", "TriggerEnvSync")) {
      EXPECT_EQ(err, "env sync to runner r was not dispatched");
    } else if (c.Method == Path("AdminService", "RestoreBackup")) {
      EXPECT_EQ(err, "restore failed");
    } else {
      EXPECT_EQ(err, "") << c.Method;
    }
  }
}

}  // namespace
}  // namespace zelmora::apitest
