#pragma once
// The fixture of the organisations, agents and messages screens' tests.
#include "tests/page/collab/collab_client.h"
#include "tests/page/common/page_fixture.h"

namespace zelmora::ui::testing {

template <class Screen>
class CollabTest : public PageTest<CollabClient> {
 protected:
  void SetUp() override {
    PageTest<CollabClient>::SetUp();
    screen.Client = client;
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // A frame, then the background work it started, applied.
  void step() {
    draw();
    toolkit::WaitAndApply();
  }
  // The calls since the last ClearCalls as "Op(arg,arg)".
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const auto& c : client->Calls()) {
      std::string s = c.Op + "(";
      for (size_t i = 0; i < c.Args.size(); ++i) s += (i ? "," : "") + c.Args[i];
      out.push_back(s + ")");
    }
    return out;
  }

  Screen screen;
};

}  // namespace zelmora::ui::testing
