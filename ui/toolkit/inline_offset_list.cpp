#include "ui/toolkit/inline_offset_list.h"

#include <imgui_internal.h>

#include <algorithm>

namespace zelmora::ui::toolkit {

std::pair<int, int> VisibleRows(const std::vector<float>& tops, float topY) {
  if (tops.size() < 2) return {0, 0};
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const float from = clip.Min.y - topY;
  const float to = clip.Max.y - topY;
  const auto rowsEnd = tops.end() - 1;
  // The last row that starts at or above the visible top.
  auto lo = std::upper_bound(tops.begin(), rowsEnd, from);
  if (lo != tops.begin()) --lo;
  // The first row that starts below the visible bottom.
  const auto hi = std::lower_bound(lo, rowsEnd, to);
  return {static_cast<int>(lo - tops.begin()), static_cast<int>(hi - tops.begin())};
}

}  // namespace zelmora::ui::toolkit
