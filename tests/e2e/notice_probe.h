#pragma once
// What the end-to-end tests of failed loads share: a client signed in to a
// test server that can be killed; the notices a screen shows in place of its
// rows, read from the widget tree; events found by how they
// start; screenshots at both window sizes; frames handed to the window while
// nobody touches it.
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/screen_probe.h"
#include "tests/e2e/x_window.h"

namespace zelmora::tests::e2e {

// A client signed in as admin to a test server that the test may kill, its
// window watched for frames.
class ServerGoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::chrono_literals;
    ASSERT_TRUE(x.Ok()) << "no X display with the DAMAGE extension";
    srv.emplace();
    ASSERT_TRUE(srv->Ready());
    ui.emplace(ClientArgs(*srv));
    ASSERT_TRUE(ui->Ready());
    const unsigned long w = x.WaitMapped("Zelmora", 10s);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.Watch(w));
    ASSERT_EQ(ui->Post("/cmd/login?user=admin&pass=admin").Body, "ok: logged in as admin");
  }

  XWatch x;
  std::optional<TestServerProcess> srv;
  std::optional<UIProcess> ui;
};

struct Shown {
  std::string Place, Kind, Text;
};

// What the screen shows in place of rows, from the widget tree.
inline std::vector<Shown> ShownNotices(UIProcess& ui) {
  std::vector<Shown> out;
  for (const auto& n : AppChildren(ui)) {
    if (n.value("type", "") != "notice") continue;
    const json p = n.contains("props") ? n["props"] : json::object();
    out.push_back({n.value("name", ""), p.value("kind", ""), p.value("text", "")});
  }
  return out;
}

// Whether every place is shown as an error and nothing as empty.
inline bool OnlyErrorsAt(UIProcess& ui, const std::vector<std::string>& places) {
  const std::vector<Shown> shown = ShownNotices(ui);
  for (const auto& s : shown)
    if (s.Kind != "error" || s.Text.empty()) return false;
  for (const auto& place : places) {
    bool found = false;
    for (const auto& s : shown) found = found || s.Place == place;
    if (!found) return false;
  }
  return true;
}

inline std::string DescribeNotices(UIProcess& ui) {
  std::string out;
  for (const auto& s : ShownNotices(ui)) out += s.Place + "|" + s.Kind + "|" + s.Text + "\n";
  return out;
}

inline void PointerTo(int x, int y) {
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)},
             std::chrono::seconds(10));
}

// name.png at 1280x800 and name-800x500.png, the window back at 1280x800.
// The screenshot's own wait lets the window lay itself out at the new size.
inline void Shots(UIProcess& ui, const std::string& name) {
  using namespace std::chrono_literals;
  ui.Screenshot(name);
  WindowSize(800, 500);
  ui.Screenshot(name + "-800x500");
  WindowSize(1280, 800);
}

// Frames handed to the screen while nobody touches it.
inline long FramesAtRest(UIProcess& ui, XWatch& x) {
  using namespace std::chrono_literals;
  PointerTo(1275, 795);
  // The pointer's move and the last results may still draw; then nothing.
  EXPECT_TRUE(ui.WaitFor([&] {
    const long before = x.Frames();
    std::this_thread::sleep_for(700ms);
    return x.Frames() == before;
  }));
  const long before = x.Frames();
  std::this_thread::sleep_for(2s);
  return x.Frames() - before;
}

}  // namespace zelmora::tests::e2e
