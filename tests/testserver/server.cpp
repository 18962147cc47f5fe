/*
 * Runs a real gRPC server for tests and keeps the state its services share in one Core: the store,
 * a queue of scripted behaviors per method path, the set of opened gates and the log of recorded
 * calls, all guarded by one mutex. Server::Start builds the Core, chooses TLS with a freshly made
 * self-signed pair or plain credentials, registers every service from MakeServices and starts
 * listening. The test then seeds the store, scripts behaviors and opens gates through Server. The
 * Core's waits poll every 2 ms and give up when the client cancels or Shutdown has set stopping.
 */
#include "tests/testserver/server.h"

#include <google/protobuf/util/json_util.h>
#include <grpcpp/security/server_credentials.h>

#include <nlohmann/json.hpp>

#include "tests/testserver/cert.h"
#include "tests/testserver/core.h"

namespace zelmora::testserver {

// Linear scan over the kept metadata; user-agent and grpc-* keys are dropped by Record, so asking
// for them returns false.
bool RecordedCall::HasMetadata(const std::string& key) const {
  for (const auto& [k, v] : Metadata)
    if (k == key) return true;
  return false;
}

// Only Status is set and Times keeps its default of 1, so the failure answers just the next call
// to the scripted method.
Behavior Behavior::Fail(grpc::StatusCode code, const std::string& msg) {
  Behavior b;
  b.Status = grpc::Status(code, msg);
  return b;
}

grpc::Status Cancelled() {
  return grpc::Status(grpc::StatusCode::CANCELLED, "client gave up");
}
grpc::Status NotFound(const std::string& what) {
  return grpc::Status(grpc::StatusCode::NOT_FOUND, what + " not found");
}
grpc::Status Invalid(const std::string& what) {
  return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, what);
}

// ---- Core ----

static std::string toJSON(const google::protobuf::Message& m) {
  // Primitive fields are printed even at their zero value and names keep their proto spelling, so
  // a test can look for a field that was sent empty.
  google::protobuf::util::JsonPrintOptions opts;
  opts.always_print_primitive_fields = true;
  opts.preserve_proto_field_names = true;
  std::string out;
  // Falls back to an empty object so that CallsJSON always has valid JSON to parse.
  if (!google::protobuf::util::MessageToJsonString(m, &out, opts).ok()) out = "{}";
  return out;
}

void Core::Record(grpc::ServerContext* ctx, const char* method,
                  const google::protobuf::Message& req) {
  // With recording off nothing is kept, so the call log does not grow without bound under endless
  // calls.
  if (!record) return;
  RecordedCall c;
  c.Method = method;
  c.Received = std::chrono::system_clock::now();
  c.Deadline = ctx->deadline();
  // gRPC reports time_point::max() when the client sent no deadline, so that value means none.
  c.HasDeadline = c.Deadline != std::chrono::system_clock::time_point::max();
  for (const auto& [k, v] : ctx->client_metadata()) {
    std::string key(k.data(), k.size()), value(v.data(), v.size());
    // rfind with position 0 is a prefix test: every key starting with "grpc-" is skipped.
    if (key == "user-agent" || key.rfind("grpc-", 0) == 0) continue;
    if (key == "authorization") {
      c.HasAuthorization = true;
      c.Authorization = value;
    }
    c.Metadata.emplace_back(std::move(key), std::move(value));
  }
  // The request is deep-copied through New and CopyFrom, so the recorded copy outlives the
  // handler's own request object.
  std::shared_ptr<google::protobuf::Message> copy(req.New());
  copy->CopyFrom(req);
  c.Request = copy;
  c.RequestJSON = toJSON(req);
  // The lock covers only the append; the copy and the JSON conversion happen before it.
  std::lock_guard lock(mu);
  calls.push_back(std::move(c));
}

// Returns the front behavior of the method's queue, or nothing when none is scripted.
std::optional<Behavior> Core::Take(const std::string& method) {
  std::lock_guard lock(mu);
  auto it = scripts.find(method);
  if (it == scripts.end() || it->second.empty()) return std::nullopt;
  Behavior b = it->second.front();
  // With Times 2, the first Take returns a copy still showing 2 and leaves 1 stored; the second
  // leaves 0 and pops it. Times 0 or below is never popped and answers every later call.
  if (b.Times > 0 && --it->second.front().Times == 0) it->second.pop_front();
  return b;
}

