// Administration, audit and module services.
#include <algorithm>

#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

// Returns a pointer into s.Users; it stays valid only until Users gains or loses an element.
Account* findAccount(Store& s, const std::string& id) {
  for (auto& a : s.Users)
    if (a.User.id() == id) return &a;
  return nullptr;
}

class Admin final : public pb::AdminService::Service {
 public:
  explicit Admin(Core& c) : core(c) {}

  grpc::Status ListUsers(grpc::ServerContext* ctx, const pb::Empty* req,
                         pb::UserList* rep) override {
    // Only the User messages are copied; passwords never leave the store.
    return Unary(core, ctx, "/zelmora.v1.AdminService/ListUsers", req, rep, [&](Store& s) {
      for (const auto& a : s.Users) *rep->add_users() = a.User;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetUser(grpc::ServerContext* ctx, const pb::UserRequest* req,
                       pb::User* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AdminService/GetUser", req, rep, [&](Store& s) {
      const Account* a = findAccount(s, req->user_id());
      if (!a) return NotFound("user");
      *rep = a->User;
      return grpc::Status::OK;
    });
  }

  grpc::Status UpdateUserRoles(grpc::ServerContext* ctx, const pb::UpdateUserRolesRequest* req,
                               pb::User* rep) override {
    // The whole role list is replaced by the request's, so an empty list removes every role.
    return Unary(core, ctx, "/zelmora.v1.AdminService/UpdateUserRoles", req, rep, [&](Store& s) {
      Account* a = findAccount(s, req->user_id());
      if (!a) return NotFound("user");
      *a->User.mutable_roles() = req->roles();
      *rep = a->User;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteUser(grpc::ServerContext* ctx, const pb::UserRequest* req,
                          pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AdminService/DeleteUser", req, rep, [&](Store& s) {
      // Only the first account with the id is erased.
      auto it = std::find_if(s.Users.begin(), s.Users.end(),
                             [&](const Account& a) { return a.User.id() == req->user_id(); });
      if (it == s.Users.end()) return NotFound("user");
      s.Users.erase(it);
      return grpc::Status::OK;
    });
  }

  grpc::Status GetSystemStatus(grpc::ServerContext* ctx, const pb::Empty* req,
                               pb::SystemStatus* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AdminService/GetSystemStatus", req, rep, [&](Store& s) {
      rep->set_version(s.ServerVersion);
      // Uptime is a fixed text and the counts are store sizes cast to int32.
      rep->set_uptime("1h0m0s");
      rep->set_user_count(static_cast<int32_t>(s.Users.size()));
      rep->set_repo_count(static_cast<int32_t>(s.Repos.size()));
      rep->set_pipeline_count(static_cast<int32_t>(s.Pipelines.size()));
      rep->set_vault_sealed(s.VaultSealed);
      rep->set_runner_count(static_cast<int32_t>(s.Runners.size()));
      rep->set_db_status(s.DBStatus);
      return grpc::Status::OK;
    });
  }

