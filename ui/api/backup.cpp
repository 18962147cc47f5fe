// The backup download: the server streams one archive, written to a file of our
// own naming in ~/zelmora-backups. The archive holds the server's keys, so the
// folder and the file are private to the user; a file appears under its final
// name only when the whole stream arrived, and never in place of another.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ui/api/backup_files.h"
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/util/format.h"

namespace zelmora::ui::api {

namespace {

std::string homeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

// Creates the folder and any missing parents; failures show when the file is made.
void makeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    ::mkdir(path.substr(0, at).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

std::string localStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The partly written archive: removed unless it was kept under its final name.
struct PartFile {
  std::string path;
  int fd = -1;
  bool kept = false;
  ~PartFile() {
    if (fd >= 0) ::close(fd);
    if (!kept && !path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

util::Result<BackupFile> Client::CreateBackup(bool includeImages) {
  using R = util::Result<BackupFile>;
  if (auto err = Usable(conn); !err.empty()) return R::Failure(err);
  const std::string stamp = localStamp();
  grpc::ClientContext ctx;
  if (auto err = PrepareContext(*conn, ctx, signedCall()); !err.empty()) return R::Failure(err);
  pb::BackupRequest req;
  req.set_include_images(includeImages);

  const std::string home = homeFolder();
  const std::string folder = home.empty() ? "zelmora-backups" : home + "/zelmora-backups";
  const std::string path = folder + "/" + BackupName(stamp, 1);
  PartFile part;
  // Made at the server's first message, so that a refused backup touches no file.
  auto open = [&]() -> util::Error {
    makeFolders(folder);
    // What a download cut short by the client's own end left behind.
    RemoveStaleBackupTemps(folder, std::time(nullptr));
    std::string tmpl = BackupTempPattern(folder, stamp);
    part.fd = ::mkstemp(tmpl.data());
    if (part.fd < 0) return util::Format("create file: open %s: %s", path, std::strerror(errno));
    part.path = tmpl;
    // Held while the file is written: the lock tells a running download's
    // file from one left by a client that died.
    ::flock(part.fd, LOCK_EX);
    ::fchmod(part.fd, 0600);
    return {};
  };

  int64_t size = 0;
  auto err = ReadStream<pb::BackupChunk>(
      *conn, "/zelmora.v1.AdminService/CreateBackup", ctx, req,
      [&](const pb::BackupChunk& chunk) -> util::Error {
        if (part.fd < 0) {
          if (auto e = open(); !e.empty()) return e;
        }
        if (!writeAll(part.fd, chunk.data()))
          return util::Format("write chunk: write %s: %s", path, std::strerror(errno));
        size = chunk.total() > 0 ? chunk.total() : size + static_cast<int64_t>(chunk.data().size());
        return {};
      });
  if (!err.empty()) return R::Failure(err);
  if (part.fd < 0) {  // a normal end without data: an empty archive
    if (auto e = open(); !e.empty()) return R::Failure(e);
  }

  const int fd = part.fd;
  part.fd = -1;
  if (::fsync(fd) != 0 || ::close(fd) != 0)
    return R::Failure(util::Format("write chunk: write %s: %s", path, std::strerror(errno)));
  // Another archive of the same second keeps its name: this one takes the
  // next free one.
  auto kept = KeepUnderFreeName(part.path, folder, stamp);
  if (!kept.Ok()) return R::Failure("create file: " + kept.Err);
  part.kept = true;
  return R::Success(BackupFile{kept.Value, size});
}

}  // namespace zelmora::ui::api
