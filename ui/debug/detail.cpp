#include "ui/debug/detail.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "ui/debug/commands.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

// Requests are numbered as they come; a snapshot answers every request whose
// number the UI thread had seen when it began to build it.
std::mutex detailMu;
std::condition_variable detailDone;
uint64_t asked = 0;
uint64_t served = 0;
std::shared_ptr<const Detail> latest;

}  // namespace

std::shared_ptr<const Detail> AwaitDetail() {
  uint64_t ticket = 0;
  {
    std::lock_guard lock(detailMu);
    ticket = ++asked;
  }
  WakeUI();
  std::unique_lock lock(detailMu);
  if (!detailDone.wait_for(lock, CommandWait(), [&] { return served >= ticket; })) return nullptr;
  return latest;
}

uint64_t DetailAsked() {
  if (!Enabled()) return 0;
  std::lock_guard lock(detailMu);
  return served < asked ? asked : 0;
}

void SetDetail(uint64_t upTo, Detail detail) {
  auto next = std::make_shared<const Detail>(std::move(detail));
  {
    std::lock_guard lock(detailMu);
    latest.swap(next);
    served = std::max(served, upTo);
  }
  // The snapshot replaced is freed here, after the lock.
  detailDone.notify_all();
}

void ResetDetailForTest() {
  std::lock_guard lock(detailMu);
  asked = served = 0;
  latest.reset();
}

}  // namespace zelmora::ui::debug
