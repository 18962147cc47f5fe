#pragma once
// Seams for tests only; the client never calls these.
#include <chrono>
#include <cstddef>

namespace zelmora::ui::debug {

// Back to the state at process start: log off, empty ring, state and tree,
// empty command queue, no wake hook, the default command wait. Running
// servers are left alone (see Stop).
void ResetForTest();
void ResetStoreForTest();
void ResetCommandsForTest();
void ResetDetailForTest();

// How long SendCommand waits for the UI thread's answer.
void SetCommandWaitForTest(std::chrono::milliseconds wait);

size_t QueuedCommandsForTest();

}  // namespace zelmora::ui::debug
