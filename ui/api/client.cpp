#include "ui/api/client.h"

#include <grpcpp/security/tls_certificate_verifier.h>
#include <grpcpp/security/tls_credentials_options.h>

#include "ui/api/conn.h"
#include "ui/api/convert.h"
#include "ui/util/format.h"

namespace zelmora::ui::api {

Conn::Conn(std::shared_ptr<grpc::Channel> ch)
    : channel(std::move(ch)),
      auth(pb::AuthService::NewStub(channel)),
      git(pb::GitService::NewStub(channel)),
      cicd(pb::CICDService::NewStub(channel)),
      project(pb::ProjectService::NewStub(channel)),
      task(pb::TaskService::NewStub(channel)),
      admin(pb::AdminService::NewStub(channel)),
      runner(pb::RunnerService::NewStub(channel)),
      audit(pb::AuditService::NewStub(channel)),
      webhook(pb::WebhookService::NewStub(channel)),
      feedback(pb::FeedbackService::NewStub(channel)),
      ai(pb::AIService::NewStub(channel)),
      vault(pb::VaultService::NewStub(channel)),
      org(pb::OrgService::NewStub(channel)),
      module(pb::ModuleService::NewStub(channel)),
      agent(pb::AgentService::NewStub(channel)),
      msg(pb::MessageService::NewStub(channel)),
      cluster(pb::ClusterService::NewStub(channel)),
      notes(pb::NotesService::NewStub(channel)),
      problem(pb::ProblemService::NewStub(channel)) {}

static std::shared_ptr<grpc::ChannelCredentials> transportCredentials(bool insecure) {
  if (!insecure) return grpc::SslCredentials(grpc::SslCredentialsOptions());
  // Turning off verification alone still checks the host name: all three are needed.
  grpc::experimental::TlsChannelCredentialsOptions opts;
  opts.set_verify_server_certs(false);
  opts.set_certificate_verifier(std::make_shared<grpc::experimental::NoOpCertificateVerifier>());
  opts.set_check_call_host(false);
  return grpc::experimental::TlsCredentials(opts);
}

// The framework's reconnect wait grows towards two minutes, so a client left
// running across a server restart would stay cut off long after the server is
// back; an interactive client tries again within seconds.
static grpc::ChannelArguments channelArguments() {
  grpc::ChannelArguments args;
  args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 1000);
  args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 1000);
  args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 4000);
  return args;
}

util::Result<std::shared_ptr<Client>> Client::New(const std::string& addr, bool insecure) {
  using R = util::Result<std::shared_ptr<Client>>;
  auto creds = transportCredentials(insecure);
  if (!creds) return R::Failure(util::Format("dial %s: cannot make TLS credentials", addr));
  auto ch = grpc::CreateCustomChannel(addr, creds, channelArguments());
  // The framework never refuses a target outright: for one it cannot resolve it
  // hands back a channel that fails every call, and only such a channel is in
  // transient failure before anything tried to connect.
  if (!ch || ch->GetState(false) == GRPC_CHANNEL_TRANSIENT_FAILURE)
    return R::Failure(util::Format("dial %s: the target uri is not valid", addr));
  return R::Success(std::shared_ptr<Client>(new Client(std::make_shared<Conn>(std::move(ch)))));
}

std::shared_ptr<Client> Client::OnChannel(std::shared_ptr<grpc::Channel> channel) {
  return std::shared_ptr<Client>(new Client(std::make_shared<Conn>(std::move(channel))));
}

Client::Client() : token(std::make_shared<TokenStore>()) {}

Client::Client(std::shared_ptr<Conn> c)
    : conn(std::move(c)), token(std::make_shared<TokenStore>()) {}

Client::~Client() = default;

CallAuth Client::signedCall() const {
  return CallAuth{true, token->Get(), {}};
}

void Client::SetToken(const std::string& t) {
  token->Set(t);
}

std::string Client::Token() const {
  return token->Get();
}

util::Result<AuthResult> Client::Login(const std::string& user, const std::string& pass) {
  pb::LoginRequest req;
  req.set_username(user);
  req.set_password(pass);
  pb::AuthResponse rep;
  auto err = Unary(conn, &Conn::auth, &AuthStub::Login, signedCall(), req, &rep);
  if (err.empty()) token->Set(rep.access_token());
  return Reply<AuthResult>(err, [&] {
    return AuthResult{rep.access_token(), userFromProto(rep.user())};
  });
}

