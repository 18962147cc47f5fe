#pragma once
// A real gRPC server over TLS that stands in for the platform server in tests.
//
// It serves every call the client makes from an in-memory Store, records each
// call it receives (method path, "authorization" metadata, the deadline the
// client sent and the decoded request), and lets a test script the answer of
// a call: a reply, an error status, a delay, or a stream of chunks that may end
// in an error or hang until the client gives up.
//
//   auto srv = Server::Start();            // TLS, self-signed, 127.0.0.1:<free port>
//   srv->Seed([](Store& s) { s.Repos.push_back(...); });
//   srv->Script("/zelmora.v1.GitService/ListRepos", Behavior::Fail(grpc::StatusCode::NOT_FOUND,
//   "x"));
//   ... client calls srv->Address() with insecure set ...
//   auto calls = srv->CallsTo("/zelmora.v1.GitService/ListRepos");
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/testserver/store.h"

namespace zelmora::testserver {

struct RecordedCall {
  std::string Method;  // "/zelmora.v1.AuthService/Login"
  bool HasAuthorization = false;
  std::string Authorization;  // the "authorization" value as received
  // Every metadata entry the client sent, the framework's own (user-agent,
  // grpc-*) left out.
  std::vector<std::pair<std::string, std::string>> Metadata;
  bool HasDeadline = false;
  std::chrono::system_clock::time_point Deadline;
  std::chrono::system_clock::time_point Received;
  std::shared_ptr<const google::protobuf::Message> Request;
  std::string RequestJSON;  // proto field names, zero values included

  // The request as its own type; throws std::bad_cast on a wrong type.
  template <class T>
  const T& As() const {
    return dynamic_cast<const T&>(*Request);
  }
  // The deadline as time left when the call arrived.
  std::chrono::milliseconds DeadlineIn() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Received);
  }
  bool HasMetadata(const std::string& key) const;
};

// What one scripted call does instead of answering from the store.
struct Behavior {
  std::chrono::milliseconds Delay{0};  // before answering; cut short when the client gives up
  std::shared_ptr<const google::protobuf::Message> Reply;  // unary: the reply to send
  // Streams: the messages to send, in order, instead of the store's.
  std::vector<std::shared_ptr<const google::protobuf::Message>> Stream;
  bool ReplaceStream = false;          // send Stream even when it is empty
  std::optional<grpc::Status> Status;  // end with this status (after any stream messages)
  bool Hang = false;                   // after any stream messages, wait until the client cancels
  // When set, the call first waits until the gate of this name is opened
  // (Open), so that a test decides when a slow answer lands.
  std::string Gate;
  int Times = 1;  // calls this applies to; 0 for every call from now on

  static Behavior Fail(grpc::StatusCode code, const std::string& msg);
  template <class M>
  static Behavior With(const M& reply) {
    Behavior b;
    b.Reply = std::make_shared<M>(reply);
    return b;
  }
};

class Server {
 public:
  struct Options {
    bool TLS = true;
    int Port = 0;  // 0 picks a free port
    std::string Host = "127.0.0.1";
    bool Record = true;  // keep every call (off for benchmarks, whose calls never stop)
  };

  // Empty with the reason in err when the server cannot start.
  static std::unique_ptr<Server> Start(Options opts, std::string* err = nullptr);
  static std::unique_ptr<Server> Start() { return Start(Options{}); }
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int Port() const;
  std::string Address() const;  // "127.0.0.1:PORT"
  const std::string& CertPEM() const;

  // Runs fn on the store under the server's lock.
  void Seed(const std::function<void(Store&)>& fn);

  void Script(const std::string& method, Behavior b);
  void ClearScripts();
  // Lets every call waiting at gate, and every later one, go on.
  void Open(const std::string& gate);

  std::vector<RecordedCall> Calls() const;
  std::vector<RecordedCall> CallsTo(const std::string& method) const;
  std::optional<RecordedCall> LastCall(const std::string& method) const;
  void ClearCalls();
  // [{"method":..., "authorization":..., "metadata":{...}, "deadline_ms":...,
  //   "request":{...}}, ...]; of one method only when method is not empty.
  std::string CallsJSON(const std::string& method = "") const;

  // Stops serving; calls under way are cancelled. Also done by the destructor.
  void Shutdown();

  struct Core;  // the state the services share

 private:
  Server() = default;
  std::unique_ptr<Core> core;
};

// The path of every call the test server serves, "/zelmora.v1.Service/Method".
const std::vector<std::string>& ServedMethods();

}  // namespace zelmora::testserver
