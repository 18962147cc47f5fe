#pragma once
// A virtualised vertical list: rows of one height, only the visible ones laid
// out, so 100,000 rows cost what 20 do.
#include <imgui.h>

#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

// The rows laid out in the enclosing scroll area. row(i) lays out row i at
// the cursor within rowHeightPx.
template <class F>
void InlineList(int count, float rowHeightPx, F&& row) {
  ImGuiListClipper clipper;
  clipper.Begin(count, rowHeightPx);
  const float x = Cursor().x;
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::PushID(i);
      const float y = Cursor().y;
      row(i);
      // Rows take exactly their height, whatever they drew.
      SetCursor(ImVec2(x, y + rowHeightPx));
      ImGui::Dummy(ImVec2(0, 0));
      SetCursor(ImVec2(x, y + rowHeightPx));
      ImGui::PopID();
    }
  }
  clipper.End();
}

// The same rows scrolling inside their own area of the given size (pixels;
// 0 fills the region).
template <class F>
void List(const char* id, int count, float rowHeightPx, ImVec2 size, F&& row) {
  BeginScroll(id, size);
  InlineList(count, rowHeightPx, row);
  EndScroll();
}

}  // namespace zelmora::ui::toolkit
