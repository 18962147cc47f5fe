/*
 * Runs tasks on detached threads and hands their closures to the UI thread through one shared
 * queue guarded by a mutex. Go and Post add to the queue from any thread, ApplyFinished drains it
 * on the UI thread, and WaitAndApply blocks until no task is running. The running count covers
 * threads not yet done, while started covers tasks and posts whose closures have not yet run.
 */
#include "ui/toolkit/background.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "ui/toolkit/context.h"

namespace zelmora::ui::toolkit {
namespace {

struct Queue {
  std::mutex mu;
  std::condition_variable done;
  std::deque<Apply> finished;
  int running = 0;
  int started = 0;
};

Queue& queue() {
  // Never destroyed: tasks may still finish while the process exits.
  static Queue* q = new Queue;
  return *q;
}

}  // namespace

void Go(std::function<Apply()> work) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mu);
    ++q.running;
    ++q.started;
  }
  std::thread([work = std::move(work)]() mutable {
    Apply apply = work();
    Queue& q = queue();
    {
      std::lock_guard lock(q.mu);
      q.finished.push_back(std::move(apply));
      --q.running;
    }
    q.done.notify_all();
    RequestFrame();
  }).detach();
}

void Post(Apply fn) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mu);
    q.finished.push_back(std::move(fn));
    ++q.started;
  }
  q.done.notify_all();
  RequestFrame();
}

int ApplyFinished() {
  Queue& q = queue();
  std::deque<Apply> ready;
  {
    std::lock_guard lock(q.mu);
    // Swapping the queue out lets the closures run without the lock, so they may call Go or Post
    // themselves.
    ready.swap(q.finished);
    q.started -= static_cast<int>(ready.size());
  }
  int n = 0;
  for (Apply& a : ready) {
    if (a) a();
    ++n;
  }
  return n;
}

int Pending() {
  Queue& q = queue();
  std::lock_guard lock(q.mu);
  return q.started;
}

bool WaitAndApply(int timeoutMs) {
  Queue& q = queue();
  // The deadline is fixed once, so every later wait in the loop shares the same time budget.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    {
      std::unique_lock lock(q.mu);
      if (!q.done.wait_until(lock, deadline, [&] { return q.running == 0; })) return false;
    }
    // Applying may start further tasks; wait for those too.
    ApplyFinished();
    std::lock_guard lock(q.mu);
    if (q.running == 0 && q.finished.empty()) return true;
  }
}

}  // namespace zelmora::ui::toolkit
