#pragma once
// The backup screen: downloads an archive of the server and sends one back
// to restore chosen parts of it.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"

namespace zelmora::ui::page {

// "%d B" below 1024, "%.1f KB" below 1048576, else "%.1f MB".
std::string fmtSize(int64_t bytes);
// The regular files ending ".bak" or ".tar.gz" in each folder, folder by
// folder, names in byte order; links are not followed, unreadable folders skipped.
std::vector<std::string> scanBackups(const std::vector<std::string>& folders);
std::vector<std::string> scanBackups();
// The whole file at path; anything but a regular file is refused, so a FIFO
// or a device can neither block the task nor fill memory.
util::Result<std::string> readArchive(const std::string& path);
// A message the screen composed from a failure reads red.
bool isErrorMessage(const std::string& msg);

struct backupEntry {
  std::string time, size, file;
};

struct Backup : ClientScreen {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  bool IsBusy() const { return backupBusy; }
  int HistoryCount() const { return static_cast<int>(history.size()); }
  // Forgets the signed-in user's results, history, path and choices; tasks
  // still running are dropped.
  void SignOut() override;

  toolkit::Clickable backupBtn;
  bool backupBusy = false;
  bool backupDone = false;
  util::Error backupErr;
  int64_t backupSize = 0;
  std::string backupFile;
  bool includeImages = false;
  toolkit::Clickable imgToggleBtn;
  toolkit::Editor restorePathEd;
  toolkit::Clickable restoreBtn;
  toolkit::Clickable restoreDBBtn, restoreRepos, restoreKeys;
  bool restoreBusy = false;
  std::string restoreMsg;
  bool restoreDB = false, restoreRepoF = false, restoreKeyF = false;
  std::vector<backupEntry> history;

  void startBackup();
  void startRestore();

 private:
  Rect layoutCreate(const Theme& th);
  Rect layoutRestore(const Theme& th);
  Rect layoutHistory(const Theme& th);
};

}  // namespace zelmora::ui::page
