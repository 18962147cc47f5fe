/*
 * Clamps LaidRows' laid-out range to a click list's size; before any layout the range is empty.
 */
#include "ui/page/cards.h"

#include <algorithm>

namespace zelmora::ui::page {

std::pair<size_t, size_t> LaidRows::span(size_t n) const {
  if (!Laid) return {0, 0};
  return {std::min(n, static_cast<size_t>(From)), std::min(n, static_cast<size_t>(To))};
}

}  // namespace zelmora::ui::page
