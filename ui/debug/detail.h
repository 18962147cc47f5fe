#pragma once
// The detail form: the state and the tree with the extras the project's own
// harness reads, built by the UI thread only for a request that asks for it,
// in a frame that begins after the request came.
#include <cstdint>
#include <memory>

#include "ui/debug/records.h"

namespace zelmora::ui::debug {

// The answer's text, with status 503, when no snapshot comes in time.
inline constexpr const char* DetailTimeoutAnswer = "timeout: UI drew no frame";

// For the HTTP tasks: asks for a snapshot, wakes the UI thread and waits for
// it as long as for a command's answer; none when that wait passes first.
std::shared_ptr<const Detail> AwaitDetail();

// For the UI thread: the number of the latest request, while one still
// waits; 0 when none does (always while the log is off).
uint64_t DetailAsked();
// For the UI thread: answers every request up to number upTo.
void SetDetail(uint64_t upTo, Detail detail);

}  // namespace zelmora::ui::debug
