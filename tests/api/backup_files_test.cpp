// The backup's files in their folder: a free name that never replaces an
// archive, and the stale hidden files of downloads that died removed.
#include "ui/api/backup_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zelmora::ui::api {
namespace {

// Every name below is built on this stamp; the case with another second's archive differs from it
// only in its last digit.
const std::string stamp = "20260102-030405";

// Each test gets a fresh folder under the test temp dir; TearDown unlinks every entry and then
// removes the folder, so a test that makes a subfolder must remove it itself, as the last test
// does.
class BackupFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ::testing::TempDir() + "backup-files-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
  }
  void TearDown() override {
    for (const std::string& f : files()) ::unlink((folder + "/" + f).c_str());
    ::rmdir(folder.c_str());
  }
  void put(const std::string& name, const std::string& content) {
    std::ofstream(folder + "/" + name) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(folder + "/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::set<std::string> files() const {
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
      closedir(d);
    }
    return out;
  }
  // Sets the file's modification time this many seconds before now.
  void age(const std::string& name, time_t seconds) {
    // Access and modification time are both set to the same past second; now is read once, when
    // the fixture is built, so every age is measured from the instant later passed to
    // RemoveStaleBackupTemps.
    const timespec t[2] = {{now - seconds, 0}, {now - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), t, 0), 0);
  }

  std::string folder;
  time_t now = time(nullptr);
};

TEST_F(BackupFilesTest, AFinishedArchiveTakesTheFirstFreeNameAndReplacesNothing) {
  struct Case {
    std::vector<std::string> there;
    std::string want;
  };
  const std::string base = "zelmora-backup-" + stamp;
  // Each case lists the archives already present and the name the new one must take; for example,
  // with base and base (3) present, the gap at (2) is the name taken.
  const Case cases[] = {
      {{}, base + ".tar.gz"},
      {{base + ".tar.gz"}, base + " (2).tar.gz"},
      {{base + ".tar.gz", base + " (2).tar.gz"}, base + " (3).tar.gz"},
      // A gap is free again.
      {{base + ".tar.gz", base + " (3).tar.gz"}, base + " (2).tar.gz"},
      // Another second's archive is no obstacle.
      {{"zelmora-backup-20260102-030406.tar.gz"}, base + ".tar.gz"},
  };
  for (const Case& c : cases) {
    // The folder is emptied before each case, so archives from earlier cases are not counted.
    for (const std::string& f : files()) ::unlink((folder + "/" + f).c_str());
    for (const std::string& f : c.there) put(f, "old " + f);
    // ".part" stands for the finished download; afterwards the folder must hold exactly the old
    // files plus the new archive.
    put(".part", "new");
    auto kept = KeepUnderFreeName(folder + "/.part", folder, stamp);
    ASSERT_TRUE(kept.Ok()) << kept.Err;
    EXPECT_EQ(kept.Value, folder + "/" + c.want);
    EXPECT_EQ(read(c.want), "new");
    for (const std::string& f : c.there) EXPECT_EQ(read(f), "old " + f);
    EXPECT_EQ(files().size(), c.there.size() + 1);  // the temporary file is gone
  }
}

TEST_F(BackupFilesTest, AMissingFileIsAnError) {
  auto kept = KeepUnderFreeName(folder + "/.gone", folder, stamp);
  EXPECT_FALSE(kept.Ok());
  // The error carries the system's text for the missing source file.
  EXPECT_NE(kept.Err.find("No such file"), std::string::npos) << kept.Err;
}

TEST_F(BackupFilesTest, TheTemporaryNameIsOursAlone) {
  struct Case {
    std::string name;
    bool ours;
  };
  // Only the exact shape is ours: a leading dot, the prefix, an 8-digit date, a dash, a 6-digit
  // time, a dot and six letters or digits. One character short or long, no leading dot, a moved
  // dash, a ".tar.gz" tail or another prefix each fail.
  const Case cases[] = {
      {".zelmora-backup-20260102-030405.a1B2c3", true},
      {".zelmora-backup-20260102-030405.a1B2c", false},
      {".zelmora-backup-20260102-030405.a1B2c3d", false},
      {"zelmora-backup-20260102-030405.a1B2c3", false},
      {".zelmora-backup-2026010-0304051.a1B2c3", false},
      {".zelmora-backup-20260102-030405.tar.gz", false},
      {".zelmora-backup-20260102-030405.a1-2c3", false},
      {".other-20260102-030405.a1B2c3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBackupTempName(c.name), c.ours) << c.name;
  // The pattern filled in by mkstemp must give a name that IsBackupTempName accepts; the folder
  // and its slash are cut off before the check.
  std::string made = BackupTempPattern(folder, stamp);
  const int fd = mkstemp(made.data());
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(IsBackupTempName(made.substr(folder.size() + 1))) << made;
}

TEST_F(BackupFilesTest, StaleTemporaryFilesOfOurNamingGoAndNothingElse) {
  struct Case {
    std::string name;
    time_t age;
    bool locked;
    bool goes;
  };
  // Two files go: AAAAAA at an hour old, and BBBBBB at exactly StaleBackupSeconds, so an age equal
  // to the limit already counts as stale.
  const Case cases[] = {
      {".zelmora-backup-20260102-030405.AAAAAA", 3600, false, true},
      {".zelmora-backup-20260102-030405.BBBBBB", StaleBackupSeconds, false, true},
      // Just made: its download may not have locked it yet.
      {".zelmora-backup-20260102-030405.CCCCCC", 0, false, false},
      // A download that runs holds its lock, however long it has been quiet.
      {".zelmora-backup-20260102-030405.DDDDDD", 3600, true, false},
      {"zelmora-backup-20260102-030405.tar.gz", 3600, false, false},
      {".zelmora-backup-notes.txt", 3600, false, false},
      {".hidden", 3600, false, false},
  };
  std::vector<int> locks;
  for (const Case& c : cases) {
    put(c.name, "x");
    age(c.name, c.age);
    if (c.locked) {
      // The descriptor stays open through the check, so the file is still locked while
      // RemoveStaleBackupTemps runs.
      const int fd = open((folder + "/" + c.name).c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
  }
  // Neither a link nor a folder of the name is followed or removed.
  ASSERT_EQ(symlink((folder + "/.hidden").c_str(),
                    (folder + "/.zelmora-backup-20260102-030405.EEEEEE").c_str()),
            0);
  // The link EEEEEE, which points at .hidden, and the folder FFFFFF both carry our naming and must
  // both remain.
  ASSERT_EQ(mkdir((folder + "/.zelmora-backup-20260102-030405.FFFFFF").c_str(), 0700), 0);

  // The expected count of 2 is AAAAAA and BBBBBB only.
  EXPECT_EQ(RemoveStaleBackupTemps(folder, now), 2);
  const std::set<std::string> left = files();
  for (const Case& c : cases) EXPECT_EQ(left.count(c.name), c.goes ? 0u : 1u) << c.name;
  EXPECT_EQ(left.count(".zelmora-backup-20260102-030405.EEEEEE"), 1u);
  EXPECT_EQ(left.count(".zelmora-backup-20260102-030405.FFFFFF"), 1u);
  // The locks are released only after the check; FFFFFF is removed by hand because TearDown only
  // unlinks.
  for (const int fd : locks) close(fd);
  ::rmdir((folder + "/.zelmora-backup-20260102-030405.FFFFFF").c_str());
  // A folder that is not there removes nothing.
  EXPECT_EQ(RemoveStaleBackupTemps(folder + "/none", now), 0);
}

}  // namespace
}  // namespace zelmora::ui::api
