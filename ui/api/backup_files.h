#pragma once
// The files of the backup download in its folder: the archive's name, the
// hidden file it is written to first, and what a download that died left.
#include <ctime>
#include <string>
#include <string_view>

#include "ui/util/result.h"

namespace zelmora::ui::api {

// "zelmora-backup-<stamp>.tar.gz" for the first try, then
// "zelmora-backup-<stamp> (n).tar.gz".
std::string BackupName(const std::string& stamp, int n);
// The hidden file a download writes before it has all of the archive:
// ".zelmora-backup-<stamp>." followed by six letters or digits (mkstemp's).
std::string BackupTempPattern(const std::string& folder, const std::string& stamp);
bool IsBackupTempName(std::string_view name);

// Moves the finished file at tmp to the first free name for stamp in the
// folder, never replacing a file that is there; the path it took.
util::Result<std::string> KeepUnderFreeName(const std::string& tmp, const std::string& folder,
                                            const std::string& stamp);

// A temporary file untouched for this long and locked by nobody belongs to a
// download that is over: a running one holds its lock from the start.
inline constexpr std::time_t StaleBackupSeconds = 10;
// Removes the folder's stale temporary files of our naming; how many went.
int RemoveStaleBackupTemps(const std::string& folder, std::time_t now);

}  // namespace zelmora::ui::api
