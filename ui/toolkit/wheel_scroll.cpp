#include "ui/toolkit/wheel_scroll.h"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"
#include "ui/toolkit/widgets.h"

namespace zelmora::ui::toolkit {
namespace {

// One notch of the wheel: about two rows of a list.
constexpr float notchDp = 60;
// Content that overflows by less is taken to fit: flex rows on whole pixels
// can end a pixel past a region they fill.
constexpr float slackPx = 1.5f;

// Whether the wheel, as ImGui hands it on, lands on the window being laid
// out: from the window under the pointer (or the one a wheel turn has just
// locked) up past every child list that has nothing to scroll or refuses the
// wheel. A field being edited keeps the wheel for the area all the same; a
// dialog's window above this one takes it.
bool wheelLandsHere() {
  const ImGuiContext& g = *GImGui;
  ImGuiWindow* w = g.WheelingWindow ? g.WheelingWindow : g.HoveredWindow;
  while (w && (w->Flags & ImGuiWindowFlags_ChildWindow) &&
         (w->ScrollMax.y == 0.0f || (w->Flags & ImGuiWindowFlags_NoScrollWithMouse)))
    w = w->ParentWindow;
  return w && w == ImGui::GetCurrentWindow();
}

struct Scrolled {
  WheelScroll* s;
  float top;  // the content's top as laid out this frame
  bool clipped;
};
std::vector<Scrolled> scrolled;

}  // namespace

float WheelScroll::clamped(float v) const {
  const float over = content - view;
  return std::clamp(v, 0.0f, over > slackPx ? over : 0.0f);
}

float WheelScroll::Begin(const Rect& area) {
  view = area.H();
  const float wheel = ImGui::GetIO().MouseWheel;
  if (wheel != 0 && wheelLandsHere() && ImGui::IsMouseHoveringRect(area.Min, area.Max, false))
    offset -= wheel * Dp(notchDp);
  offset = clamped(offset);
  return offset;
}

void WheelScroll::End(float contentHeight) {
  const bool overflowed = Overflows();
  content = contentHeight;
  const float v = clamped(offset);
  // Content that starts or stops overflowing is cut, or no longer, from the
  // next frame on.
  if (v != offset || overflowed != Overflows()) {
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

void WheelScroll::View(unsigned long key) {
  if (key == shown) return;
  shown = key;
  offset = 0;
}

void BeginWheelScrolled(WheelScroll& s, unsigned long view) {
  s.View(view);
  const Rect region = Region();
  const ImVec2 at = Cursor();
  const Rect area{at, ImVec2(std::max(at.x, region.Max.x), std::max(at.y, region.Max.y))};
  const float off = s.Begin(area);
  // Cut only what can be cut: content that fits draws as it always did.
  const bool clip = s.Overflows() || off > 0;
  if (clip) PushClip(area);
  const float top = at.y - off;
  PushRegion(Rect{ImVec2(area.Min.x, area.Min.y - off), ImVec2(area.Max.x, area.Max.y - off)});
  scrolled.push_back({&s, top, clip});
  SetCursor(ImVec2(at.x, top));
  BeginBox();
}

Rect EndWheelScrolled() {
  const Rect r = EndBox();
  const Scrolled f = scrolled.back();
  scrolled.pop_back();
  PopRegion();
  if (f.clipped) PopClip();
  f.s->End(r.Max.y - f.top);
  return r;
}

}  // namespace zelmora::ui::toolkit
