#pragma once
// The plain records the shell publishes and the harness reads, and the command
// that carries an automation request to the UI thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zelmora::ui::debug {

// One entry of the event log.
struct Event {
  std::string Time;  // local time of day, 09:05:07.042
  std::string Source;
  std::string Action;
  std::string Detail;
};

// A per-screen figure: a count, a name or a flag. Build it from int64_t,
// std::string or bool; other integer types must be cast, so a size_t cannot
// silently turn into a flag.
using ScreenValue = std::variant<int64_t, std::string, bool>;

// The shell's published state.
struct State {
  std::string Route;
  int64_t Sidebar = 0;
  std::string SidebarItem;
  bool Loading = false;
  std::string Error;
  std::string User;
  std::map<std::string, std::string> Editors;
  std::map<std::string, ScreenValue> Screen;

  bool operator==(const State&) const = default;
};

// One node of the automation widget tree.
struct TreeNode {
  std::string Type;
  std::string Name;
  std::map<std::string, std::string> Props;
  std::vector<TreeNode> Children;

  bool operator==(const TreeNode&) const = default;
};

// The state and the tree with what the project's own harness reads besides
// (the detail form), built together in one frame.
struct Detail {
  State St;
  std::vector<TreeNode> Tree;
};

// A reply queue with room for exactly one text. Sending never waits, so the UI
// thread can answer even after the requester has given up.
class Reply {
 public:
  // False when an answer is already there; the new one is dropped.
  bool Send(std::string text) {
    {
      std::lock_guard lock(mu);
      if (slot) return false;
      slot = std::move(text);
    }
    cv.notify_all();
    return true;
  }

  // The answer, or none when wait passes first.
  std::optional<std::string> Receive(std::chrono::milliseconds wait) {
    std::unique_lock lock(mu);
    if (!cv.wait_for(lock, wait, [&] { return slot.has_value(); })) return std::nullopt;
    return std::exchange(slot, std::nullopt);
  }

 private:
  std::mutex mu;
  std::condition_variable cv;
  std::optional<std::string> slot;
};

// An automation command on its way to the UI thread.
struct Command {
  std::string Action;  // "login", "register", "navigate" or "click"
  std::map<std::string, std::string> Params;
  std::shared_ptr<Reply> Result;

  // Puts the one-line answer into the reply queue; never waits.
  void Answer(std::string text) const {
    if (Result) Result->Send(std::move(text));
  }
};

}  // namespace zelmora::ui::debug
