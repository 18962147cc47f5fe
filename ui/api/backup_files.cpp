#include "ui/api/backup_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "ui/util/format.h"

namespace zelmora::ui::api {
namespace {

constexpr std::string_view tempPrefix = ".zelmora-backup-";
// More archives of one second than anyone makes by hand.
constexpr int maxTries = 1000;

bool digits(std::string_view s) {
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool alnums(std::string_view s) {
  for (const char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Renames from to to unless to exists; errno tells why not.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse in a rename still refuses a link.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::string BackupName(const std::string& stamp, int n) {
  if (n <= 1) return "zelmora-backup-" + stamp + ".tar.gz";
  return util::Format("zelmora-backup-%s (%d).tar.gz", stamp, n);
}

std::string BackupTempPattern(const std::string& folder, const std::string& stamp) {
  return folder + "/" + std::string(tempPrefix) + stamp + ".XXXXXX";
}

bool IsBackupTempName(std::string_view name) {
  // .zelmora-backup-YYYYMMDD-HHMMSS.XXXXXX
  if (name.size() != tempPrefix.size() + 15 + 7 || name.substr(0, tempPrefix.size()) != tempPrefix)
    return false;
  const std::string_view rest = name.substr(tempPrefix.size());
  return digits(rest.substr(0, 8)) && rest[8] == '-' && digits(rest.substr(9, 6)) &&
         rest[15] == '.' && alnums(rest.substr(16));
}

util::Result<std::string> KeepUnderFreeName(const std::string& tmp, const std::string& folder,
                                            const std::string& stamp) {
  using R = util::Result<std::string>;
  for (int n = 1; n <= maxTries; ++n) {
    const std::string to = folder + "/" + BackupName(stamp, n);
    if (renameNoReplace(tmp, to)) return R::Success(to);
    if (errno != EEXIST) return R::Failure(util::Format("rename %s: %s", to, std::strerror(errno)));
  }
  return R::Failure(util::Format("rename %s: no free name", folder + "/" + BackupName(stamp, 1)));
}

int RemoveStaleBackupTemps(const std::string& folder, std::time_t now) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  const int dfd = ::dirfd(d);
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    if (!IsBackupTempName(e->d_name)) continue;
    // Never through a link, never blocking on something that is no file.
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool old =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime <= now - StaleBackupSeconds;
    // A download that runs, in this process or another, holds the lock.
    if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

}  // namespace zelmora::ui::api
