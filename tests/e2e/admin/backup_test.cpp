#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/admin/admin_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string admin = "/zelmora.v1.AdminService/";

// The client runs with a home folder of its own, so that its archives never
// land in the real one; made before the client starts.
struct TempHome {
  std::string path, old;
  TempHome() {
    std::string t = (fs::temp_directory_path() / "zelmora-e2e-home-XXXXXX").string();
    path = ::mkdtemp(t.data());
    if (const char* h = std::getenv("HOME")) old = h;
    ::setenv("HOME", path.c_str(), 1);
  }
  ~TempHome() {
    ::setenv("HOME", old.c_str(), 1);
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::vector<fs::path> archives() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path + "/zelmora-backups", ec))
      out.push_back(e.path());
    return out;
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class BackupE2E : public TempHome, public AdminPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start("backup"));
    ASSERT_TRUE(ui.WaitFor([&] { return ClickableBox(ui, "Restore").has_value(); }));
    Settle();
    const auto b = ClickableBox(ui, "Create & Download Backup");
    ASSERT_TRUE(b);
    backupBtn = *b;
    restoreBtn = *ClickableBox(ui, "Restore");
  }
  // Types a path into the restore field, above the component row.
  void typePath(const std::string& p) {
    ClickAt(restoreBtn.X + 200, restoreBtn.Y - 56);
    XKey("ctrl+a");
    XKey("BackSpace");
    XType(p);
    Settle();
  }
  // The component rows, left to right, just above the restore button.
  void component(int i) {
    static const int x[] = {12, 87, 151};
    ClickAt(restoreBtn.X + x[i], restoreBtn.Y - 20);
  }
  std::string restoreMsgColour() {
    const std::string shot = ui.Screenshot("probe");
    const Box below{221, restoreBtn.Y + restoreBtn.H, 1000, 30};
    if (FindColour(shot, "#F85149", below, 25)) return "red";
    if (FindColour(shot, "#3FB950", below, 25)) return "green";
    return "";
  }

  Box backupBtn, restoreBtn;
};

TEST_F(BackupE2E, DownloadsAPrivateArchiveAndAFailedStreamLeavesNoFile) {
  shots("backup");
  ClickAt(backupBtn.CX(), backupBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("history") == "1"; }));
  EXPECT_EQ(ui.Screen("busy"), "false");
  const auto calls = Calls(srv, admin + "CreateBackup");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["request"], json::parse(R"({"include_images":false})"));
  EXPECT_EQ(calls[0].value("authorization", "").rfind("Bearer ", 0), 0u);
  const auto files = archives();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(readFile(files[0]), std::string("\x1f\x8b\x08\x00", 4) + std::string(4096, 'z'));
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((path + "/zelmora-backups").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(HasEvent(ui, "backup|start|includeImages=false"));
  EXPECT_TRUE(HasEvent(ui, "backup|done|size=4100 file=" + files[0].string()));
  shots("backup-done");

  // Cut after two chunks: an error, no second file, no history entry.
  ASSERT_EQ(srv.Script(R"({"method":")" + admin + R"(CreateBackup","stream":[
      {"data":"AAAA"},{"data":"BBBB"}],"code":"Unavailable","message":"connection lost"})"),
            200);
  // The same spot again: once a press there is no second one of a double-click.
  ASSERT_TRUE(ui.WaitFor([&] { return !PressesHeld(ui); }));
  ClickAt(backupBtn.CX(), backupBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "backup|error|"); }));
  Settle();
  EXPECT_EQ(ui.Screen("history"), "1");
  EXPECT_EQ(archives().size(), 1u);
  shots("backup-stream-failed");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(BackupE2E, ADoubleClickMakesOneArchive) {
  const PressCount p = FastClicks(ui, backupBtn.CX(), backupBtn.CY(), 2);
  EXPECT_EQ(p.Ended, 2);
  // The second press met the button busy or just done: dropped.
  EXPECT_EQ(p.Dropped, 1);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("history") == "1"; }));
  Settle();
  EXPECT_EQ(ui.Screen("busy"), "false");
  EXPECT_EQ(ui.Screen("history"), "1");
  EXPECT_EQ(Calls(srv, admin + "CreateBackup").size(), 1u);
  const auto files = archives();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(readFile(files[0]), std::string("\x1f\x8b\x08\x00", 4) + std::string(4096, 'z'));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(BackupE2E, RestoreSendsTheFileAndARefusedRestoreIsAnError) {
  // An empty archive, which the server refuses with success false.
  const std::string empty = path + "/empty.tar.gz";
  std::ofstream(empty).close();
  typePath(empty);
  component(0);
  component(2);
  ClickAt(restoreBtn.CX(), restoreBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "restore|error|archive is empty"); }));
  EXPECT_THAT(EventsWithPrefix(ui, "restore|done|"), ::testing::IsEmpty());
  const auto calls = Calls(srv, admin + "RestoreBackup");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["request"].value("restore_db", false), true);
  EXPECT_EQ(calls[0]["request"].value("restore_repos", false), false);
  EXPECT_EQ(calls[0]["request"].value("restore_keys", false), true);
  EXPECT_TRUE(HasEvent(ui, "restore|start|path=" + empty + " db=true repos=false keys=true"));
  EXPECT_EQ(restoreMsgColour(), "red");
  shots("backup-restore-refused");

  // A real archive goes through whole.
  const std::string good = path + "/good.tar.gz";
  std::ofstream(good, std::ios::binary) << "archive!";
  typePath(good);
  ClickAt(restoreBtn.CX(), restoreBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "restore|done|msg=restored 8 bytes"); }));
  const auto again = Calls(srv, admin + "RestoreBackup");
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1]["request"].value("data", ""), "YXJjaGl2ZSE=");  // base64 of "archive!"
  EXPECT_EQ(restoreMsgColour(), "green");

  // A folder is no archive: refused before any call.
  typePath(path);
  ClickAt(restoreBtn.CX(), restoreBtn.CY());
  EXPECT_EQ(Calls(srv, admin + "RestoreBackup").size(), 2u);
  EXPECT_EQ(restoreMsgColour(), "red");
  shots("backup-restore-not-a-file");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
