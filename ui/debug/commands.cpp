/*
 * Passes automation commands from many HTTP threads to the single UI thread through a queue
 * bounded at CommandQueueSize. SendCommand blocks while the queue is full, enqueues the command,
 * wakes the UI through the invalidate hook and waits on the command's Reply. NextCommand pops one
 * command without blocking and signals that room is free. The wait time is kept in an atomic so
 * tests can change it.
 */
#include "ui/debug/commands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

constexpr std::chrono::milliseconds defaultWait{5000};

std::mutex queueMu;
std::condition_variable queueRoom;
std::deque<Command> commandQueue;

std::mutex wakeMu;
std::function<void()> wakeUI;

std::atomic<int64_t> waitMillis{defaultWait.count()};

}  // namespace

void SetInvalidate(std::function<void()> wake) {
  std::lock_guard lock(wakeMu);
  wakeUI = std::move(wake);
}

// The hook is copied under the lock and called outside it, so a hook that itself calls
// SetInvalidate cannot deadlock.
void WakeUI() {
  std::function<void()> wake;
  {
    std::lock_guard lock(wakeMu);
    wake = wakeUI;
  }
  if (wake) wake();
}

std::chrono::milliseconds CommandWait() {
  return std::chrono::milliseconds(waitMillis.load());
}

std::string SendCommand(std::string action, std::map<std::string, std::string> params) {
  auto reply = std::make_shared<Reply>();
  {
    std::unique_lock lock(queueMu);
    // With 16 commands queued, a 17th sender blocks here until NextCommand pops one.
    queueRoom.wait(lock, [] { return commandQueue.size() < CommandQueueSize; });
    commandQueue.push_back(Command{std::move(action), std::move(params), reply});
  }
  WakeUI();
  // On timeout the command stays queued, so the UI thread may still run it later; its answer then
  // lands in a Reply that nobody reads.
  if (auto answer = reply->Receive(CommandWait())) return *answer;
  return std::string(TimeoutAnswer);
}

std::optional<Command> NextCommand() {
  // While debugging is disabled, queued commands are left where they are.
  if (!Enabled()) return std::nullopt;
  std::optional<Command> next;
  {
    std::lock_guard lock(queueMu);
    if (commandQueue.empty()) return std::nullopt;
    next = std::move(commandQueue.front());
    commandQueue.pop_front();
  }
  queueRoom.notify_one();
  return next;
}

void SetCommandWaitForTest(std::chrono::milliseconds wait) {
  waitMillis.store(wait.count());
}

size_t QueuedCommandsForTest() {
  std::lock_guard lock(queueMu);
  return commandQueue.size();
}

void ResetCommandsForTest() {
  {
    std::lock_guard lock(queueMu);
    commandQueue.clear();
  }
  // notify_all wakes every blocked sender, because the emptied queue now has room for all of them.
  queueRoom.notify_all();
  SetInvalidate(nullptr);
  waitMillis.store(defaultWait.count());
}

}  // namespace zelmora::ui::debug
