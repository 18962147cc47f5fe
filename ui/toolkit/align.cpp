/*
 * Centres content by the size it measured in the previous frame, and lays out rows of a known
 * height. BeginCenter and EndCenter must be called in pairs. A stack of open frames lets centred
 * blocks nest, and a map keyed by ImGui id carries each block's measured size from one frame to
 * the next.
 */
#include "ui/toolkit/align.h"

#include <imgui_internal.h>

#include <unordered_map>
#include <vector>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"
#include "ui/toolkit/widgets.h"

namespace zelmora::ui::toolkit {
namespace {

std::unordered_map<ImGuiID, ImVec2> centerSizes;

struct CenterFrame {
  ImGuiID id;
  ImVec2 at;
  float hang;
};
std::vector<CenterFrame> centers;

}  // namespace

void BeginCenter(const char* idText, float hangPx) {
  const ImGuiID id = ImGui::GetID(idText);
  const Rect region = Region();
  const ImVec2 from = Cursor();
  // This is zero on first use, so the first frame puts the content's corner at the region's
  // midpoint and EndCenter asks for a second frame. For example, with the region ending at x 800,
  // the cursor at x 100 and a measured width of 300, the content starts at x 300.
  const ImVec2 size = centerSizes[id];
  // On whole pixels: glyphs snap to pixels, so a fractional origin changes
  // the measured size, which moves the origin again, frame after frame.
  const ImVec2 at(ImFloor(from.x + ImMax(0.0f, (region.Max.x - from.x - size.x) * 0.5f)),
                  ImFloor(from.y + ImMax(0.0f, (region.Max.y - from.y - size.y) * 0.5f)));
  centers.push_back({id, at, hangPx});
  PushRegion(Rect{at, ImVec2(ImMax(at.x, region.Max.x), ImMax(at.y, region.Max.y))});
  SetCursor(at);
  BeginBox();
}

Rect EndCenter() {
  const Rect r = EndBox();
  PopRegion();
  const CenterFrame f = centers.back();
  centers.pop_back();
  ImVec2& old = centerSizes[f.id];
  const ImVec2 size(r.W(), ImMax(0.0f, r.H() - f.hang));
  // Half a pixel of tolerance keeps rounding jitter from asking for frames forever.
  if (ImFabs(old.x - size.x) > 0.5f || ImFabs(old.y - size.y) > 0.5f) RequestFrame();
  old = size;
  return r;
}

CenterRow::CenterRow(float heightPx)
    : top(Cursor()), right(Region().Max.x), height(heightPx), x(top.x) {}

void CenterRow::place(float heightPx) {
  SetCursor(ImVec2(x, top.y + ImMax(0.0f, (height - heightPx) * 0.5f)));
}

void CenterRow::Gap(float dp) {
  x += Dp(dp);
}

Rect CenterRow::End() {
  SetCursor(top);
  const float w = ImMax(x, right) - top.x;
  return Space(ImVec2(ImMax(0.0f, w), height));
}

}  // namespace zelmora::ui::toolkit