util::Result<AuthResult> Client::Register(const std::string& user, const std::string& email,
                                          const std::string& pass) {
  pb::RegisterRequest req;
  req.set_username(user);
  req.set_email(email);
  req.set_password(pass);
  pb::AuthResponse rep;
  auto err = Unary(conn, &Conn::auth, &AuthStub::Register, signedCall(), req, &rep);
  if (err.empty()) token->Set(rep.access_token());
  return Reply<AuthResult>(err, [&] {
    return AuthResult{rep.access_token(), userFromProto(rep.user())};
  });
}

void Client::Logout(const std::string& heldToken) {
  pb::LogoutRequest req;
  pb::Empty rep;
  (void)Unary(conn, &Conn::auth, &AuthStub::Logout, CallAuth{true, heldToken, {}}, req, &rep);
}

void Client::Close() {
  // Calls may still be under way on other threads, so the stubs stay alive; the
  // channel goes with the last holder of the connection record.
  if (conn) conn->closed.store(true, std::memory_order_release);
}

void Client::ResetConnectionBackoff() {
  if (conn) grpc::experimental::ChannelResetConnectionBackoff(conn->channel.get());
}

void Client::SetCallTimeout(std::chrono::milliseconds timeout) {
  if (conn) conn->timeoutMs.store(timeout.count(), std::memory_order_relaxed);
}

// Waits while the channel stays in this state, for at most d.
static void waitWhile(grpc::Channel& ch, grpc_connectivity_state state,
                      std::chrono::milliseconds d) {
  if (ch.GetState(false) != state) return;
  ch.WaitForStateChange(state, std::chrono::system_clock::now() + d);
}

// Any time ahead at all: see pollOnce.
constexpr auto deadConnectionPoll = std::chrono::microseconds(100);
// Enough for a connection attempt to a server that is there.
constexpr auto reconnectWait = std::chrono::milliseconds(500);

// Lets the framework read what arrived on its connections while nothing
// polled them: one turn of its poller, which serves every connection, on a
// queue of our own that nothing else completes. A deadline that has passed
// polls nothing; the framework's clock counts whole milliseconds, so this
// lasts until its next one.
static void pollOnce() {
  grpc::CompletionQueue cq;
  void* tag = nullptr;
  bool ok = false;
  (void)cq.AsyncNext(&tag, &ok, std::chrono::system_clock::now() + deadConnectionPoll);
  cq.Shutdown();
  while (cq.Next(&tag, &ok)) {
  }
}

CallScope::CallScope(Conn& c) : conn(c) {
  // A synchronous client polls its connection only while a call runs, so one
  // the server dropped in between still reads as ready, and a call written to
  // it fails with its teardown ("Socket closed", "Connection reset by peer").
  // Polling first takes such a connection down, and the call goes out on a
  // new one. While another call runs, its thread polls already.
  if (conn.inFlight.load(std::memory_order_acquire) == 0 &&
      conn.channel->GetState(false) == GRPC_CHANNEL_READY)
    pollOnce();
  // After a failed attempt the channel fails every call at once until its
  // reconnect wait has passed, even when the server is back: try again now,
  // and let the call wait for the attempt's outcome.
  if (conn.channel->GetState(false) == GRPC_CHANNEL_TRANSIENT_FAILURE) {
    grpc::experimental::ChannelResetConnectionBackoff(conn.channel.get());
    waitWhile(*conn.channel, GRPC_CHANNEL_TRANSIENT_FAILURE, reconnectWait);
  }
  conn.inFlight.fetch_add(1, std::memory_order_acq_rel);
}

CallScope::~CallScope() {
  conn.inFlight.fetch_sub(1, std::memory_order_acq_rel);
}

bool Client::Online() const {
  if (!conn) return true;
  if (conn->unreachable.load(std::memory_order_relaxed)) return false;
  return conn->channel->GetState(false) != GRPC_CHANNEL_TRANSIENT_FAILURE;
}

std::shared_ptr<VaultClient> Client::NewVaultClient() {
  return std::make_shared<VaultClient>(conn, [t = token] { return t->Get(); });
}

}  // namespace zelmora::ui::api
