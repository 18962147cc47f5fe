// The backup download: a private archive under its final name only after a
// normal end of the stream; nothing left behind on any failure.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

class BackupTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // mkdtemp needs the trailing XXXXXX and rewrites those six characters in the string's own
    // buffer, which is writable through data() since C++17; a null return means no folder was
    // made, so the test stops there.
    home = ::testing::TempDir() + "backup-home-XXXXXX";
    ASSERT_TRUE(mkdtemp(home.data()));
    // HOME is saved before it is overwritten, because every test runs in the same process and
    // later fixtures and tests read HOME again.
    oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    // The tests below expect the client to put its archives in this folder under the home
    // directory.
    folder = home + "/zelmora-backups";
  }
  void TearDown() override {
    setenv("HOME", oldHome.c_str(), 1);
    ClientTest::TearDown();
  }

  // Lists the folder's entries without "." and "..". If the folder cannot be opened, for example
  // because it does not exist, the list is empty, so an empty result stands for both "no folder"
  // and "empty folder".
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          out.push_back(e->d_name);
      closedir(d);
    }
    return out;
  }

  // Each pair is one chunk's bytes and its total. Every chunk names "ignored.tgz", and the first
  // test checks that the archive gets a generated name instead. With no end status, the stream
  // ends normally, as the successful tests show.
  void scriptChunks(const std::vector<std::pair<std::string, int64_t>>& chunks,
                    std::optional<grpc::Status> end = std::nullopt) {
    ts::Behavior b;
    for (const auto& [data, total] : chunks) {
      auto c = std::make_shared<pb::BackupChunk>();
      c->set_data(data);
      c->set_total(total);
      c->set_filename("ignored.tgz");
      b.Stream.push_back(c);
    }
    b.ReplaceStream = true;
    b.Status = end;
    srv->Script(Path("AdminService", "CreateBackup"), b);
  }

  // Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
  static std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // The 0777 mask drops the file-type bits so that only the permission bits are compared; if stat
  // fails, the test fails with the path and the result is 0.
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
  }

  std::string home, oldHome, folder;
};

// Chunks of 3, 4 and 5 bytes, all with total 0, give a size of 12, the bytes written. The folder
// must be 0700 and the archive 0600. The true argument must arrive at the server as
// include_images.
TEST_F(BackupTest, WritesThePrivateArchiveUnderItsName) {
  scriptChunks({{"abc", 0}, {"defg", 0}, {"hijkl", 0}});
  auto r = client->CreateBackup(true);
  ASSERT_TRUE(r.Ok()) << r.Err;
  EXPECT_EQ(r.Value.Size, 12);
  ASSERT_EQ(files().size(), 1u);
  EXPECT_EQ(r.Value.Path, folder + "/" + files()[0]);
  EXPECT_TRUE(std::regex_match(files()[0], std::regex(R"(zelmora-backup-\d{8}-\d{6}\.tar\.gz)")))
      << files()[0];
  EXPECT_EQ(read(r.Value.Path), "abcdefghijkl");
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(r.Value.Path), 0600u);
  EXPECT_TRUE(Last(Path("AdminService", "CreateBackup")).As<pb::BackupRequest>().include_images());
}

// The cases pin the rule: a chunk with a positive total sets the size to that total, and any other
// chunk adds its own byte count. So 50, then 4 more bytes, gives 54; 7, then 4 bytes under total
// -1, gives 11; no chunks gives 0.
TEST_F(BackupTest, SizeIsTheLastPositiveTotalElseTheBytesWritten) {
  struct Case {
    std::vector<std::pair<std::string, int64_t>> chunks;
    int64_t want;
  };
  const Case cases[] = {
      {{{"abc", 0}, {"defg", 0}, {"hijkl", 0}}, 12},
      {{{"abc", 0}, {"defg", 0}, {"hijkl", 100}}, 100},
      {{{"abc", 50}, {"defg", 0}}, 54},
      {{{"abc", 7}, {"defg", -1}}, 11},
      {{}, 0},
  };
  for (const auto& c : cases) {
    scriptChunks(c.chunks);
    auto r = client->CreateBackup(false);
    ASSERT_TRUE(r.Ok()) << r.Err;
    EXPECT_EQ(r.Value.Size, c.want);
  }
}

// Seven bytes arrived before the stream failed, yet the result has no path and size 0, and no
// file, finished or partial, remains in the folder.
TEST_F(BackupTest, AStreamCutShortLeavesNoFile) {
  scriptChunks({{"abc", 0}, {"defg", 0}},
               grpc::Status(grpc::StatusCode::UNAVAILABLE, "connection reset"));
  auto r = client->CreateBackup(false);
  EXPECT_EQ(r.Err, "rpc error: code = Unavailable desc = connection reset");
  EXPECT_EQ(r.Value.Path, "");
  EXPECT_EQ(r.Value.Size, 0);
  EXPECT_TRUE(files().empty());
}

