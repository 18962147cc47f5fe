#pragma once
// The press ripple of clickable areas: a circle that grows from the press
// point until it covers the area, fading as it goes, kept inside the area's
// rounded rectangle.
#include <imgui.h>

#include <vector>

#include "ui/toolkit/color.h"
#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

inline constexpr double RippleSeconds = 0.3;
// The standard shade of an area under the pointer, laid over its fill; the
// ripple is drawn in it.
inline constexpr Color HoverShade = WithAlpha(White, 10);

// The ripple's circle and opacity (0 to 1) at progress t (0 to 1) of a press
// at center over shape.
struct RippleStep {
  float Radius = 0;
  float Opacity = 0;
};
RippleStep RippleAt(float t, ImVec2 center, const Rect& shape);

// The part of the convex polygon subject inside the convex polygon clip
// (either winding); empty when they do not meet.
std::vector<ImVec2> ClipConvex(const std::vector<ImVec2>& subject, const std::vector<ImVec2>& clip);

// Draws the ripple at progress t into the current window, clipped to shape
// rounded by radiusPx.
void DrawRipple(ImVec2 center, float t, const Rect& shape, float radiusPx);

}  // namespace zelmora::ui::toolkit
