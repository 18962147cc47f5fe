#pragma once
// The event log and the state and tree stores. Everything here is safe to call
// from any thread; SetState and SetTree are meant for the UI thread.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/debug/records.h"
#include "ui/util/format.h"

namespace zelmora::ui::debug {

inline constexpr size_t EventCapacity = 200;

// Switches the event log, the stores and the command consumer on; nothing
// switches them off again.
void Enable();
bool Enabled();

// Records an event; does nothing while the log is off.
void Log(std::string_view source, std::string_view action, std::string_view detail);

// Log with the detail formatted (%s, %d, %v, %q, widths); nothing is formatted
// while the log is off.
template <class... Args>
void Logf(std::string_view source, std::string_view action, std::string_view format,
          const Args&... args) {
  if (!Enabled()) return;
  Log(source, action, util::Format(format, args...));
}

// Replace the current state or tree; ignored while the log is off, and when
// equal to the current one.
void SetState(State state);
void SetTree(std::vector<TreeNode> tree);

State GetState();
std::vector<TreeNode> GetTree();
// The same without a copy: published records are never changed.
std::shared_ptr<const State> StateSnapshot();
std::shared_ptr<const std::vector<TreeNode>> TreeSnapshot();

// The events of the ring, oldest first.
std::vector<Event> GetEvents();

}  // namespace zelmora::ui::debug
