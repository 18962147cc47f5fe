#pragma once
// The one way background work reaches the UI: a task runs on a thread of its
// own with copies of its inputs and returns what to apply; the UI thread
// applies it at the start of its next frame, then a frame is requested.
#include <functional>

namespace zelmora::ui::toolkit {

using Apply = std::function<void()>;

// Starts work off the UI thread. The returned closure (may be empty) runs on
// the UI thread in a later frame, in the order the tasks finished.
void Go(std::function<Apply()> work);

// Queues fn for the UI thread from any thread, after every closure posted
// before it: for work that reports progress before it ends (a live log).
void Post(Apply fn);

// Runs the closures of finished tasks; the frame loop calls it first thing.
// Returns how many ran.
int ApplyFinished();

// Tasks started and not yet applied.
int Pending();

// Waits (tests and benchmarks) until every started task has finished, then
// applies their results. Returns false when timeoutMs passed first.
bool WaitAndApply(int timeoutMs = 15000);

}  // namespace zelmora::ui::toolkit
