#pragma once
// Which rows of a virtualised list were laid out, so that only their clicks
// are looked at.
#include <utility>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// The rows a virtualised list laid out when it was last drawn: only their
// click states can hold a click, so a frame's clicks are found without going
// through every row of a long list. The row click tracker's own bookkeeping.
struct LaidRows {
  int From = 0, To = 0;
  bool Laid = false;

  // Call when the list is laid out, before its rows.
  void Begin() {
    From = To = 0;
    Laid = true;
  }
  void Saw(int i) {
    if (To <= From) {
      From = i;
      To = i + 1;
      return;
    }
    if (i < From) From = i;
    if (i + 1 > To) To = i + 1;
  }
  // Takes every click of the rows laid out and returns the first clicked row
  // that accept(i) takes, or -1: a second click of the same frame, or one on
  // a row accept refuses, must not act later.
  template <class F>
  int TakeFirst(std::vector<toolkit::Clickable>& clicks, F&& accept) const {
    int first = -1;
    const auto [from, to] = span(clicks.size());
    for (size_t i = from; i < to; ++i)
      while (clicks[i].Clicked())
        if (first < 0 && accept(i)) first = static_cast<int>(i);
    return first;
  }
  // The same for each clicked row, first to last.
  template <class F>
  void TakeEach(std::vector<toolkit::Clickable>& clicks, F&& onClick) const {
    const auto [from, to] = span(clicks.size());
    for (size_t i = from; i < to; ++i)
      if (clicks[i].Clicked()) onClick(i);
  }

 private:
  std::pair<size_t, size_t> span(size_t n) const;
};

}  // namespace zelmora::ui::page
