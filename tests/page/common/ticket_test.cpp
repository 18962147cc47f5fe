#include "ui/page/common/ticket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/toolkit/background.h"

namespace zelmora::ui::page {
namespace {

TEST(Ticket, GoesStaleOnceVoidedAndOnlyTicketsTakenBefore) {
  Turn turn;
  const Ticket first = turn.Take();
  const Ticket alsoFirst = turn.Take();
  EXPECT_TRUE(first.Current());
  turn.Void();
  EXPECT_TRUE(first.Stale());
  EXPECT_TRUE(alsoFirst.Stale());
  const Ticket second = turn.Take();
  EXPECT_TRUE(second.Current());
  // Voided twice before it is looked at: still stale, never good again.
  turn.Void();
  turn.Void();
  EXPECT_TRUE(first.Stale());
  EXPECT_TRUE(second.Stale());
  EXPECT_TRUE(turn.Take().Current());
  // A ticket of no turn at all holds nothing back.
  EXPECT_TRUE(Ticket{}.Current());
}

TEST(Ticket, OnlyTheLatestRequestAndOnlyWithinItsSession) {
  Turn session, reads;
  const Ticket a = reads.Next().With(session.Take());
  const Ticket b = reads.Next().With(session.Take());
  EXPECT_TRUE(a.Stale());  // a newer read was asked for
  EXPECT_TRUE(b.Current());
  session.Void();
  EXPECT_TRUE(b.Stale());  // the session ended
  EXPECT_TRUE(reads.Take().With(session.Take()).Current());
}

TEST(Ticket, AnotherThreadSeesTheVoid) {
  Turn turn;
  const Ticket t = turn.Take();
  std::atomic<bool> started{false};
  std::thread load([t, &started] {
    started = true;
    while (!t.Stale()) std::this_thread::yield();
  });
  while (!started) std::this_thread::yield();
  turn.Void();
  load.join();
  EXPECT_TRUE(t.Stale());
}

// A record made anew (sign-out) or a panel reset to its first state voids
// what its turns handed out: a task of the old record still holds a ticket
// of it and must see it voided, while the new record's tickets start good and
// never meet the old ones'.
TEST(Ticket, ARecordMadeAnewVoidsEveryTurnItHeld) {
  struct Panel {
    Turn reads;
  };
  struct S : Loadable {
    Rect Layout(Context&, const Theme&) override { return {}; }
    void SignOut() override { startOver(*this); }
    Panel panel;
  };
  S s;
  const Ticket load = s.loads.Take(), session = s.session.Take(), read = s.panel.reads.Next();
  s.SignOut();
  EXPECT_TRUE(load.Stale());
  EXPECT_TRUE(session.Stale());
  EXPECT_TRUE(read.Stale());
  EXPECT_TRUE(s.loads.Take().Current());
  EXPECT_TRUE(s.session.Take().Current());
  // However often the new record's turns move on, the old tickets stay void.
  for (int i = 0; i < 3; ++i) s.panel.reads.Next();
  EXPECT_TRUE(read.Stale());

  const Ticket panelRead = s.panel.reads.Next();
  s.panel = {};
  EXPECT_TRUE(panelRead.Stale());

  // A reload asked for voids the load under way.
  const Ticket running = s.loads.Take();
  s.Reload();
  EXPECT_TRUE(running.Stale());
  EXPECT_TRUE(s.needLoad);
}

TEST(Ticket, ResultsAndStepsLandOnlyWhileTheirTicketIsCurrent) {
  Turn turn;
  std::vector<int> landed;
  struct Screen {
    std::vector<int>* landed;
  } screen{&landed};

  GoFor(
      turn.Take(), [] { return 1; }, [&](int v) { landed.push_back(v); });
  ASSERT_TRUE(toolkit::WaitAndApply());
  GoFor(
      turn.Take(), [] {}, [&] { landed.push_back(2); });
  ASSERT_TRUE(toolkit::WaitAndApply());

  // Voided after the work finished but before its result was applied.
  std::atomic<bool> go{false};
  GoFor(
      turn.Take(),
      [&go] {
        while (!go) std::this_thread::yield();
        return 3;
      },
      [&](int v) { landed.push_back(v); });
  turn.Void();
  go = true;
  ASSERT_TRUE(toolkit::WaitAndApply());

  const Steps<Screen> post(screen, turn.Take());
  post([](Screen& s) { s.landed->push_back(4); });
  toolkit::ApplyFinished();
  post([](Screen& s) { s.landed->push_back(5); });
  turn.Void();
  post([](Screen& s) { s.landed->push_back(6); });
  toolkit::ApplyFinished();

  auto land = turn.Take().Then([&](int v) { landed.push_back(v); });
  land(7);
  turn.Void();
  land(8);

  EXPECT_EQ(landed, (std::vector<int>{1, 2, 4, 7}));
}

}  // namespace
}  // namespace zelmora::ui::page
