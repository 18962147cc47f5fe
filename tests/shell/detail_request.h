#pragma once
// A request for the debug server's detail form, as an HTTP task makes it:
// asked from another thread, answered by the frame the UI thread runs once
// the request waits.
#include <chrono>
#include <future>
#include <thread>

#include "ui/debug/detail.h"

namespace zelmora::ui::testing {

// ask runs on another thread and asks for the detail form; frame runs one
// frame once it waits. ask's result.
template <class Ask, class Frame>
auto WithDetailFrame(Ask ask, Frame frame) {
  auto answer = std::async(std::launch::async, ask);
  while (debug::DetailAsked() == 0 &&
         answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    std::this_thread::yield();
  frame();
  return answer.get();
}

}  // namespace zelmora::ui::testing
