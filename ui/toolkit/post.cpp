#include "ui/toolkit/post.h"

#include <deque>
#include <mutex>

namespace zelmora::ui::toolkit {
namespace {

struct Posted {
  std::mutex mu;
  std::deque<Apply> queue;
  bool drainScheduled = false;
};

Posted& posted() {
  // Never destroyed: a stream may still post while the process exits.
  static Posted* p = new Posted;
  return *p;
}

// Runs on the UI thread: everything posted so far, oldest first. Closures
// posted while it runs wait for the next drain.
void drain() {
  Posted& p = posted();
  std::deque<Apply> ready;
  {
    std::lock_guard lock(p.mu);
    ready.swap(p.queue);
    p.drainScheduled = false;
  }
  for (Apply& a : ready)
    if (a) a();
}

}  // namespace

void Post(Apply fn) {
  Posted& p = posted();
  bool schedule = false;
  {
    std::lock_guard lock(p.mu);
    p.queue.push_back(std::move(fn));
    schedule = !p.drainScheduled;
    p.drainScheduled = true;
  }
  // The drain goes through the one hand-back of background work, so the frame
  // loop and the tests' WaitAndApply see it like any task; the order lives in
  // the queue above, not in which task finishes first.
  if (schedule) Go([] { return Apply(drain); });
}

}  // namespace zelmora::ui::toolkit
