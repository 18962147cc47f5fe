// Administration calls: users, modules, audit log, status, restore and the
// server's documentation. The backup download lives in backup.cpp.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// The documentation is read at start-up and browsed without signing in, and a
// large document may take long: no deadline and no token.
static const CallAuth bareCall{false, {}, {}};

// The calls here that return data build the request, send it with Unary on the stub for the
// service, then hand err and a converting lambda to Reply; rep is captured by reference and lives
// until Reply returns.
util::Result<std::vector<AdminUser>> Client::ListUsers() {
  pb::Empty req;
  pb::UserList rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::ListUsers, signedCall(), req, &rep);
  return Reply<std::vector<AdminUser>>(
      err, [&] { return listFrom<AdminUser>(rep.users(), adminUserFromProto); });
}

util::Result<UserDetail> Client::GetUser(const std::string& userID) {
  pb::UserRequest req;
  req.set_user_id(userID);
  pb::User rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::GetUser, signedCall(), req, &rep);
  return Reply<UserDetail>(err, [&] { return userDetailFromProto(rep); });
}

// Roles are sent as the complete list given, in order; the updated User in the reply is read into
// rep but not returned, so only the error reaches the caller.
util::Error Client::UpdateUserRoles(const std::string& userID,
                                    const std::vector<std::string>& roles) {
  pb::UpdateUserRolesRequest req;
  req.set_user_id(userID);
  for (const auto& r : roles) req.add_roles(r);
  pb::User rep;
  return Unary(conn, &Conn::admin, &AdminStub::UpdateUserRoles, signedCall(), req, &rep);
}

util::Error Client::DeleteUser(const std::string& userID) {
  pb::UserRequest req;
  req.set_user_id(userID);
  pb::Empty rep;
  return Unary(conn, &Conn::admin, &AdminStub::DeleteUser, signedCall(), req, &rep);
}

// Modules go through the module stub, not the admin one, though both use the same signed call.
util::Result<std::vector<Module>> Client::ListModules() {
  pb::Empty req;
  pb::ModuleList rep;
  auto err = Unary(conn, &Conn::module, &ModuleStub::ListModules, signedCall(), req, &rep);
  return Reply<std::vector<Module>>(
      err, [&] { return listFrom<Module>(rep.modules(), moduleFromProto); });
}

// Enable and Disable differ only in the method called; the Module in the reply is dropped.
util::Error Client::EnableModule(const std::string& name) {
  pb::ModuleRequest req;
  req.set_name(name);
  pb::Module rep;
  return Unary(conn, &Conn::module, &ModuleStub::EnableModule, signedCall(), req, &rep);
}

util::Error Client::DisableModule(const std::string& name) {
  pb::ModuleRequest req;
  req.set_name(name);
  pb::Module rep;
  return Unary(conn, &Conn::module, &ModuleStub::DisableModule, signedCall(), req, &rep);
}

util::Result<std::vector<AuditEntry>> Client::ListAuditLog(const std::string& actorID,
                                                           const std::string& resourceType,
                                                           const std::string& projectID,
                                                           const std::string& action,
                                                           int64_t limit) {
  // Each filter is copied into the request as given, empty strings included.
  pb::ListAuditLogRequest req;
  req.set_actor_id(actorID);
  req.set_resource_type(resourceType);
  req.set_project_id(projectID);
  req.set_action(action);
  req.set_limit(static_cast<int32_t>(limit));
  pb::AuditLogList rep;
  auto err = Unary(conn, &Conn::audit, &AuditStub::ListAuditLog, signedCall(), req, &rep);
  return Reply<std::vector<AuditEntry>>(
      err, [&] { return listFrom<AuditEntry>(rep.entries(), auditEntryFromProto); });
}

util::Result<SystemStatus> Client::GetSystemStatus() {
  pb::Empty req;
  pb::SystemStatus rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::GetSystemStatus, signedCall(), req, &rep);
  return Reply<SystemStatus>(err, [&] { return systemStatusFromProto(rep); });
}

util::Result<std::string> Client::RestoreBackup(const std::string& archive, bool restoreDB,
                                                bool restoreRepos, bool restoreKeys) {
  // The whole archive travels in this one request's data field, not as a stream, together with the
  // three flags choosing what to restore.
  pb::RestoreRequest req;
  req.set_data(archive);
  req.set_restore_db(restoreDB);
  req.set_restore_repos(restoreRepos);
  req.set_restore_keys(restoreKeys);
  pb::RestoreResponse rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::RestoreBackup, signedCall(), req, &rep);
  // A refusal stated only in the reply is still a failed restore.
  if (err.empty() && !rep.success()) err = rep.message().empty() ? "restore failed" : rep.message();
  // On success the value is the server's message. If the call itself succeeded but success is
  // false, err already holds that message, or "restore failed" when it is empty, so the caller
  // sees a failure either way.
  return Reply<std::string>(err, [&] { return rep.message(); });
}

// Of the calls in this file, only this one and GetEmbeddedDoc use bareCall; the rest carry
// signedCall.
util::Result<std::vector<DocEntry>> Client::ListEmbeddedDocs() {
  pb::Empty req;
  pb::DocList rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::ListDocs, bareCall, req, &rep);
  return Reply<std::vector<DocEntry>>(
      err, [&] { return listFrom<DocEntry>(rep.docs(), docEntryFromProto); });
}

util::Result<std::string> Client::GetEmbeddedDoc(const std::string& name) {
  pb::DocRequest req;
  req.set_name(name);
  pb::DocContent rep;
  auto err = Unary(conn, &Conn::admin, &AdminStub::GetDoc, bareCall, req, &rep);
  // The document content is returned whole as one string.
  return Reply<std::string>(err, [&] { return rep.content(); });
}

}  // namespace zelmora::ui::api
