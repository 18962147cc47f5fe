#include <gmock/gmock.h>

#include <algorithm>

#include "tests/e2e/security/security_probe.h"

namespace zelmora::tests::e2e {
namespace {

constexpr int width = 800, height = 500;
constexpr int sidebarCount = 18, repoTabs = 4, projectTabs = 10;
const char* const vaultTabs[] = {"Secrets", "Environment", "Tokens", "Audit"};

// Every screen and tab at the smallest window, each scrolled with the wheel
// to its end: a picture of that end for a person to look at, and a check
// that the end is an end (one more step changes nothing).
class TourE2E : public SignedInTest {
 protected:
  // Whether two screenshots are the same, pixel for pixel.
  static bool same(const std::string& a, const std::string& b) {
    const RunResult r =
        RunCommand({"/usr/bin/compare", "-metric", "AE", a, b, "null:"}, std::chrono::seconds(20));
    return r.Status == 0 && r.Err.rfind("0", 0) == 0;
  }
  // Waits until the screen shown has no load asked for or running.
  void loaded(long askedBefore = -1) {
    ASSERT_TRUE(ui.WaitFor([&] {
      const LoadState s = AppLoad(ui);
      return !s.Loading && s.Reloads > askedBefore;
    })) << ui.Get("/state?detail=1").Body;
    Settle();
  }
  // Wheel steps down over the middle of the content area, sent at once: the
  // screenshot after them waits for the window to come to rest.
  static void wheel(int steps) {
    RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(220 + (width - 220) / 2),
                std::to_string(45 + (height - 45) / 2), "click", "--delay", "5", "--repeat",
                std::to_string(steps), "5"},
               std::chrono::seconds(10));
  }
  // Wheels down until one more step moves nothing: that end is saved as
  // <name>-end-800x500.
  void scrollToEnd(const std::string& name) {
    SCOPED_TRACE(name);
    bool still = false;
    for (int round = 0; round < 15 && !still; ++round) {
      wheel(40);
      const std::string end = ui.Screenshot(name + "-end-800x500");
      wheel(1);
      still = same(end, ui.Screenshot("tour-probe"));
    }
    EXPECT_TRUE(still) << "the wheel never reached an end";
    shots.push_back(name);
  }
  std::vector<std::string> shots;
};

TEST_F(TourE2E, EveryScreenAndTabScrollsToItsEndAt800x500) {
  WindowSize(width, height);
  for (int i = 0; i < sidebarCount; ++i) {
    const long asked = AppLoad(ui).Reloads;
    const std::string answer = ui.Post("/cmd/click?target=sidebar:" + std::to_string(i)).Body;
    ASSERT_EQ(answer.rfind("ok: sidebar " + std::to_string(i), 0), 0u) << answer;
    const std::string route = answer.substr(answer.rfind(' ') + 1);
    ASSERT_NO_FATAL_FAILURE(loaded(asked - 1));
    scrollToEnd(route);
    if (route != "vault") continue;
    for (const char* tab : vaultTabs) {
      const auto box = ClickableBox(ui, tab);
      ASSERT_TRUE(box) << tab;
      Click(box->CX(), box->CY());
      ASSERT_NO_FATAL_FAILURE(loaded());
      std::string name = std::string("vault-") + tab;
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      scrollToEnd(name);
    }
  }

  ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_NO_FATAL_FAILURE(loaded());
  ASSERT_EQ(ui.Post("/cmd/click?target=repo:0").Body.rfind("ok: opened repo ", 0), 0u);
  ASSERT_NO_FATAL_FAILURE(loaded());
  for (int t = 0; t < repoTabs; ++t) {
    const long asked = AppLoad(ui).Reloads;
    ASSERT_EQ(ui.Post("/cmd/click?target=tab:" + std::to_string(t)).Body,
              "ok: switched to tab " + std::to_string(t));
    ASSERT_NO_FATAL_FAILURE(loaded(asked));
    scrollToEnd("repo-tab" + std::to_string(t));
  }

  ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
  ASSERT_NO_FATAL_FAILURE(loaded());
  ASSERT_EQ(ui.Post("/cmd/click?target=project:0").Body.rfind("ok: opened project ", 0), 0u);
  ASSERT_NO_FATAL_FAILURE(loaded());
  for (int t = 0; t < projectTabs; ++t) {
    ASSERT_EQ(ui.Post("/cmd/click?target=ptab:" + std::to_string(t)).Body,
              "ok: project tab " + std::to_string(t));
    ASSERT_NO_FATAL_FAILURE(loaded());
    scrollToEnd("project-" + ui.Screen("tab"));
  }
  EXPECT_EQ(shots.size(), sidebarCount + std::size(vaultTabs) + repoTabs + projectTabs);
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
