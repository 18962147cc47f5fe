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
// Kept only while a request waits: the fields' texts go with the last one.
size_t waiting = 0;
std::shared_ptr<const Detail> latest;

}  // namespace

std::shared_ptr<const Detail> AwaitDetail() {
  uint64_t ticket = 0;
  {
    std::lock_guard lock(detailMu);
    ticket = ++asked;
    ++waiting;
  }
  WakeUI();
  std::shared_ptr<const Detail> out, dropped;
  {
    std::unique_lock lock(detailMu);
    if (detailDone.wait_for(lock, CommandWait(), [&] { return served >= ticket; })) out = latest;
    if (--waiting == 0) dropped.swap(latest);
  }
  // What the store let go of is freed here, after the lock.
  return out;
}

uint64_t DetailAsked() {
  if (!Enabled()) return 0;
  std::lock_guard lock(detailMu);
  // Requests that gave up want nothing any more.
  return served < asked && waiting > 0 ? asked : 0;
}

void SetDetail(uint64_t upTo, Detail detail) {
  auto next = std::make_shared<const Detail>(std::move(detail));
  {
    std::lock_guard lock(detailMu);
    served = std::max(served, upTo);
    // Nobody is left to read it when every request has given up.
    if (waiting > 0) latest.swap(next);
  }
  // The snapshot replaced, or the one nobody reads, is freed here, after the
  // lock.
  detailDone.notify_all();
}

void ResetDetailForTest() {
  std::lock_guard lock(detailMu);
  asked = served = 0;
  waiting = 0;
  latest.reset();
}

}  // namespace zelmora::ui::debug
