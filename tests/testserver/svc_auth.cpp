// Authentication and runner services.
#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

// The key's std::hash in decimal behind a "SHA256:" prefix; the value depends on the standard
// library's hash.
std::string fingerprintOf(const std::string& key) {
  return "SHA256:" + std::to_string(std::hash<std::string>{}(key));
}

// NewID uses the user id as prefix: for "user-1001" with NextID at 1002, the token is
// "tok-user-1001-1003". Each call adds a new token and leaves older ones valid.
std::string issueToken(Store& s, const std::string& userID) {
  std::string t = "tok-" + s.NewID(userID);
  s.Tokens[t] = userID;
  return t;
}

class Auth final : public pb::AuthService::Service {
 public:
  explicit Auth(Core& c) : core(c) {}

  grpc::Status Register(grpc::ServerContext* ctx, const pb::RegisterRequest* req,
                        pb::AuthResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/Register", req, rep, [&](Store& s) {
      // Missing username or password is rejected before the duplicate check.
      if (req->username().empty() || req->password().empty())
        return Invalid("username and password are required");
      for (const auto& a : s.Users)
        if (a.User.username() == req->username())
          return grpc::Status(grpc::StatusCode::ALREADY_EXISTS, "username already taken");
      // NewID runs here and again in issueToken, so one registration uses two identifiers. Every
      // new user gets the single role developer.
      Account a{MakeUser(s.NewID("user"), req->username(), {"developer"}), req->password()};
      a.User.set_email(req->email());
      // Set before the push, so with two users already stored the new one gets 3.
      a.User.set_numeric_id(static_cast<int32_t>(s.Users.size() + 1));
      s.Users.push_back(a);
      rep->set_access_token(issueToken(s, a.User.id()));
      *rep->mutable_user() = a.User;
      return grpc::Status::OK;
    });
  }

  grpc::Status Login(grpc::ServerContext* ctx, const pb::LoginRequest* req,
                     pb::AuthResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/Login", req, rep, [&](Store& s) {
      for (auto& a : s.Users) {
        if (a.User.username() != req->username() || a.Password != req->password()) continue;
        // last_login is set on the stored account before the copy, so the reply shows it too.
        SetTime(a.User.mutable_last_login(), NowSeconds());
        rep->set_access_token(issueToken(s, a.User.id()));
        *rep->mutable_user() = a.User;
        return grpc::Status::OK;
      }
      // An unknown name and a wrong password give the same status and message.
      return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "invalid username or password");
    });
  }

  grpc::Status Logout(grpc::ServerContext* ctx, const pb::LogoutRequest* req,
                      pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/Logout", req, rep, [&](Store& s) {
      // Removes only the token from the bearer header; a missing or malformed header still ends
      // OK.
      const auto& md = ctx->client_metadata();
      if (auto it = md.find("authorization"); it != md.end()) {
        std::string v(it->second.data(), it->second.size());
        if (v.rfind("Bearer ", 0) == 0) s.Tokens.erase(v.substr(7));
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status AddSSHKey(grpc::ServerContext* ctx, const pb::AddSSHKeyRequest* req,
                         pb::SSHKey* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/AddSSHKey", req, rep, [&](Store& s) {
      if (req->name().empty() || req->public_key().empty())
        return Invalid("name and public key are required");
      pb::SSHKey k;
      k.set_id(s.NewID("ssh"));
      k.set_name(req->name());
      // The fingerprint comes from the public key alone, so the same key added twice gets the same
      // fingerprint under new ids.
      k.set_fingerprint(fingerprintOf(req->public_key()));
      SetTime(k.mutable_created_at(), NowSeconds());
      s.SSHKeys.push_back(k);
      *rep = k;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListSSHKeys(grpc::ServerContext* ctx, const pb::Empty* req,
                           pb::SSHKeyList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/ListSSHKeys", req, rep, [&](Store& s) {
      for (const auto& k : s.SSHKeys) *rep->add_keys() = k;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteSSHKey(grpc::ServerContext* ctx, const pb::DeleteKeyRequest* req,
                            pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/DeleteSSHKey", req, rep, [&](Store& s) {
      // NOT_FOUND when EraseByID reports no key with that id.
      return EraseByID(s.SSHKeys, req->id()) ? grpc::Status::OK : NotFound("ssh key");
    });
  }

  grpc::Status ListMTLSKeys(grpc::ServerContext* ctx, const pb::Empty* req,
                            pb::MTLSKeyList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AuthService/ListMTLSKeys", req, rep, [&](Store& s) {
      for (const auto& k : s.MTLSKeys) *rep->add_keys() = k;
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Runner final : public pb::RunnerService::Service {
 public:
  explicit Runner(Core& c) : core(c) {}

  grpc::Status ListRunners(grpc::ServerContext* ctx, const pb::Empty* req,
                           pb::RunnerList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.RunnerService/ListRunners", req, rep, [&](Store& s) {
      for (const auto& r : s.Runners) *rep->add_runners() = r;
      return grpc::Status::OK;
    });
  }

  grpc::Status TriggerEnvSync(grpc::ServerContext* ctx, const pb::EnvSyncRequest* req,
                              pb::EnvSyncResponse* rep) override {
    // Problems come back in the reply's error field while the status stays OK; the runner is
    // checked before the secret path.
    return Unary(core, ctx, "/zelmora.v1.RunnerService/TriggerEnvSync", req, rep, [&](Store& s) {
      rep->set_runner_id(req->runner_id());
      const pb::RunnerInfo* r = FindByID(s.Runners, req->runner_id());
      if (!r) {
        rep->set_error("runner " + req->runner_id() + " is not connected");
      } else if (!s.Secrets.count(req->secret_path())) {
        rep->set_error("secret " + req->secret_path() + " not found");
      } else {
        rep->set_dispatched(true);
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status CreateRunnerToken(grpc::ServerContext* ctx, const pb::CreateRunnerTokenRequest* req,
                                 pb::CreateRunnerTokenResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.RunnerService/CreateRunnerToken", req, rep, [&](Store& s) {
      if (req->runner_name().empty()) return Invalid("runner name is required");
      // The token embeds the runner name through NewID, such as "zrt_build-1001" for "build" with
      // NextID at 1000.
      rep->set_token("zrt_" + s.NewID(req->runner_name()));
      // Only the ttl text prefixed with "in ", so "24h" gives "in 24h" and an empty ttl gives "in
      // ".
      rep->set_expires_at("in " + req->ttl());
      return grpc::Status::OK;
    });
  }

  grpc::Status ListRunnerKeys(grpc::ServerContext* ctx, const pb::Empty* req,
                              pb::RunnerKeyList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.RunnerService/ListRunnerKeys", req, rep, [&](Store& s) {
      for (const auto& k : s.RunnerKeys) *rep->add_keys() = k;
      return grpc::Status::OK;
    });
  }

  grpc::Status RevokeRunnerKey(grpc::ServerContext* ctx, const pb::RevokeRunnerKeyRequest* req,
                               pb::Empty* rep) override {
    // Every key of the runner is marked revoked and stays listed; NOT_FOUND only when no key
    // belongs to it.
    return Unary(core, ctx, "/zelmora.v1.RunnerService/RevokeRunnerKey", req, rep, [&](Store& s) {
      bool found = false;
      for (auto& k : s.RunnerKeys)
        if (k.runner_id() == req->runner_id()) {
          k.set_status("revoked");
          found = true;
        }
      return found ? grpc::Status::OK : NotFound("runner key");
    });
  }

 private:
  Core& core;
};

}  // namespace

std::unique_ptr<grpc::Service> NewAuthService(Core& core) {
  return std::make_unique<Auth>(core);
}
std::unique_ptr<grpc::Service> NewRunnerService(Core& core) {
  return std::make_unique<Runner>(core);
}

}  // namespace zelmora::testserver
