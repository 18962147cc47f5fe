#pragma once
// What the services share: the store, the recorded calls, the scripts, and the
// two shapes of handler every call goes through.
#include <atomic>
#include <set>
#include <thread>

#include "proto/gen/zelmora.grpc.pb.h"
#include "tests/testserver/server.h"

namespace zelmora::testserver {

struct Server::Core {
  mutable std::mutex mu;  // guards store, calls and scripts
  Store store;
  std::vector<RecordedCall> calls;
  std::map<std::string, std::deque<Behavior>> scripts;
  std::set<std::string> opened;  // gates

  std::unique_ptr<grpc::Server> server;
  std::vector<std::unique_ptr<grpc::Service>> services;
  int port = 0;
  std::string host;
  std::string certPEM;
  std::atomic<bool> stopping{false};
  bool record = true;

  void Record(grpc::ServerContext* ctx, const char* method, const google::protobuf::Message& req);
  std::optional<Behavior> Take(const std::string& method);
  // Waits d; false when the client gave up first.
  bool Wait(grpc::ServerContext* ctx, std::chrono::milliseconds d);
  void WaitCancelled(grpc::ServerContext* ctx);
  // Waits until gate ("" is always open) is opened; false when the client
  // gave up first.
  bool WaitGate(grpc::ServerContext* ctx, const std::string& gate);
  // The user id of the call's bearer token, empty when unknown.
  std::string Caller(grpc::ServerContext* ctx);
};

using Core = Server::Core;

grpc::Status Cancelled();
grpc::Status NotFound(const std::string& what);
grpc::Status Invalid(const std::string& what);

// A unary call: recorded, then scripted or answered by fn(store) under the lock.
template <class Req, class Rep, class Fn>
grpc::Status Unary(Core& core, grpc::ServerContext* ctx, const char* method, const Req* req,
                   Rep* rep, Fn&& fn) {
  core.Record(ctx, method, *req);
  if (auto b = core.Take(method)) {
    if (!core.WaitGate(ctx, b->Gate) || !core.Wait(ctx, b->Delay)) return Cancelled();
    if (b->Hang) {
      core.WaitCancelled(ctx);
      return Cancelled();
    }
    if (b->Status) return *b->Status;
    if (b->Reply) {
      if (b->Reply->GetDescriptor() != rep->GetDescriptor())
        return grpc::Status(grpc::StatusCode::INTERNAL, "scripted reply has the wrong type");
      rep->CopyFrom(*b->Reply);
      return grpc::Status::OK;
    }
  }
  std::lock_guard lock(core.mu);
  return fn(core.store);
}

// A server stream: recorded, then scripted or fed by items(store), which
// returns the messages to send (taken under the lock, sent without it).
template <class Req, class Msg, class Fn>
grpc::Status Stream(Core& core, grpc::ServerContext* ctx, const char* method, const Req* req,
                    grpc::ServerWriter<Msg>* w, Fn&& items) {
  core.Record(ctx, method, *req);
  auto b = core.Take(method);
  if (b && (!core.WaitGate(ctx, b->Gate) || !core.Wait(ctx, b->Delay))) return Cancelled();
  std::vector<Msg> out;
  grpc::Status end = grpc::Status::OK;
  if (b && (b->ReplaceStream || !b->Stream.empty())) {
    for (const auto& m : b->Stream) {
      if (m->GetDescriptor() != Msg::descriptor())
        return grpc::Status(grpc::StatusCode::INTERNAL, "scripted message has the wrong type");
      out.push_back(static_cast<const Msg&>(*m));
    }
  } else if (!b || (!b->Status && !b->Hang)) {
    std::lock_guard lock(core.mu);
    end = items(core.store, out);
  }
  for (const auto& m : out) {
    // A message the encoder refuses would end the stream without a status.
    if (std::string bytes; !m.SerializeToString(&bytes))
      return grpc::Status(grpc::StatusCode::INTERNAL, "message cannot be encoded");
    if (ctx->IsCancelled() || !w->Write(m)) return Cancelled();
  }
  if (b && b->Hang) {
    core.WaitCancelled(ctx);
    return Cancelled();
  }
  if (b && b->Status) return *b->Status;
  return end;
}

// The services, one object each, all on the same core.
std::vector<std::unique_ptr<grpc::Service>> MakeServices(Core& core);
std::unique_ptr<grpc::Service> NewAuthService(Core& core);
std::unique_ptr<grpc::Service> NewRunnerService(Core& core);
std::unique_ptr<grpc::Service> NewGitService(Core& core);
std::unique_ptr<grpc::Service> NewCICDService(Core& core);
std::unique_ptr<grpc::Service> NewProjectService(Core& core);
std::unique_ptr<grpc::Service> NewTaskService(Core& core);
std::unique_ptr<grpc::Service> NewNotesService(Core& core);
std::unique_ptr<grpc::Service> NewProblemService(Core& core);
std::unique_ptr<grpc::Service> NewAdminService(Core& core);
std::unique_ptr<grpc::Service> NewAuditService(Core& core);
std::unique_ptr<grpc::Service> NewModuleService(Core& core);
std::unique_ptr<grpc::Service> NewOrgService(Core& core);
std::unique_ptr<grpc::Service> NewWebhookService(Core& core);
std::unique_ptr<grpc::Service> NewFeedbackService(Core& core);
std::unique_ptr<grpc::Service> NewVaultService(Core& core);
std::unique_ptr<grpc::Service> NewAgentService(Core& core);
std::unique_ptr<grpc::Service> NewMessageService(Core& core);
std::unique_ptr<grpc::Service> NewAIService(Core& core);
std::unique_ptr<grpc::Service> NewClusterService(Core& core);

// Finds the element whose id() is id; nullptr when there is none.
template <class Vec>
auto FindByID(Vec& v, const std::string& id) -> decltype(&v[0]) {
  for (auto& e : v)
    if (e.id() == id) return &e;
  return nullptr;
}

template <class Vec>
bool EraseByID(Vec& v, const std::string& id) {
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id() == id) {
      v.erase(it);
      return true;
    }
  return false;
}

// The first n of a list, all of it for n <= 0.
template <class T>
void CopyLimited(const std::vector<T>& in, int n, google::protobuf::RepeatedPtrField<T>* out) {
  for (const auto& e : in) {
    if (n > 0 && out->size() >= n) break;
    *out->Add() = e;
  }
}

}  // namespace zelmora::testserver
