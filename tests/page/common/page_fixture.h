#pragma once
// A headless frame loop, the theme, the event log and a stand-in client for
// the screens' tests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/debug/store.h"
#include "ui/debug/testing.h"
#include "ui/page/common/helpers.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::testing {

// "kind:place:text" of each notice a screen draws in place of rows.
inline std::vector<std::string> Shown(const page::Notices& notices) {
  std::vector<std::string> out;
  for (const auto& n : notices)
    out.push_back(std::string(n.KindName()) + ":" + n.Place + ":" + n.Text);
  return out;
}

template <class Client>
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    debug::ResetForTest();
    debug::Enable();
    client = std::make_shared<Client>();
  }
  void TearDown() override {
    toolkit::WaitAndApply();
    debug::ResetForTest();
  }

  // One frame of whatever draw lays out, after applying finished work as the
  // frame loop does first.
  template <class F>
  toolkit::Rect frame(F&& draw) {
    toolkit::ApplyFinished();
    toolkit::Context& gtx = hl.BeginFrame();
    toolkit::Rect r = draw(gtx);
    hl.EndFrame();
    return r;
  }
  // Frames until the layout has settled and background work is done.
  template <class F>
  toolkit::Rect settle(F&& draw) {
    toolkit::Rect r;
    for (int i = 0; i < 3; ++i) {
      r = frame(draw);
      toolkit::WaitAndApply();
    }
    return r;
  }
  // Applies finished work until done holds; false when it never does.
  bool applyUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      toolkit::ApplyFinished();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool reached(const std::string& op) {
    return applyUntil([&] { return client->Reached(op); });
  }

  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& e : debug::GetEvents())
      out.push_back(e.Source + "|" + e.Action + "|" + e.Detail);
    return out;
  }

  toolkit::Headless hl{1280, 800};
  theme::Theme th = theme::New();
  std::shared_ptr<Client> client;
};

}  // namespace zelmora::ui::testing
