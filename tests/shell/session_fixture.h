#pragma once
// A headless App on a session stand-in (C: SessionClient or one made from
// it) that answers for alice, with the event log on.
#include <string>

#include "tests/shell/app_fixture.h"
#include "tests/shell/session_client.h"

namespace zelmora::ui::testing {

template <class C = SessionClient>
class SessionAppTest : public AppOn<C> {
 protected:
  void serve(C& c) override { c.ServeFor("alice"); }

  // Every task finished and its result shown.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(toolkit::WaitAndApply());
      this->frame();
    }
  }
  void signIn(const std::string& who) {
    this->app->login.user = api::User{"u-" + who, 1, who, who + "@x", {}};
    this->frame();
    settle();
  }
  void go(Route r) {
    this->app->navigateTo(r);
    this->frame();
    settle();
  }
};

}  // namespace zelmora::ui::testing
