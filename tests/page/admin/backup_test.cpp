/*
 * Tests the backup page in three parts: size and message helpers, the folder scan that offers
 * restore candidates and the archive reader, and the screen's backup and restore flows against the
 * recording client. The file tests each work in a TempDir that is deleted afterwards. The screen
 * tests click through a helper that draws, applies finished work and draws again, and then check
 * arguments, messages, history, flags and events.
 */
#include "ui/page/admin/backup.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/page/admin/admin_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A private folder that is removed with its content.
struct TempDir {
  std::string path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "zelmora-backup-test-XXXXXX").string();
    // mkdtemp replaces the trailing six X's in the buffer in place and creates the folder with
    // owner-only access, so it is passed the string's own writable buffer.
    path = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name, const std::string& content = "x") const {
    const std::string p = path + "/" + name;
    // Binary mode keeps the content byte for byte, including NULs. The temporary stream is closed
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
};

class BackupPageTest : public ScreenTest<page::Backup> {
 protected:
  // The click is handled on the next frame, WaitAndApply delivers the reply, and the last frame
  // shows the result.
  void click(toolkit::Clickable& c) {
    c.Click();
    draw();
    toolkit::WaitAndApply();
    draw();
  }
};

// Sizes under 1024 are shown in B. Sizes under 1048576 are shown in KB with one decimal, so
// 1048575 / 1024 ≈ 1023.999 rounds to "1024.0 KB". Anything larger is shown in MB, so 5 GiB is
// 5120.0 MB. Negative values read "unknown".
TEST(BackupWords, SizeText) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {5LL * 1024 * 1024 * 1024, "5120.0 MB"},
      {-1, "unknown"},
      {INT64_MIN, "unknown"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(page::fmtSize(n), want) << n;
}

// In these cases a message counts as an error only when it starts with "error" and has more after
// it. The bare word, a hint and the empty string do not count.
TEST(BackupWords, MessageColour) {
  EXPECT_FALSE(page::isErrorMessage("error"));
  EXPECT_TRUE(page::isErrorMessage("error: x"));
  EXPECT_TRUE(page::isErrorMessage("errors"));
  EXPECT_FALSE(page::isErrorMessage("Hint: found backups: /tmp/a.bak"));
  EXPECT_FALSE(page::isErrorMessage(""));
}

// Only regular files ending exactly in .bak or .tar.gz are offered, and ".bak" on its own counts.
// A folder, a symlink, a fifo, ".BAK", ".tar" and ".txt" are all left out. Results come folder by
// folder in the order given and sorted by name within each folder, and a missing folder is
// skipped.
TEST(BackupFiles, ScanOffersOnlyRegularFilesFolderByFolder) {
  TempDir a, b;
  for (const char* n : {"z.bak", "a.tar.gz", ".bak", "note.txt", "x.BAK", "c.tar"}) a.file(n);
  fs::create_directory(a.path + "/dir.bak");
  fs::create_symlink(a.path + "/z.bak", a.path + "/link.bak");
  ASSERT_EQ(::mkfifo((a.path + "/pipe.bak").c_str(), 0600), 0);
  b.file("b.bak");
  const Strings got = page::scanBackups({a.path, "/nonexistent-folder", b.path});
  EXPECT_EQ(
      got, (Strings{a.path + "/.bak", a.path + "/a.tar.gz", a.path + "/z.bak", b.path + "/b.bak"}));
}

TEST(BackupFiles, ReadArchiveRefusesAnythingButARegularFile) {
  TempDir d;
  const std::string good = d.file("good.tar.gz", std::string("\x1f\x8b\0\1", 4));
  auto r = page::readArchive(good);
  ASSERT_TRUE(r.Ok()) << r.Err;
  EXPECT_EQ(r.Value, std::string("\x1f\x8b\0\1", 4));

  ASSERT_EQ(::mkfifo((d.path + "/pipe.bak").c_str(), 0600), 0);
  // A fifo, a directory and a device are all refused before any read, so neither the fifo nor the
  // endless device can block or fill memory.
  for (const std::string& p : {d.path + "/pipe.bak", d.path, std::string("/dev/zero")}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(page::readArchive(p).Err, "not a regular file");
  }
  const auto missing = page::readArchive(d.path + "/missing.bak");
  // A missing file reports "open", the path, and the system's error text.
  EXPECT_EQ(missing.Err, "open " + d.path + "/missing.bak: No such file or directory");
}

// The image toggle is sent as "true". A click during the held download is dropped, so there is
// only one call. 4100 bytes show as 4100 / 1024 ≈ 4.004, so "4.0 KB".
TEST_F(BackupPageTest, ABackupAddsHistoryOnlyOnSuccess) {
  screen.imgToggleBtn.Click();
  draw();
  EXPECT_TRUE(screen.includeImages);
  client->Hold("CreateBackup");
  screen.backupBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("CreateBackup"));
  EXPECT_TRUE(screen.IsBusy());
  // A second click during the download starts nothing.
  screen.backupBtn.Click();
  draw();
  client->Release("CreateBackup");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(client->ArgsOf("CreateBackup"), (std::vector<Strings>{{"true"}}));
  EXPECT_FALSE(screen.IsBusy());
  EXPECT_TRUE(screen.backupDone);
  ASSERT_EQ(screen.HistoryCount(), 1);
  EXPECT_EQ(screen.history[0].size, "4.0 KB");
  EXPECT_EQ(screen.history[0].time, "just now");
  EXPECT_THAT(events(), ElementsAre("backup|start|includeImages=true",
                                    "backup|done|size=4100 file=" + client->Archive.Path));

  // A failed backup adds no history, clears backupDone and fills backupErr.
  client->SetFail("CreateBackup", "rpc error: code = DeadlineExceeded desc = cut off");
  click(screen.backupBtn);
  EXPECT_EQ(screen.HistoryCount(), 1);
  EXPECT_FALSE(screen.backupDone);
  EXPECT_EQ(screen.backupErr, "rpc error: code = DeadlineExceeded desc = cut off");
  EXPECT_EQ(events().back(), "backup|error|rpc error: code = DeadlineExceeded desc = cut off");
}

