#pragma once
// Which load of a screen is still wanted, readable from the load's own
// thread. A load that makes one call per item can take long; once a newer
// load is asked for, the user signs out or the screen is left, nobody wants
// what the rest of its calls would bring, so it stops between two of them.
#include <atomic>
#include <memory>

namespace zelmora::ui::page {

class LoadTurn {
 public:
  // Taken on the UI thread when a load starts, copied into its task.
  class Ticket {
   public:
    // Whether a later Supersede voided this load; any thread.
    bool Stale() const { return turn && turn->load(std::memory_order_acquire) != at; }

   private:
    friend class LoadTurn;
    std::shared_ptr<const std::atomic<unsigned long>> turn;
    unsigned long at = 0;
  };

  // The ticket of the load that starts now.
  Ticket Take() const {
    Ticket t;
    t.turn = turn;
    t.at = turn->load(std::memory_order_relaxed);
    return t;
  }
  // Voids every ticket taken so far; later ones are good again.
  void Supersede() { turn->fetch_add(1, std::memory_order_release); }

 private:
  // Shared with the tickets, so that it outlives a screen record made anew
  // at sign-out while a task still holds it.
  std::shared_ptr<std::atomic<unsigned long>> turn =
      std::make_shared<std::atomic<unsigned long>>(0);
};

}  // namespace zelmora::ui::page
