/*
 * Backup page state: a shared client, a busy flag and a list of backup files, with Layout to draw
 * it and two read-only queries over that state.
 */
#pragma once
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Backup {
  std::shared_ptr<api::Client> Client;

  Rect Layout(Context& gtx, const Theme& th);
  bool IsBusy() const { return busy; }
  int HistoryCount() const { return static_cast<int>(history.size()); }

  bool busy = false;
  std::vector<api::BackupFile> history;
};

}  // namespace zelmora::ui::page
