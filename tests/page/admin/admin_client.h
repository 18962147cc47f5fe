/*
 * AdminClient overrides each admin call by passing its method name, its arguments as strings and a
 * reply taken from its public fields to the inherited answer. Tests edit those fields before a
 * screen loads to change what it is shown. ScreenTest hands the fixture's client to one screen and
 * lays that screen out a frame at a time with draw.
 */
#pragma once
// A stand-in client for the users, backup and audit screens: answers from its
// fields, records every call and can hold or fail any of them.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/page_fixture.h"
#include "tests/page/common/stand_in_client.h"
#include "ui/util/text.h"

namespace zelmora::ui::testing {

class AdminClient : public StandInClient {
 public:
  // Public so a test can replace the listed users before the screen asks for them.
  std::vector<api::AdminUser> Users{
      {"u-1", 1, "alice", "alice@example.com", {"admin", "developer"}},
      {"u-2", 2, "bob", "bob@example.com", {"developer"}}};
  // Keyed by user id; GetUser looks its argument up here.
  std::map<std::string, api::UserDetail> Details{
      {"u-1", {"u-1", "alice", "alice@example.com", {"admin", "developer"}, "2026-01-02", ""}},
      {"u-2", {"u-2", "bob", "bob@example.com", {"developer"}, "2026-02-03", "2026-12-01 10:00"}}};
  std::vector<api::SSHKey> Keys{{"k-1", "laptop", "SHA256:laptopkey"}};
  std::vector<api::Module> Modules{{"registry", "Container registry", true, true, "running"},
                                   {"mail", "Outgoing mail", false, false, "stopped"}};
  std::vector<api::AuditEntry> Audit{
      {"a-1", "alice", "login", "user", "u-1", "alice", "from ui", "2026-12-16 00:00:01"},
      {"a-2", "bob", "delete", "repo", "r-1", "", "gone", "2026-12-16 00:00:02"}};
  api::BackupFile Archive{"/home/u/zelmora-backups/zelmora-backup-1.tar.gz", 4100};
  std::string RestoreReply = "restored";

  util::Result<std::vector<api::AdminUser>> ListUsers() override {
    return answer("ListUsers", {}, Users);
  }
  util::Result<api::UserDetail> GetUser(const std::string& id) override {
    api::UserDetail d;
    d.ID = id;
    // An id missing from Details still answers: GetUser("u-9") yields a detail whose ID is "u-9"
    // and whose other fields are defaulted.
    if (auto it = Details.find(id); it != Details.end()) d = it->second;
    return answer("GetUser", {id}, d);
  }
  util::Error UpdateUserRoles(const std::string& id, const std::vector<std::string>& r) override {
    std::vector<std::string> args{id};
    // The recorded arguments are the id followed by each role in order, so UpdateUserRoles("u-2",
    // {"admin"}) records {"u-2", "admin"}.
    args.insert(args.end(), r.begin(), r.end());
    // The call has no reply of its own, so the 0 is dropped and only the error is kept.
    return answer("UpdateUserRoles", args, 0).Err;
  }
  util::Error DeleteUser(const std::string& id) override {
    return answer("DeleteUser", {id}, 0).Err;
  }
  util::Result<std::vector<api::Module>> ListModules() override {
    return answer("ListModules", {}, Modules);
  }
  util::Error EnableModule(const std::string& n) override {
    return answer("EnableModule", {n}, 0).Err;
  }
  util::Error DisableModule(const std::string& n) override {
    return answer("DisableModule", {n}, 0).Err;
  }
  util::Result<std::vector<api::SSHKey>> ListSSHKeys() override {
    return answer("ListSSHKeys", {}, Keys);
  }
  util::Result<std::vector<api::AuditEntry>> ListAuditLog(const std::string& actor,
                                                          const std::string& type,
                                                          const std::string& project,
                                                          const std::string& action,
                                                          int64_t limit) override {
    // The limit is recorded as decimal text, so a limit of 50 is recorded as "50".
    return answer("ListAuditLog", {actor, type, project, action, std::to_string(limit)}, Audit);
  }
  util::Result<api::BackupFile> CreateBackup(bool images) override {
    // The flag is recorded as the text "true" or "false".
    return answer("CreateBackup", {images ? "true" : "false"}, Archive);
  }
  util::Result<std::string> RestoreBackup(const std::string& data, bool db, bool repos,
                                          bool keys) override {
    const auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    // The data is recorded as given, and each flag in parameter order as "true" or "false".
    return answer("RestoreBackup", {data, b(db), b(repos), b(keys)}, RestoreReply);
  }
};

using AdminTest = PageTest<AdminClient>;

// One of these screens on the stand-in client, laid out a frame at a time.
template <class Screen>
class ScreenTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // Set after AdminTest::SetUp has run, so the screen gets the client that the fixture has
    // prepared.
    screen.Client = client;
  }
  toolkit::Rect draw() {
    // Lays the screen out for one frame with the fixture's theme th, and returns the Rect that
    // frame returns.
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }

  Screen screen;
};

}  // namespace zelmora::ui::testing
