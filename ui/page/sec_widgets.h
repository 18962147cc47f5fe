#pragma once
// Click states that remember what their row showed when it was drawn.
#include <optional>
#include <vector>

#include "ui/page/cards.h"

namespace zelmora::ui::page {

// One click state per row, grown with its list and never shrunk, each
// remembering the identity its row showed when last drawn. A click is taken
// only for a row that still shows that identity; a row that changed under the
// pointer (a reload between the click and its handling) drops it.
template <class Id>
class DrawnClicks {
 public:
  void Grow(size_t n) {
    if (clicks.size() < n) {
      clicks.resize(n);
      drawn.resize(n);
    }
  }
  // Row i is about to be drawn showing id. A click still waiting from when
  // the row showed something else was meant for that, and goes.
  toolkit::Clickable& Draw(size_t i, const Id& id) {
    Grow(i + 1);
    if (!drawn[i] || !(*drawn[i] == id)) {
      while (clicks[i].Clicked()) {
      }
      drawn[i] = id;
    }
    laid.Saw(static_cast<int>(i));
    return clicks[i];
  }
  // The list is about to draw its rows.
  void BeginRows() { laid.Begin(); }
  // For each row clicked, first to last, below n rows: fn(i, drawnId) when
  // current(i) still equals what was drawn. Every click is consumed.
  template <class Cur, class F>
  void Take(size_t n, Cur&& current, F&& fn) {
    laid.TakeEach(clicks, [&](size_t i) {
      if (i >= n || i >= drawn.size() || !drawn[i]) return;
      if (!(current(i) == *drawn[i])) return;
      fn(i, *drawn[i]);
    });
  }
  // The first row clicked below n rows whose current(i) still equals what was
  // drawn, or -1. Every click is consumed: a second click of the same frame
  // does not act later.
  template <class Cur>
  int TakeFirst(size_t n, Cur&& current) {
    return laid.TakeFirst(clicks, [&](size_t i) {
      return i < n && i < drawn.size() && drawn[i] && current(i) == *drawn[i];
    });
  }
  size_t Size() const { return clicks.size(); }
  toolkit::Clickable& At(size_t i) { return clicks[i]; }
  // Forgets what the rows showed (sign-out): their clicks no longer act.
  void Forget() {
    for (auto& d : drawn) d.reset();
  }

 private:
  std::vector<toolkit::Clickable> clicks;
  std::vector<std::optional<Id>> drawn;
  LaidRows laid;
};

}  // namespace zelmora::ui::page
