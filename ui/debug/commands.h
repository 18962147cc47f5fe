#pragma once
// The command queue between the HTTP tasks (many writers) and the UI thread
// (one reader), and the hook that wakes the UI thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/debug/records.h"

namespace zelmora::ui::debug {

inline constexpr size_t CommandQueueSize = 16;
inline constexpr std::string_view TimeoutAnswer = "timeout: UI did not process command";

// Sets the hook that asks the window for a new frame; any thread.
void SetInvalidate(std::function<void()> wake);

// Asks the window for a new frame through the hook, when there is one.
void WakeUI();
// How long a request waits for the UI thread.
std::chrono::milliseconds CommandWait();

// Queues a command (waiting while the queue is full), wakes the UI thread and
// waits up to 5 seconds for its answer; TimeoutAnswer when none comes.
std::string SendCommand(std::string action, std::map<std::string, std::string> params);

// The next queued command without waiting; none while the log is off.
std::optional<Command> NextCommand();

}  // namespace zelmora::ui::debug
