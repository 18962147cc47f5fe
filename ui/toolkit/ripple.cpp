/*
 * Turns press progress into a growing, fading circle and fills it clipped to the area's outline,
 * which DrawRipple takes from ImGui's own rounded-rectangle path before clearing it.
 */
#include "ui/toolkit/ripple.h"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/vec.h"

namespace zelmora::ui::toolkit {
namespace {

// Share of the run in which the circle grows to cover the area, and after
// which it starts to fade.
constexpr float growFor = 0.6f;
constexpr float fadeFrom = 0.4f;

// Twice the signed area of triangle a, b, p: its sign tells which side of line ab p lies on.
float cross(ImVec2 a, ImVec2 b, ImVec2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

RippleStep RippleAt(float t, ImVec2 center, const Rect& shape) {
  if (t < 0 || t >= 1) return {};
  // The radius that covers the area reaches its farthest corner.
  float far = 0;
  for (const ImVec2 c :
       {shape.Min, shape.Max, ImVec2(shape.Min.x, shape.Max.y), ImVec2(shape.Max.x, shape.Min.y)}) {
    const ImVec2 d = c - center;
    far = std::max(far, std::sqrt(d.x * d.x + d.y * d.y));
  }
  const float g = std::min(1.0f, t / growFor);
  const float opacity = t < fadeFrom ? 1.0f : (1 - t) / (1 - fadeFrom);
  // Ease-out growth: at t 0.3, g is 0.5 and the radius 0.75 of far, full from t 0.6; opacity falls
  // linearly from 1 at t 0.4 to 0 at t 1.
  return {far * (1 - (1 - g) * (1 - g)), opacity};
}

std::vector<ImVec2> ClipConvex(const std::vector<ImVec2>& subject,
                               const std::vector<ImVec2>& clip) {
  if (clip.size() < 3) return {};
  // Inside lies on the side the clip's winding turns to.
  float area = 0;
  for (size_t i = 0; i < clip.size(); ++i) {
    const ImVec2 a = clip[i], b = clip[(i + 1) % clip.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // The shoelace sum's sign gives the winding, so inside tests hold for either order.
  const float side = area >= 0 ? 1.0f : -1.0f;
  std::vector<ImVec2> out = subject, in;
  for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
    const ImVec2 a = clip[i], b = clip[(i + 1) % clip.size()];
    if (a.x == b.x && a.y == b.y) continue;
    in.swap(out);
    out.clear();
    for (size_t j = 0; j < in.size(); ++j) {
      const ImVec2 p = in[j], q = in[(j + 1) % in.size()];
      const float dp = side * cross(a, b, p), dq = side * cross(a, b, q);
      if (dp >= 0) out.push_back(p);
      // Where edge pq crosses the clip line, by the ratio of their signed distances.
      if ((dp > 0 && dq < 0) || (dp < 0 && dq > 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
  }
  return out;
}

void DrawRipple(ImVec2 center, float t, const Rect& shape, float radiusPx) {
  const RippleStep s = RippleAt(t, center, shape);
  const auto alpha = static_cast<uint8_t>(std::lround(HoverShade.A * s.Opacity));
  // No radius yet, or too faint once rounded: nothing is drawn.
  if (s.Radius <= 0 || alpha == 0) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The outline as ImGui draws the area's own rounded fill, so the ripple
  // meets its edge exactly.
  dl->PathRect(shape.Min, shape.Max, radiusPx);
  const std::vector<ImVec2> outline(dl->_Path.begin(), dl->_Path.end());
  dl->PathClear();
  // At least 12 segments, so a small circle stays round.
  const int n = std::max(12, dl->_CalcCircleAutoSegmentCount(s.Radius));
  std::vector<ImVec2> circle(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    circle[static_cast<size_t>(i)] = center + ImVec2(std::cos(a), std::sin(a)) * s.Radius;
  }
  const std::vector<ImVec2> poly = ClipConvex(circle, outline);
  if (poly.size() < 3) return;
  dl->AddConvexPolyFilled(poly.data(), static_cast<int>(poly.size()),
                          WithAlpha(HoverShade, alpha).U32());
}

}  // namespace zelmora::ui::toolkit