TEST_F(BackupTest, AChunkThatCannotBeDecodedFailsTheDownload) {
  // The second chunk's file name is not UTF-8: it cannot be decoded.
  ts::Behavior b;
  auto good = std::make_shared<pb::BackupChunk>();
  good->set_data("abc");
  auto bad = std::make_shared<pb::BackupChunk>();
  bad->set_data("defg");
  // Stored as an unknown field, the bytes are serialized as they stand, so only the receiving
  // client parses them as the chunk's field 2.
  bad->GetReflection()->MutableUnknownFields(bad.get())->AddLengthDelimited(2, "\xff.tgz");
  b.Stream = {good, bad};
  srv->Script(Path("AdminService", "CreateBackup"), b);
  auto r = client->CreateBackup(false);
  EXPECT_EQ(r.Err, "rpc error: code = Internal desc = a message of the stream cannot be decoded");
  EXPECT_TRUE(files().empty());
}

TEST_F(BackupTest, ARefusedBackupTouchesNoFolder) {
  // The call fails before any chunk arrives. stat must fail afterwards, meaning the backup folder
  // was never created.
  scriptChunks({}, grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "admins only"));
  auto r = client->CreateBackup(false);
  EXPECT_EQ(r.Err, "rpc error: code = PermissionDenied desc = admins only");
  struct stat st {};
  EXPECT_NE(stat(folder.c_str(), &st), 0);
}

TEST_F(BackupTest, AnUnwritableFolderIsACreateFileError) {
  // The folder's place is taken by a file, so neither folder nor archive can be made.
  std::ofstream(folder) << "x";
  scriptChunks({{"abc", 0}});
  auto r = client->CreateBackup(false);
  // rfind with position 0 only matches at the start, so this checks that the error begins with the
  // prefix; the rest of the name is time-dependent.
  EXPECT_EQ(r.Err.rfind("create file: open " + folder + "/zelmora-backup-", 0), 0u) << r.Err;
  EXPECT_EQ(read(folder), "x");
}

TEST_F(BackupTest, ExistingFolderKeepsItsArchives) {
  // The folder is made 0755 and already holds an archive. Both files must remain, and the old
  // archive's contents must not change.
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::ofstream(folder + "/older.tar.gz") << "old";
  scriptChunks({{"new", 0}});
  auto r = client->CreateBackup(false);
  ASSERT_TRUE(r.Ok()) << r.Err;
  EXPECT_EQ(files().size(), 2u);
  EXPECT_EQ(read(folder + "/older.tar.gz"), "old");
}

TEST_F(BackupTest, ASecondArchiveNeverReplacesTheFirstAndStaleLeftoversGo) {
  // What a client that died in a download left, an hour ago.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string left = ".zelmora-backup-20260102-030405.AbC123";
  std::ofstream(folder + "/" + left) << "cut short";
  const time_t hourAgo = time(nullptr) - 3600;
  const timespec t[2] = {{hourAgo, 0}, {hourAgo, 0}};
  // Both the access time and the modification time are set an hour back, so the leftover counts as
  // stale.
  ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + left).c_str(), t, 0), 0);

  scriptChunks({{"first", 0}});
  auto a = client->CreateBackup(false);
  ASSERT_TRUE(a.Ok()) << a.Err;
  scriptChunks({{"second", 0}});
  auto b = client->CreateBackup(false);
  ASSERT_TRUE(b.Ok()) << b.Err;
  // Within one second the second takes " (2)"; either way each keeps its own.
  EXPECT_NE(a.Value.Path, b.Value.Path);
  EXPECT_EQ(read(a.Value.Path), "first");
  EXPECT_EQ(read(b.Value.Path), "second");
  // Adding 1 to the folder's length also skips the slash, which leaves the bare file name.
  const std::string second = b.Value.Path.substr(folder.size() + 1);
  const std::string firstName = a.Value.Path.substr(folder.size() + 1);
  // The same second's " (2)", or the plain name of a later second.
  const std::string stem = firstName.substr(0, firstName.size() - std::string(".tar.gz").size());
  // Either the same stem with " (2)" put before .tar.gz, or a name of the same length with the
  // same prefix, which fits a timestamp from a later second.
  EXPECT_TRUE(second == stem + " (2).tar.gz" ||
              (second.size() == firstName.size() && second.rfind("zelmora-backup-", 0) == 0))
      << second;
  std::vector<std::string> now = files();
  std::sort(now.begin(), now.end());
  // Exactly two files means the two archives remain, while the leftover and any partial files from
  // these downloads are gone.
  EXPECT_EQ(now.size(), 2u);
  EXPECT_EQ(std::count(now.begin(), now.end(), left), 0);
}

// Here the server streams its stored archive in pieces rather than scripted chunks. The reported
// size and the bytes on disk must both match the 10000 stored bytes.
TEST_F(BackupTest, TheStoreStreamsItsArchive) {
  srv->Seed([](ts::Store& s) {
    s.BackupArchive = std::string(10000, 'q');
    s.BackupChunkSize = 3000;
  });
  auto r = client->CreateBackup(false);
  ASSERT_TRUE(r.Ok()) << r.Err;
  EXPECT_EQ(r.Value.Size, 10000);
  EXPECT_EQ(read(r.Value.Path), std::string(10000, 'q'));
}

}  // namespace
}  // namespace zelmora::apitest
