#pragma once
// Hands closures to the UI thread from any thread, in the order they were
// posted: for work that reports progress before it ends (a live log), where
// one result per task is not enough.
#include "ui/toolkit/background.h"

namespace zelmora::ui::toolkit {

// Queues fn to run on the UI thread at the start of a later frame, after every
// closure posted before it; a frame is requested. Safe from any thread.
void Post(Apply fn);

}  // namespace zelmora::ui::toolkit
