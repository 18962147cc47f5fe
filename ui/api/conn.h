#pragma once
// The connection and its service stubs, and the one place a call is made. Only
// the client's own sources include this: it brings in the wire code.
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "proto/gen/zelmora.grpc.pb.h"
#include "proto/gen/zelmora.pb.h"
#include "ui/api/client.h"
#include "ui/util/result.h"

namespace zelmora::ui::api {

namespace pb = ::zelmora::v1;

inline constexpr auto CallTimeout = std::chrono::seconds(10);

struct Conn {
  std::shared_ptr<grpc::Channel> channel;
  std::unique_ptr<pb::AuthService::Stub> auth;
  std::unique_ptr<pb::GitService::Stub> git;
  std::unique_ptr<pb::CICDService::Stub> cicd;
  std::unique_ptr<pb::ProjectService::Stub> project;
  std::unique_ptr<pb::TaskService::Stub> task;
  std::unique_ptr<pb::AdminService::Stub> admin;
  std::unique_ptr<pb::RunnerService::Stub> runner;
  std::unique_ptr<pb::AuditService::Stub> audit;
  std::unique_ptr<pb::WebhookService::Stub> webhook;
  std::unique_ptr<pb::FeedbackService::Stub> feedback;
  std::unique_ptr<pb::AIService::Stub> ai;
  std::unique_ptr<pb::VaultService::Stub> vault;
  std::unique_ptr<pb::OrgService::Stub> org;
  std::unique_ptr<pb::ModuleService::Stub> module;
  std::unique_ptr<pb::AgentService::Stub> agent;
  std::unique_ptr<pb::MessageService::Stub> msg;
  std::unique_ptr<pb::ClusterService::Stub> cluster;
  std::unique_ptr<pb::NotesService::Stub> notes;
  std::unique_ptr<pb::ProblemService::Stub> problem;
  // Set by Close; the vault clients share this record and must stop too.
  std::atomic<bool> closed{false};
  // The last call that ended in a verdict on the connection got nothing from
  // the server; the server's next answer clears it.
  std::atomic<bool> unreachable{false};
  // Calls under way; while one runs, its thread polls the connection.
  std::atomic<int> inFlight{0};
  // Each call's deadline from its start, in milliseconds.
  std::atomic<int64_t> timeoutMs{std::chrono::milliseconds(CallTimeout).count()};