// Polls every 2 ms until d has passed. It returns false at once on cancel or stop. With d zero the
// loop is skipped and only cancellation is reported.
bool Core::Wait(grpc::ServerContext* ctx, std::chrono::milliseconds d) {
  const auto until = std::chrono::steady_clock::now() + d;
  while (std::chrono::steady_clock::now() < until) {
    if (ctx->IsCancelled() || stopping) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return !ctx->IsCancelled();
}

bool Core::WaitGate(grpc::ServerContext* ctx, const std::string& gate) {
  // An empty gate name means no gate, so the call goes on at once.
  while (!gate.empty()) {
    {
      std::lock_guard lock(mu);
      // Open only inserts, so once a gate is opened every later call passes it too.
      if (opened.count(gate)) return true;
    }
    if (ctx->IsCancelled() || stopping) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Blocks with no time limit until the client cancels or Shutdown sets stopping.
void Core::WaitCancelled(grpc::ServerContext* ctx) {
  while (!ctx->IsCancelled() && !stopping)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Returns the user id bound to the bearer token, or empty when the header is missing, lacks the
// "Bearer " prefix or names an unknown token.
std::string Core::Caller(grpc::ServerContext* ctx) {
  const auto& md = ctx->client_metadata();
  auto it = md.find("authorization");
  if (it == md.end()) return {};
  std::string v(it->second.data(), it->second.size());
  if (v.rfind("Bearer ", 0) != 0) return {};
  // 7 is the length of "Bearer ", so "Bearer tok-user-1001" looks up "tok-user-1001".
  auto t = store.Tokens.find(v.substr(7));
  return t == store.Tokens.end() ? std::string() : t->second;
}

// ---- Server ----

std::unique_ptr<Server> Server::Start(Options opts, std::string* err) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<Server> s(new Server());
  s->core = std::make_unique<Core>();
  Core& c = *s->core;
  c.host = opts.Host;
  c.record = opts.Record;
  std::shared_ptr<grpc::ServerCredentials> creds;
  if (opts.TLS) {
    CertPair pair = MakeSelfSigned();
    if (!pair.Err.empty()) {
      // err may be null; the caller then gets only the null result.
      if (err) *err = "certificate: " + pair.Err;
      return nullptr;
    }
    // Kept so that CertPEM can hand the self-signed certificate to a client that must trust it.
    c.certPEM = pair.CertPEM;
    grpc::SslServerCredentialsOptions ssl;
    ssl.pem_key_cert_pairs.push_back({pair.KeyPEM, pair.CertPEM});
    creds = grpc::SslServerCredentials(ssl);
  } else {
    creds = grpc::InsecureServerCredentials();
  }
  grpc::ServerBuilder b;
  // gRPC writes the bound port into c.port after BuildAndStart; Port 0 asks for a free one.
  b.AddListeningPort(opts.Host + ":" + std::to_string(opts.Port), creds, &c.port);
  // Hostile-size tests send replies far above the 4 MB default.
  b.SetMaxSendMessageSize(-1);
  // -1 removes the size limit in both directions.
  b.SetMaxReceiveMessageSize(-1);
  // The services are kept in the Core, so they live as long as the server that uses them.
  c.services = MakeServices(c);
  for (auto& svc : c.services) b.RegisterService(svc.get());
  c.server = b.BuildAndStart();
  // A port left at 0 means binding failed even if a server object was built.
  if (!c.server || c.port == 0) {
    if (err) *err = "cannot listen on " + opts.Host + ":" + std::to_string(opts.Port);
    return nullptr;
  }
  return s;
}

Server::~Server() {
  Shutdown();
}

// Returns early once the server has been reset, so a second call and the destructor do nothing.
void Server::Shutdown() {
  if (!core || !core->server) return;
  // Set before shutting down so that handlers polling in Wait, WaitGate or WaitCancelled return
  // within the one-second grace.
  core->stopping = true;
  core->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
  core->server->Wait();
  core->server.reset();
}

int Server::Port() const {
  return core->port;
}
std::string Server::Address() const {
  return core->host + ":" + std::to_string(core->port);
}
const std::string& Server::CertPEM() const {
  return core->certPEM;
}

// fn runs while the Core's mutex is held.
void Server::Seed(const std::function<void(Store&)>& fn) {
  std::lock_guard lock(core->mu);
  fn(core->store);
}

// Behaviors apply in the order scripted, each once its Times are spent; a Times 0 behavior at the
// front keeps those behind it from ever running.
void Server::Script(const std::string& method, Behavior b) {
  std::lock_guard lock(core->mu);
  core->scripts[method].push_back(std::move(b));
}

void Server::Open(const std::string& gate) {
  std::lock_guard lock(core->mu);
  core->opened.insert(gate);
}

// Opened gates and recorded calls stay as they are.
void Server::ClearScripts() {
  std::lock_guard lock(core->mu);
  core->scripts.clear();
}

// Returns a copy, so the test can read it while calls keep arriving.
std::vector<RecordedCall> Server::Calls() const {
  std::lock_guard lock(core->mu);
  return core->calls;
}

std::vector<RecordedCall> Server::CallsTo(const std::string& method) const {
  std::lock_guard lock(core->mu);
  std::vector<RecordedCall> out;
  for (const auto& c : core->calls)
    if (c.Method == method) out.push_back(c);
  return out;
}

// Scans from the newest call backwards, so the first match is the latest.
std::optional<RecordedCall> Server::LastCall(const std::string& method) const {
  std::lock_guard lock(core->mu);
  for (auto it = core->calls.rbegin(); it != core->calls.rend(); ++it)
    if (it->Method == method) return *it;
  return std::nullopt;
}

void Server::ClearCalls() {
  std::lock_guard lock(core->mu);
  core->calls.clear();
}

std::string Server::CallsJSON(const std::string& method) const {
  std::lock_guard lock(core->mu);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& c : core->calls) {
    // An empty method keeps every call.
    if (!method.empty() && c.Method != method) continue;
    nlohmann::json j;
    j["method"] = c.Method;
    // null when the client sent no authorization.
    j["authorization"] = c.HasAuthorization ? nlohmann::json(c.Authorization) : nlohmann::json();
    nlohmann::json md = nlohmann::json::object();
    for (const auto& [k, v] : c.Metadata) md[k] = v;
    j["metadata"] = md;
    // Time left when the call arrived, in milliseconds, or null without a deadline.
    j["deadline_ms"] = c.HasDeadline ? nlohmann::json(c.DeadlineIn().count()) : nlohmann::json();
    // With exceptions off, a text that fails to parse gives a discarded value instead of throwing.
    j["request"] = nlohmann::json::parse(c.RequestJSON, nullptr, false);
    out.push_back(std::move(j));
  }
  // Texts a hostile test sent may not be UTF-8; replace rather than throw.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zelmora::testserver
