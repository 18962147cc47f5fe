#include "ui/toolkit/wheel_scroll.h"

#include <imgui.h>

#include <algorithm>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

// One notch of the wheel: about two rows of a list.
constexpr float notchDp = 60;

float WheelScroll::clamped(float v) const {
  return std::clamp(v, 0.0f, std::max(0.0f, content - view));
}

float WheelScroll::Begin(const Rect& area) {
  view = area.H();
  const float wheel = ImGui::GetIO().MouseWheel;
  // A field being edited keeps the wheel for the sidebar all the same; a
  // dialog's window above this one takes it.
  if (wheel != 0 && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      ImGui::IsMouseHoveringRect(area.Min, area.Max, false))
    offset -= wheel * Dp(notchDp);
  offset = clamped(offset);
  return offset;
}

void WheelScroll::End(float contentHeight) {
  content = contentHeight;
  const float v = clamped(offset);
  if (v != offset) {
    offset = v;
    RequestFrame();
  }
}

void WheelScroll::Reveal(float top, float bottom) {
  float v = offset;
  if (bottom > v + view) v = bottom - view;
  if (top < v) v = top;
  v = clamped(v);
  if (v == offset) return;
  offset = v;
  RequestFrame();
}

}  // namespace zelmora::ui::toolkit
