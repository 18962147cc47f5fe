#include "ui/page/cards.h"

#include <algorithm>

namespace zelmora::ui::page {

std::pair<size_t, size_t> LaidRows::span(size_t n) const {
  if (!Laid) return {0, 0};
  return {std::min(n, static_cast<size_t>(From)), std::min(n, static_cast<size_t>(To))};
}

int LaidRows::TakeFirst(std::vector<toolkit::Clickable>& clicks, size_t rows) const {
  int first = -1;
  const auto [from, to] = span(clicks.size());
  for (size_t i = from; i < to; ++i)
    while (clicks[i].Clicked())
      if (first < 0 && i < rows) first = static_cast<int>(i);
  return first;
}

}  // namespace zelmora::ui::page
