#pragma once
// Whether a result still belongs where it was started. A screen keeps a Turn
// for each kind of request whose late results it must drop (its session, its
// loads, the latest read of a panel); a task takes a Ticket when it starts and
// its result lands only while the ticket is current. A newer request, a
// sign-out or a panel reset voids the tickets taken before, so no screen
// keeps a counter of its own or checks one by hand.
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/toolkit/background.h"

namespace zelmora::ui::page {

class Turn;

// What a task carries from its start: readable from any thread.
class Ticket {
 public:
  // A ticket of no turn at all holds nothing back.
  Ticket() = default;

  bool Current() const {
    for (const Mark& m : marks)
      if (m.turn->load(std::memory_order_acquire) != m.at) return false;
    return true;
  }
  bool Stale() const { return !Current(); }

  // Current only while both this and other are: the latest read of a panel
  // within the session it was started in.
  Ticket With(const Ticket& other) const {
    Ticket t = *this;
    t.marks.insert(t.marks.end(), other.marks.begin(), other.marks.end());
    return t;
  }

  // Wraps land(args...) to run only while the ticket is current.
  template <class F>
  auto Then(F land) const {
    return [t = *this, land = std::move(land)](auto&&... args) mutable {
      if (t.Current()) land(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  friend class Turn;
  struct Mark {
    std::shared_ptr<const std::atomic<unsigned long>> turn;
    unsigned long at = 0;
  };
  // Usually one; a request within a session is two.
  std::vector<Mark> marks;
};

// A run of requests of one kind. Voiding it voids every ticket taken so far;
// tickets taken later are good. A Turn overwritten by another (a record made
// anew at sign-out, a panel reset to its first state) voids its tickets too,
// so a reset of the record is all a screen does to drop what is on its way.
class Turn {
 public:
  Turn() = default;
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  Turn(Turn&& o) noexcept : count(std::exchange(o.count, fresh())) {}
  Turn& operator=(Turn&& o) noexcept {
    if (this != &o) {
      Void();
      std::swap(count, o.count);
    }
    return *this;
  }
  ~Turn() = default;

  // A ticket of the turn as it stands: voided by the next Void or Next.
  Ticket Take() const {
    Ticket t;
    t.marks.push_back({count, count->load(std::memory_order_relaxed)});
    return t;
  }
  // A newer request: voids the tickets taken before and hands its own.
  Ticket Next() {
    Void();
    return Take();
  }
  // Voids every ticket taken so far.
  void Void() { count->fetch_add(1, std::memory_order_release); }

 private:
  static std::shared_ptr<std::atomic<unsigned long>> fresh() {
    return std::make_shared<std::atomic<unsigned long>>(0);
  }
  // Shared with the tickets, so that it outlives the record a task was
  // started from.
  std::shared_ptr<std::atomic<unsigned long>> count = fresh();
};

// Runs work off the UI thread with nothing but what it captured (copies taken
// now, on the UI thread); its result is handed to land on the UI thread, only
// while t is still current. land may touch the screen: it runs where the
// screen lives, and never for a request that was voided.
template <class Work, class Land>
void GoFor(Ticket t, Work work, Land land) {
  toolkit::Go([t = std::move(t), work = std::move(work),
               land = std::move(land)]() mutable -> toolkit::Apply {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
      return [t, land = std::move(land)]() mutable {
        if (t.Current()) land();
      };
    } else {
      auto r = work();
      return [t, land = std::move(land), r = std::move(r)]() mutable {
        if (t.Current()) land(std::move(r));
      };
    }
  });
}

// Hands back the steps of a task that reports as it goes: each step(screen)
// runs on the UI thread, in order, only while the ticket is current. The task
// reaches the screen through nothing else.
template <class S>
class Steps {
 public:
  Steps(S& s, Ticket t) : screen(&s), ticket(std::move(t)) {}

  template <class F>
  void operator()(F step) const {
    toolkit::Post([s = screen, t = ticket, step = std::move(step)]() mutable {
      if (t.Current()) step(*s);
    });
  }
  const Ticket& Of() const { return ticket; }

 private:
  S* screen;
  Ticket ticket;
};

}  // namespace zelmora::ui::page
