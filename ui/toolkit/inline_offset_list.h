#pragma once
// OffsetList's rows laid out in the enclosing scroll area instead of their own,
// after whatever else that area holds: only the rows that meet its visible
// part are laid out, so 100,000 rows cost what 20 do.
#include <imgui.h>

#include <utility>
#include <vector>

#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

// tops as RowTops (offset_list.h) makes them: row i's top below the first
// row's, then the height of all rows (pixels). The rows from first to last
// (exclusive) meet the visible part of the current scroll area when the run
// starts at topY.
std::pair<int, int> VisibleRows(const std::vector<float>& tops, float topY);

// Lays row(i) out at the top of each visible row, then moves the cursor below
// all rows.
template <class F>
void InlineOffsetList(const std::vector<float>& tops, F&& row) {
  if (tops.empty()) return;
  const ImVec2 at = Cursor();
  const auto [first, last] = VisibleRows(tops, at.y);
  for (int i = first; i < last; ++i) {
    ImGui::PushID(i);
    SetCursor(ImVec2(at.x, at.y + tops[static_cast<size_t>(i)]));
    row(i);
    ImGui::PopID();
  }
  const ImVec2 end(at.x, at.y + tops.back());
  SetCursor(end);
  ImGui::Dummy(ImVec2(0, 0));
  SetCursor(end);
}

}  // namespace zelmora::ui::toolkit