  grpc::Status ListDocs(grpc::ServerContext* ctx, const pb::Empty* req, pb::DocList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AdminService/ListDocs", req, rep, [&](Store& s) {
      for (const auto& [name, content] : s.Docs) {
        auto* d = rep->add_docs();
        d->set_name(name);
        // size is the content's length in bytes.
        d->set_size(static_cast<int64_t>(content.size()));
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status GetDoc(grpc::ServerContext* ctx, const pb::DocRequest* req,
                      pb::DocContent* rep) override {
    // The first document with the requested name wins; the not-found message includes the name.
    return Unary(core, ctx, "/zelmora.v1.AdminService/GetDoc", req, rep, [&](Store& s) {
      for (const auto& [name, content] : s.Docs)
        if (name == req->name()) {
          rep->set_name(name);
          rep->set_content(content);
          return grpc::Status::OK;
        }
      return NotFound("document " + req->name());
    });
  }

  grpc::Status CreateBackup(grpc::ServerContext* ctx, const pb::BackupRequest* req,
                            grpc::ServerWriter<pb::BackupChunk>* w) override {
    return Stream(core, ctx, "/zelmora.v1.AdminService/CreateBackup", req, w,
                  [&](Store& s, std::vector<pb::BackupChunk>& out) {
                    // A chunk size of 0 is raised to 1, since a zero step would never advance the
                    // loop.
                    const size_t step = std::max<size_t>(1, s.BackupChunkSize);
                    // A 150000-byte archive with the default 65536 step gives chunks of 65536,
                    // 65536 and 18928 bytes; an empty archive gives no chunks at all.
                    for (size_t at = 0; at < s.BackupArchive.size(); at += step) {
                      pb::BackupChunk c;
                      c.set_data(s.BackupArchive.substr(at, step));
                      c.set_filename("backup.tar.gz");
                      out.push_back(std::move(c));
                    }
                    // Only the last chunk carries the total, here 150000.
                    if (!out.empty())
                      out.back().set_total(static_cast<int64_t>(s.BackupArchive.size()));
                    return grpc::Status::OK;
                  });
  }

  grpc::Status RestoreBackup(grpc::ServerContext* ctx, const pb::RestoreRequest* req,
                             pb::RestoreResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AdminService/RestoreBackup", req, rep, [&](Store& s) {
      // An empty archive is reported in the reply with success false while the call itself ends
      // OK.
      if (req->data().empty()) {
        rep->set_success(false);
        rep->set_message("archive is empty");
        return grpc::Status::OK;
      }
      s.LastRestore = req->data();
      rep->set_success(true);
      rep->set_message("restored " + std::to_string(req->data().size()) + " bytes");
      // Details list the selected parts in a fixed order: database, repositories, keys.
      if (req->restore_db()) rep->add_details("database");
      if (req->restore_repos()) rep->add_details("repositories");
      if (req->restore_keys()) rep->add_details("keys");
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Audit final : public pb::AuditService::Service {
 public:
  explicit Audit(Core& c) : core(c) {}

  grpc::Status ListAuditLog(grpc::ServerContext* ctx, const pb::ListAuditLogRequest* req,
                            pb::AuditLogList* rep) override {
    // Empty filter fields match every entry, and a limit of 0 or below means no cap.
    return Unary(core, ctx, "/zelmora.v1.AuditService/ListAuditLog", req, rep, [&](Store& s) {
      for (const auto& e : s.Audit) {
        if (!req->actor_id().empty() && e.actor_id() != req->actor_id()) continue;
        if (!req->resource_type().empty() && e.resource_type() != req->resource_type()) continue;
        if (!req->project_id().empty() && e.project_id() != req->project_id()) continue;
        if (!req->action().empty() && e.action() != req->action()) continue;
        // The cap is checked only after the filters pass, so it counts matching entries only.
        if (req->limit() > 0 && rep->entries_size() >= req->limit()) break;
        *rep->add_entries() = e;
      }
      // total is the size of the whole log, not the number of entries that matched.
      rep->set_total(static_cast<int32_t>(s.Audit.size()));
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Modules final : public pb::ModuleService::Service {
 public:
  explicit Modules(Core& c) : core(c) {}

  grpc::Status ListModules(grpc::ServerContext* ctx, const pb::Empty* req,
                           pb::ModuleList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ModuleService/ListModules", req, rep, [&](Store& s) {
      for (const auto& m : s.Modules) *rep->add_modules() = m;
      return grpc::Status::OK;
    });
  }

  grpc::Status EnableModule(grpc::ServerContext* ctx, const pb::ModuleRequest* req,
                            pb::Module* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ModuleService/EnableModule", req, rep,
                 [&](Store& s) { return setEnabled(s, req->name(), true, rep); });
  }

  grpc::Status DisableModule(grpc::ServerContext* ctx, const pb::ModuleRequest* req,
                             pb::Module* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ModuleService/DisableModule", req, rep,
                 [&](Store& s) { return setEnabled(s, req->name(), false, rep); });
  }

 private:
  // Sets the flag and the status text together, "running" or "stopped", and returns the changed
  // module; an unknown name gives NOT_FOUND.
  static grpc::Status setEnabled(Store& s, const std::string& name, bool on, pb::Module* rep) {
    for (auto& m : s.Modules)
      if (m.name() == name) {
        m.set_enabled(on);
        m.set_status(on ? "running" : "stopped");
        *rep = m;
        return grpc::Status::OK;
      }
    return NotFound("module " + name);
  }

  Core& core;
};

}  // namespace

std::unique_ptr<grpc::Service> NewAdminService(Core& core) {
  return std::make_unique<Admin>(core);
}
std::unique_ptr<grpc::Service> NewAuditService(Core& core) {
  return std::make_unique<Audit>(core);
}
std::unique_ptr<grpc::Service> NewModuleService(Core& core) {
  return std::make_unique<Modules>(core);
}

}  // namespace zelmora::testserver
