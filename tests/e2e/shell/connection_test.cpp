// The connection as the user meets it when the server dies: the light turns
// to offline and back, and the reload after the loss names the real cause.
#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

const std::string success = "#3FB950";
const std::string danger = "#F85149";
// The top bar's dot and the sidebar's "gRPC · …" line, in any window size.
const Box dot{236, 8, 24, 20};
const Box line{8, 36, 120, 14};

// The light as the screen shows it: "danger", "success" or "".
std::string Light(UIProcess& ui, const std::string& name) {
  const std::string shot = ui.Screenshot(name);
  const bool dotDanger = FindColour(shot, danger, dot).has_value();
  const bool lineDanger = FindColour(shot, danger, line, 25).has_value();
  const bool dotSuccess = FindColour(shot, success, dot).has_value();
  const bool lineSuccess = FindColour(shot, success, line, 25).has_value();
  if (dotDanger && lineDanger && !dotSuccess && !lineSuccess) return "danger";
  if (dotSuccess && lineSuccess && !dotDanger && !lineDanger) return "success";
  return "";
}

class ConnectionE2E : public SignedInTest {};

TEST_F(ConnectionE2E, TheLightTurnsOfflineWhileTheServerIsAwayAndBackWhenItAnswers) {
  ASSERT_TRUE(ui.WaitFor(
      [&] { return HasEvent(ui, "dashboard|loaded|repos=3 pipes=3 tasks=5 runners=2"); }));
  EXPECT_EQ(Light(ui, "light-online-1280x800"), "success");
  const std::string addr = srv.Address();
  srv.Kill();
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-offline-1280x800") == "danger"; }, 15s));
  WindowSize(800, 500);
  EXPECT_EQ(Light(ui, "light-offline-800x500"), "danger");
  WindowSize(1280, 800);

  // The server comes back on its port; nothing tells the client until a call
  // of its own gets through.
  TestServerProcess back({"-port", addr.substr(addr.rfind(':') + 1)});
  ASSERT_TRUE(back.Ready());
  XKey("F5");
  EXPECT_TRUE(ui.WaitFor([&] { return Light(ui, "light-online-again") == "success"; }, 15s));
}

TEST_F(ConnectionE2E, TheFirstReloadAfterTheServerDiedNamesTheRealCause) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=audit").Body, "ok: navigated to audit");
  ASSERT_TRUE(ui.WaitFor([&] {
    for (const auto& e : Events(ui))
      if (e.rfind("audit|loaded|", 0) == 0) return true;
    return false;
  }));
  srv.Kill();
  XKey("F5");
  std::string err;
  ASSERT_TRUE(ui.WaitFor([&] {
    for (const auto& e : Events(ui))
      if (e.rfind("audit|load_error|", 0) == 0) err = e;
    return !err.empty();
  }));
  EXPECT_NE(err.find("code = Unavailable"), std::string::npos) << err;
  EXPECT_NE(err.find("Connection refused"), std::string::npos) << err;
}

}  // namespace
}  // namespace zelmora::tests::e2e
