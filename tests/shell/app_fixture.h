#pragma once
// A headless App wired to a stand-in client, with the event log on.
#include <gtest/gtest.h>

#include <memory>

#include "tests/shell/detail_request.h"
#include "tests/shell/fake_client.h"
#include "ui/debug/store.h"
#include "ui/debug/testing.h"
#include "ui/shell/app.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::testing {

// The App on a stand-in client of type C, scripted by serve before the App
// is made.
template <class C>
class AppOn : public ::testing::Test {
 protected:
  void SetUp() override {
    debug::ResetForTest();
    debug::Enable();
    client = std::make_shared<C>();
    serve(*client);
    app = NewApp("localhost:9000", false, 0, [this](const std::string&, bool) {
      return util::Result<std::shared_ptr<api::Client>>{client, {}};
    });
    frame();
  }
  void TearDown() override {
    toolkit::WaitAndApply();
    debug::ResetForTest();
  }
  virtual void serve(C&) {}

  void frame() {
    toolkit::Context& gtx = hl.BeginFrame();
    app->Frame(gtx);
    hl.EndFrame();
  }

  toolkit::Headless hl;
  std::shared_ptr<C> client;
  std::unique_ptr<App> app;
};

class AppTest : public AppOn<FakeClient> {
 protected:
  // Signs in as the sign-in screen's background task would, and lets the
  // wizard's answer land.
  void signIn(bool hasOrgs = true) {
    fake->HasOrgs = hasOrgs;
    app->login.user = api::User{"u-1", 1, "alice", "a@x", {}};
    frame();
    toolkit::WaitAndApply();
    frame();
  }
  void key(const std::string& name, bool ctrl = false, bool shift = false) {
    toolkit::KeyEvent k;
    k.Name = name;
    k.Mods.Ctrl = ctrl;
    k.Mods.Shift = shift;
    hl.Key(k);
    frame();
  }
  // The shell's events; the screens' own load reports are left out.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& e : debug::GetEvents()) {
      // A load that stops on leaving reports from its own thread, whenever it
      // next looks.
      if (e.Action.find("load") != std::string::npos || e.Action == "stopped") continue;
      out.push_back(e.Source + "|" + e.Action + "|" + e.Detail);
    }
    return out;
  }
  static api::Repo repo(std::string id, std::string name) {
    api::Repo r;
    r.ID = std::move(id);
    r.Name = std::move(name);
    return r;
  }
  static api::Project project(std::string id, std::string name) {
    api::Project p;
    p.ID = std::move(id);
    p.Name = std::move(name);
    return p;
  }
  // Marked for loading, or already loading since the frame's layout started it.
  template <class Screen>
  static bool marked(const Screen& s) {
    return s.needLoad || s.loading;
  }
  void clearEvents() { debug::ResetStoreForTest(), debug::Enable(); }
  // The detail form as a request gets it, from the frame run for it.
  debug::Detail detail() {
    const auto d = WithDetailFrame([] { return debug::AwaitDetail(); }, [this] { frame(); });
    return d ? *d : debug::Detail{};
  }

  std::shared_ptr<FakeClient>& fake = client;
};

}  // namespace zelmora::ui::testing
