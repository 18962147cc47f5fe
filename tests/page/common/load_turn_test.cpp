#include "ui/page/common/load_turn.h"

#include <gtest/gtest.h>

#include <thread>

#include "ui/page/common/helpers.h"

namespace zelmora::ui::page {
namespace {

TEST(LoadTurn, ATicketGoesStaleOnceSupersededAndOnlyTicketsTakenBefore) {
  LoadTurn turn;
  const LoadTurn::Ticket first = turn.Take();
  const LoadTurn::Ticket alsoFirst = turn.Take();
  EXPECT_FALSE(first.Stale());
  turn.Supersede();
  EXPECT_TRUE(first.Stale());
  EXPECT_TRUE(alsoFirst.Stale());
  const LoadTurn::Ticket second = turn.Take();
  EXPECT_FALSE(second.Stale());
  // Superseded twice before it is looked at: still stale, never good again.
  turn.Supersede();
  turn.Supersede();
  EXPECT_TRUE(first.Stale());
  EXPECT_TRUE(second.Stale());
  EXPECT_FALSE(turn.Take().Stale());
  // A ticket of no load at all holds nothing back.
  EXPECT_FALSE(LoadTurn::Ticket{}.Stale());
}

TEST(LoadTurn, AnotherThreadSeesTheSupersede) {
  LoadTurn turn;
  const LoadTurn::Ticket t = turn.Take();
  std::atomic<bool> started{false};
  std::thread load([t, &started] {
    started = true;
    while (!t.Stale()) std::this_thread::yield();
  });
  while (!started) std::this_thread::yield();
  turn.Supersede();
  load.join();
  EXPECT_TRUE(t.Stale());
}

// Sign-out makes the screen anew; a load of the old session still holds a
// ticket of the old record and must see it voided, while the new record's
// loads start good.
TEST(LoadTurn, StartingOverSupersedesTheLoadsOfTheOldSession) {
  struct S : Loadable {
    Rect Layout(Context&, const Theme&) override { return {}; }
    void SignOut() override { startOver(*this, &S::gen); }
    unsigned long gen = 0;
  };
  S s;
  const LoadTurn::Ticket old = s.loads.Take();
  s.SignOut();
  EXPECT_TRUE(old.Stale());
  EXPECT_FALSE(s.loads.Take().Stale());
  EXPECT_EQ(s.gen, 1u);
  // A reload asked for supersedes the load under way.
  const LoadTurn::Ticket running = s.loads.Take();
  s.Reload();
  EXPECT_TRUE(running.Stale());
  EXPECT_TRUE(s.needLoad);
}

}  // namespace
}  // namespace zelmora::ui::page
