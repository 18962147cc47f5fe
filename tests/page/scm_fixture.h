#pragma once
// A headless frame loop, the theme, the event log and a stand-in client for
// the repository and CI/CD screens' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/page/scm_client.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::testing {

class ScmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    debug::ResetForTest();
    debug::Enable();
    client = std::make_shared<ScmClient>();
  }
  void TearDown() override {
    toolkit::WaitAndApply();
    debug::ResetForTest();
  }

  // Lays out one frame of whatever draw does, after applying finished work
  // as the frame loop does first.
  template <class F>
  toolkit::Rect frame(F&& draw) {
    toolkit::ApplyFinished();
    toolkit::Context& gtx = hl.BeginFrame();
    toolkit::Rect r = draw(gtx);
    hl.EndFrame();
    return r;
  }
  // Frames until the flex rows have settled, with background work finished.
  template <class F>
  toolkit::Rect settle(F&& draw) {
    toolkit::Rect r;
    for (int i = 0; i < 3; ++i) {
      r = frame(draw);
      toolkit::WaitAndApply();
    }
    return r;
  }

  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& e : debug::GetEvents())
      out.push_back(e.Source + "|" + e.Action + "|" + e.Detail);
    return out;
  }

  toolkit::Headless hl{1280, 800};
  theme::Theme th = theme::New();
  std::shared_ptr<ScmClient> client;
};

}  // namespace zelmora::ui::testing
