#include "ui/debug/store.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

std::atomic<bool> enabled{false};

// stateMu guards the state and the whole ring. The published state and tree
// are never changed after SetState/SetTree, so readers share them and copy
// outside the lock.
std::shared_mutex stateMu;
std::shared_ptr<const State> current = std::make_shared<const State>();
std::array<Event, EventCapacity> eventRing;
size_t position = 0;
bool wrapped = false;

std::shared_mutex treeMu;
std::shared_ptr<const std::vector<TreeNode>> tree = std::make_shared<const std::vector<TreeNode>>();

std::string timeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return buf;
}

}  // namespace

void Enable() {
  enabled.store(true);
}

bool Enabled() {
  return enabled.load();
}

void Log(std::string_view source, std::string_view action, std::string_view detail) {
  if (!Enabled()) return;
  Event event{timeOfDay(), std::string(source), std::string(action), std::string(detail)};
  {
    std::unique_lock lock(stateMu);
    std::swap(eventRing[position], event);
    position = (position + 1) % EventCapacity;
    if (position == 0) wrapped = true;
  }
  // The replaced event is freed here, after the lock.
}

std::shared_ptr<const State> StateSnapshot() {
  std::shared_lock lock(stateMu);
  return current;
}

std::shared_ptr<const std::vector<TreeNode>> TreeSnapshot() {
  std::shared_lock lock(treeMu);
  return tree;
}

void SetState(State state) {
  if (!Enabled()) return;
  // A frame like the last one publishes nothing new. Only the UI thread
  // replaces the state, so the one read here stays current meanwhile.
  if (*StateSnapshot() == state) return;
  std::shared_ptr<const State> next = std::make_shared<const State>(std::move(state));
  {
    std::unique_lock lock(stateMu);
    current.swap(next);
  }
}

State GetState() {
  return *StateSnapshot();
}

void SetTree(std::vector<TreeNode> nodes) {
  if (!Enabled()) return;
  if (*TreeSnapshot() == nodes) return;
  std::shared_ptr<const std::vector<TreeNode>> next =
      std::make_shared<const std::vector<TreeNode>>(std::move(nodes));
  {
    std::unique_lock lock(treeMu);
    tree.swap(next);
  }
}

std::vector<TreeNode> GetTree() {
  return *TreeSnapshot();
}

std::vector<Event> GetEvents() {
  std::vector<Event> out;
  std::shared_lock lock(stateMu);
  if (wrapped) {
    out.reserve(EventCapacity);
    out.insert(out.end(), eventRing.begin() + position, eventRing.end());
  } else {
    out.reserve(position);
  }
  out.insert(out.end(), eventRing.begin(), eventRing.begin() + position);
  return out;
}

void ResetStoreForTest() {
  enabled.store(false);
  {
    std::unique_lock lock(stateMu);
    current = std::make_shared<const State>();
    eventRing.fill(Event{});
    position = 0;
    wrapped = false;
  }
  std::unique_lock lock(treeMu);
  tree = std::make_shared<const std::vector<TreeNode>>();
}

}  // namespace zelmora::ui::debug
