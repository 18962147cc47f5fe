// Every call of every service, as listed in calls.inc, exists in the registered
// service descriptors in that order with its request, reply and stream kind, and
// the generated stub offers it with the matching blocking signature.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "proto/gen/zelmora.grpc.pb.h"
#include "proto/gen/zelmora.pb.h"

namespace zelmora::proto {
namespace {

using google::protobuf::DescriptorPool;

// The blocking stub signature of each kind of call.
struct Unary {
  static constexpr bool kClientStreams = false, kServerStreams = false;
  // The exact pointer-to-member type a stub's blocking unary method must have: the request by
  // const reference, with the reply filled through a pointer.
  template <class Stub, class Req, class Rep>
  using Fn = grpc::Status (Stub::*)(grpc::ClientContext*, const Req&, Rep*);
};
struct ServerStream {
  static constexpr bool kClientStreams = false, kServerStreams = true;
  // Server streaming takes the request up front and returns a reader of replies.
  template <class Stub, class Req, class Rep>
  using Fn = std::unique_ptr<grpc::ClientReader<Rep>> (Stub::*)(grpc::ClientContext*, const Req&);
};
struct ClientStream {
  static constexpr bool kClientStreams = true, kServerStreams = false;
  // Client streaming returns a writer of requests and takes only the reply pointer, with no
  // request argument.
  template <class Stub, class Req, class Rep>
  using Fn = std::unique_ptr<grpc::ClientWriter<Req>> (Stub::*)(grpc::ClientContext*, Rep*);
};
struct Bidi {
  static constexpr bool kClientStreams = true, kServerStreams = true;
  // Bidi takes only the context, because both directions travel through the returned
  // reader-writer.
  template <class Stub, class Req, class Rep>
  using Fn = std::unique_ptr<grpc::ClientReaderWriter<Req, Rep>> (Stub::*)(grpc::ClientContext*);
};

// Each calls.inc entry becomes a static_assert that the stub method's pointer-to-member type
// equals the kind's Fn, so a wrong request, reply or stream kind stops the build before any test
// runs.
#define ZELMORA_CALL(service, call, request, reply, kind)                            \
  static_assert(std::is_same_v<decltype(&v1::service::Stub::call),                   \
                               kind::Fn<v1::service::Stub, v1::request, v1::reply>>, \
                #service "." #call " stub has the wrong shape");
#include "calls.inc"
#undef ZELMORA_CALL

// One table row, with names kept as the stringified macro arguments and the stream flags copied
// from the kind.
struct Call {
  std::string service, call, request, reply;
  bool clientStreams, serverStreams;
};

const std::vector<Call>& calls() {
  // Built once on first use from the same calls.inc as the static_asserts, so row order is the
  // include order the descriptor test depends on.
  static const std::vector<Call> table = {
#define ZELMORA_CALL(service, call, request, reply, kind) \
  {#service, #call, #request, #reply, kind::kClientStreams, kind::kServerStreams},
#include "calls.inc"
#undef ZELMORA_CALL
  };
  return table;
}

TEST(Calls, TableCoversTheSchema) {
  // 235 equals 223 + 8 + 1 + 3, so the four counts below must together cover every row.
  EXPECT_EQ(calls().size(), 235u);
  int unary = 0, server = 0, client = 0, bidi = 0;
  for (const Call& c : calls()) {
    // Bidi is tested first because a row with both flags set would otherwise be counted as client
    // streaming.
    if (c.clientStreams && c.serverStreams)
      ++bidi;
    else if (c.clientStreams)
      ++client;
    else if (c.serverStreams)
      ++server;
    else
      ++unary;
  }
  EXPECT_EQ(unary, 223);
  EXPECT_EQ(server, 8);
  EXPECT_EQ(client, 1);
  EXPECT_EQ(bidi, 3);
}

TEST(Calls, DescriptorsMatchTableInOrder) {
  // Only services declared in the same generated file as Empty are walked.
  const auto* file = v1::Empty::descriptor()->file();
  const std::vector<std::string> services = {
      "AuthService",   "RunnerService",  "GitService",      "CICDService",     "ProjectService",
      "TaskService",   "AIService",      "AdminService",    "RegistryService", "AuditService",
      "PolicyService", "WebhookService", "FeedbackService", "ModuleService",   "OrgService",
      "VaultService",  "AgentService",   "MessageService",  "ClusterService",  "AgentMemoryService",
      "NotesService",  "SearchService",  "ProblemService",
  };
  // An ASSERT, because the loop below indexes services[s] and would read past the list if the file
  // had more services.
  ASSERT_EQ(file->service_count(), static_cast<int>(services.size()));
  size_t next = 0;
  for (int s = 0; s < file->service_count(); ++s) {
    const auto* service = file->service(s);
    EXPECT_EQ(service->name(), services[s]);
    // A byte size of zero means no service option is set.
    EXPECT_EQ(service->options().ByteSizeLong(), 0u);
    // next keeps counting across services, so the table must list calls grouped by service in
    // declaration order and by method order within each service.
    for (int m = 0; m < service->method_count(); ++m, ++next) {
      // Stops the test before calls()[next] would go out of range when the descriptors have more
      // methods than the table.
      ASSERT_LT(next, calls().size());
      const Call& want = calls()[next];
      const auto* method = service->method(m);
      // Tags every failure inside this iteration with the call's name.
      SCOPED_TRACE(want.service + "." + want.call);
      EXPECT_EQ(service->name(), want.service);
      EXPECT_EQ(method->name(), want.call);
      EXPECT_EQ(method->input_type()->full_name(), "zelmora.v1." + want.request);
      EXPECT_EQ(method->output_type()->full_name(), "zelmora.v1." + want.reply);
      EXPECT_EQ(method->client_streaming(), want.clientStreams);
      EXPECT_EQ(method->server_streaming(), want.serverStreams);
      EXPECT_EQ(method->options().ByteSizeLong(), 0u);
    }
  }
  // Catches table rows left over after all descriptor methods were matched.
  EXPECT_EQ(next, calls().size());
}

TEST(Calls, PathsFollowPackageServiceAndCall) {
  for (const Call& c : calls()) {
    const auto* method = DescriptorPool::generated_pool()->FindMethodByName(
        "zelmora.v1." + c.service + "." + c.call);
    ASSERT_NE(method, nullptr) << c.service << "." << c.call;
    // For example, Login gives "/zelmora.v1.AuthService/Login", the package-qualified service
    // followed by the method.
    EXPECT_EQ("/" + method->service()->full_name() + "/" + method->name(),
              "/zelmora.v1." + c.service + "/" + c.call);
  }
  EXPECT_STREQ(v1::AuthService::service_full_name(), "zelmora.v1.AuthService");
}

// The generated client and server sides agree on the wire: a unary reply and a
// server stream that ends normally, which the reader tells apart from an error.
class FakeAuth final : public v1::AuthService::Service {
  // An empty password returns UNAUTHENTICATED; otherwise a username such as "alice" gives the
  // token "token-alice" and is echoed back in the user.
  grpc::Status Login(grpc::ServerContext*, const v1::LoginRequest* req,
                     v1::AuthResponse* reply) override {
    if (req->password().empty()) return {grpc::StatusCode::UNAUTHENTICATED, "no password"};
    reply->set_access_token("token-" + req->username());
    reply->mutable_user()->set_username(req->username());
    return grpc::Status::OK;
  }
};

class FakeCICD final : public v1::CICDService::Service {
  grpc::Status StreamJobLogs(grpc::ServerContext*, const v1::JobRequest* req,
                             grpc::ServerWriter<v1::LogChunk>* writer) override {
    // The empty middle line is still sent as its own chunk, so the client counts 3 chunks while
    // the joined text loses nothing.
    for (const char* line : {"one\n", "", "two\n"}) {
      v1::LogChunk chunk;
      chunk.set_job_id(req->job_id());
      chunk.set_content(line);
      writer->Write(chunk);
    }
    return grpc::Status::OK;
  }
};

TEST(Calls, GeneratedClientAndServerInterwork) {
  FakeAuth auth;
  FakeCICD cicd;
  int port = 0;
  grpc::ServerBuilder builder;
  // Port 0 lets the system choose a port, and that choice is written to port once BuildAndStart
  // succeeds.
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
  builder.RegisterService(&auth);
  builder.RegisterService(&cicd);
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  ASSERT_NE(server, nullptr);
  ASSERT_GT(port, 0);
  // An address literal needs no resolver.
  auto channel = grpc::CreateChannel("ipv4:127.0.0.1:" + std::to_string(port),
                                     grpc::InsecureChannelCredentials());

  auto authStub = v1::AuthService::NewStub(channel);
  {
    grpc::ClientContext ctx;
    v1::LoginRequest req;
    req.set_username("alice");
    req.set_password("secret");
    v1::AuthResponse reply;
    // An ASSERT, so the reply checks are skipped when the call itself failed.
    ASSERT_TRUE(authStub->Login(&ctx, req, &reply).ok());
    EXPECT_EQ(reply.access_token(), "token-alice");
    EXPECT_EQ(reply.user().username(), "alice");
  }
  {
    grpc::ClientContext ctx;
    v1::LoginRequest req;
    // Leaving the request empty gives an empty password, which drives the server into its
    // UNAUTHENTICATED branch.
    v1::AuthResponse reply;
    grpc::Status status = authStub->Login(&ctx, req, &reply);
    EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAUTHENTICATED);
    EXPECT_EQ(status.error_message(), "no password");
  }

  auto cicdStub = v1::CICDService::NewStub(channel);
  grpc::ClientContext ctx;
  v1::JobRequest req;
  req.set_job_id("j1");
  auto reader = cicdStub->StreamJobLogs(&ctx, req);
  std::string text;
  int chunks = 0;
  // Read returns false at the end of the stream, whether it closed normally or failed, and chunks
  // is only incremented after a successful read.
  for (v1::LogChunk chunk; reader->Read(&chunk); ++chunks) {
    EXPECT_EQ(chunk.job_id(), "j1");
    text += chunk.content();
  }
  // Finish supplies the final status, which is how a normal end is told apart from an error that
  // also stopped Read.
  EXPECT_TRUE(reader->Finish().ok());
  EXPECT_EQ(chunks, 3);
  EXPECT_EQ(text, "one\ntwo\n");
  server->Shutdown();
}

}  // namespace
}  // namespace zelmora::proto