// The checks run in this order: path, then components, then client. With an empty path, the
// message depends on whether backup candidates exist on the machine, so the test accepts either
// text.
TEST_F(BackupPageTest, RestoreChecksComeInOrder) {
  // Without a path the candidates are offered (or the path asked for).
  click(screen.restoreBtn);
  EXPECT_TRUE(screen.restoreMsg ==
                  "error: enter backup file path (e.g. /var/zelmora/backups/pre-deploy.bak)" ||
              util::HasPrefix(screen.restoreMsg, "Hint: found backups: "));
  screen.restorePathEd.Text = "   ";
  click(screen.restoreBtn);
  // A path of spaces counts as empty, and the field's text is left as typed.
  EXPECT_EQ(screen.restorePathEd.Text, "   ");

  screen.restorePathEd.Text = " /tmp/none.bak ";
  click(screen.restoreBtn);
  EXPECT_EQ(screen.restoreMsg, "error: select at least one component to restore");
  screen.Client.reset();
  // Selecting the database component gets past the component check, so the missing client is what
  // gets reported.
  click(screen.restoreDBBtn);
  click(screen.restoreBtn);
  EXPECT_EQ(screen.restoreMsg, "error: no server connection");
  EXPECT_TRUE(client->Calls().empty());
}

// The path is trimmed of spaces and the tab before it is read. The arguments are the file's bytes
// and then the db, repos and keys flags; repos and keys were switched on and db stays off.
TEST_F(BackupPageTest, RestoreSendsTheFileAndReportsEachOutcome) {
  TempDir d;
  const std::string path = d.file("pre.tar.gz", "archive-bytes");
  screen.restorePathEd.Text = "  " + path + "\t";
  click(screen.restoreRepos);
  click(screen.restoreKeys);
  click(screen.restoreBtn);
  EXPECT_EQ(client->ArgsOf("RestoreBackup"),
            (std::vector<Strings>{{"archive-bytes", "false", "true", "true"}}));
  EXPECT_EQ(screen.restoreMsg, "restored");
  EXPECT_FALSE(screen.restoreBusy);
  EXPECT_THAT(events(), ElementsAre("restore|start|path=" + path + " db=false repos=true keys=true",
                                    "restore|done|msg=restored"));

  // A refusal, stated in the reply or as a status, is an error.
  client->SetFail("RestoreBackup", "archive is empty");
  click(screen.restoreBtn);
  EXPECT_EQ(screen.restoreMsg, "error: archive is empty");
  EXPECT_TRUE(page::isErrorMessage(screen.restoreMsg));
  EXPECT_EQ(events().back(), "restore|error|archive is empty");

  // A file that cannot be read never reaches the server and logs nothing more.
  client->ClearCalls();
  const size_t logged = events().size();
  screen.restorePathEd.Text = d.path;
  click(screen.restoreBtn);
  EXPECT_EQ(screen.restoreMsg, "error: not a regular file");
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_EQ(events().size(), logged + 1);  // the start event alone
}

// Keys are switched on while the held restore runs, and the restore click is dropped. The held
// call still carries the flags it started with, and the new flag applies only to the next restore.
TEST_F(BackupPageTest, ComponentRowsFlipDuringARestoreForTheNextOneOnly) {
  TempDir d;
  screen.restorePathEd.Text = d.file("a.bak", "A");
  click(screen.restoreDBBtn);
  client->Hold("RestoreBackup");
  screen.restoreBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("RestoreBackup"));
  screen.restoreKeys.Click();
  screen.restoreBtn.Click();  // dropped: a restore runs
  draw();
  EXPECT_TRUE(screen.restoreKeyF);
  client->Release("RestoreBackup");
  toolkit::WaitAndApply();
  EXPECT_EQ(client->ArgsOf("RestoreBackup"),
            (std::vector<Strings>{{"A", "true", "false", "false"}}));
}

TEST_F(BackupPageTest, SignOutForgetsEverythingAndDropsARunningBackup) {
  click(screen.backupBtn);
  ASSERT_EQ(screen.HistoryCount(), 1);
  screen.restorePathEd.Text = "/tmp/x.bak";
  client->Hold("CreateBackup");
  screen.backupBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("CreateBackup"));
  // Sign-out clears the history, the busy and done flags, the path field and backupFile, and the
  // released reply is dropped.
  screen.SignOut();
  client->Release("CreateBackup");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.HistoryCount(), 0);
  EXPECT_FALSE(screen.IsBusy());
  EXPECT_FALSE(screen.backupDone);
  EXPECT_EQ(screen.restorePathEd.Text, "");
  EXPECT_EQ(screen.backupFile, "");
}

// Without a client, the backup fails at once with this message and the page is not left busy.
TEST_F(BackupPageTest, WithoutAClientTheBackupSaysSo) {
  screen.Client.reset();
  click(screen.backupBtn);
  EXPECT_EQ(screen.backupErr, "No server connection");
  EXPECT_FALSE(screen.IsBusy());
}

}  // namespace
}  // namespace zelmora::ui::testing