  explicit Conn(std::shared_ptr<grpc::Channel> ch);
};

inline constexpr const char* ClosedError = "api: client is closed";
// A stream message that cannot be decoded fails the call as the framework
// fails a unary reply it cannot decode: with an Internal status.
inline constexpr const char* StreamDecodeMessage = "a message of the stream cannot be decoded";
// A unary reply the client cannot decode (a text that is not UTF-8, a damaged
// message): the framework would report it as an Unimplemented call.
inline constexpr const char* UnreadableReply = "the server's reply could not be read";

// What a call carries besides its request.
struct CallAuth {
  bool deadline = true;    // 10 seconds from the start of the call
  std::string bearer;      // "authorization: Bearer <bearer>" when not empty
  std::string vaultToken;  // "x-vault-token" when not empty
};

// Fails only on a token that cannot travel as a header value.
util::Error PrepareContext(const Conn& conn, grpc::ClientContext& ctx, const CallAuth& auth);

// The status's code, with the text "rpc error: code = %s desc = %s"; empty
// for an OK status.
util::Error StatusError(const grpc::Status& s);

// StatusError of a call's status, noting on the connection whether anything
// came back from the server (received: a stream's message did): every call's
// outcome goes through here.
util::Error Settle(Conn& conn, const grpc::ClientContext& ctx, const grpc::Status& s,
                   bool received = false);

// The status of a finished unary call, with the framework's stand-in for a
// reply it could not decode made into what happened.
grpc::Status UnaryStatus(const grpc::ClientContext& ctx, grpc::Status s);

// Why no call can be made on this connection; empty when one can.
inline util::Error Usable(const std::shared_ptr<Conn>& conn) {
  if (!conn) return util::Error(NoConnectionError);
  if (conn->closed.load(std::memory_order_acquire)) return util::Error(ClosedError);
  return {};
}

// Holds one call: on the way in it makes sure the call goes out on a
// connection that is still there, or on a fresh attempt to connect (briefly
// waiting on the calling thread); it counts the call while it runs.
class CallScope {
 public:
  explicit CallScope(Conn& conn);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Conn& conn;
};

// One unary call on one stub of the connection.
template <class Stub, class Req, class Rep>
util::Error Unary(const std::shared_ptr<Conn>& conn, std::unique_ptr<Stub> Conn::*stub,
                  grpc::Status (Stub::*method)(grpc::ClientContext*, const Req&, Rep*),
                  const CallAuth& auth, const Req& req, Rep* rep) {
  if (auto err = Usable(conn); !err.empty()) return err;
  grpc::ClientContext ctx;
  if (auto err = PrepareContext(*conn, ctx, auth); !err.empty()) return err;
  CallScope scope(*conn);
  const grpc::Status s = ((*(conn.get()->*stub)).*method)(&ctx, req, rep);
  return Settle(*conn, ctx, UnaryStatus(ctx, s));
}

// Reads a server stream message by message, calling onMsg (returning an error
// to stop, which cancels the stream). The generated reader takes a message it
// cannot decode for the end of the stream; this one ends with an error, so a
// damaged stream never passes for a finished one.
template <class Msg, class Req, class OnMsg>
util::Error ReadStream(Conn& conn, const char* path, grpc::ClientContext& ctx, const Req& req,
                       OnMsg&& onMsg) {
  const grpc::internal::RpcMethod method(path, grpc::internal::RpcMethod::SERVER_STREAMING);
  CallScope scope(conn);
  std::unique_ptr<grpc::ClientReader<grpc::ByteBuffer>> reader(
      grpc::internal::ClientReaderFactory<grpc::ByteBuffer>::Create(conn.channel.get(), method,
                                                                    &ctx, req));
  grpc::ByteBuffer buf;
  bool received = false;
  while (reader->Read(&buf)) {
    received = true;
    Msg m;
    util::Error err =
        grpc::SerializationTraits<Msg>::Deserialize(&buf, &m).ok()
            ? onMsg(m)
            : StatusError(grpc::Status(grpc::StatusCode::INTERNAL, StreamDecodeMessage));
    if (!err.empty()) {
      ctx.TryCancel();
      reader->Finish();
      return err;
    }
  }
  const grpc::Status s = reader->Finish();
  return Settle(conn, ctx, s, received);
}

// The result of a call: its error, or the reply converted by build.
template <class T, class Fn>
util::Result<T> Reply(util::Error err, Fn&& build) {
  if (!err.empty()) return util::Result<T>::Failure(std::move(err));
  return util::Result<T>::Success(build());
}

using AuthStub = pb::AuthService::Stub;
using GitStub = pb::GitService::Stub;
using CICDStub = pb::CICDService::Stub;
using ProjectStub = pb::ProjectService::Stub;
using TaskStub = pb::TaskService::Stub;
using AdminStub = pb::AdminService::Stub;
using RunnerStub = pb::RunnerService::Stub;
using AuditStub = pb::AuditService::Stub;
using WebhookStub = pb::WebhookService::Stub;
using FeedbackStub = pb::FeedbackService::Stub;
using AIStub = pb::AIService::Stub;
using VaultStub = pb::VaultService::Stub;
using OrgStub = pb::OrgService::Stub;
using ModuleStub = pb::ModuleService::Stub;
using AgentStub = pb::AgentService::Stub;
using MessageStub = pb::MessageService::Stub;
using ClusterStub = pb::ClusterService::Stub;
using NotesStub = pb::NotesService::Stub;
using ProblemStub = pb::ProblemService::Stub;

}  // namespace zelmora::ui::api
