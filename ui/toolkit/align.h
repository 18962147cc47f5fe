#pragma once
// Placing content by sizes known before it is laid out: centred in the
// region (by the size it took in the previous frame), rows whose items are
// centred vertically on a height the caller computes, and a region of a given
// width. Rows of known height need no second frame, which is what the cards of
// virtualised lists need.
#include <imgui.h>

#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

// ---- centred ------------------------------------------------------------------
// Lays body out centred in the rest of the region from the cursor, using its
// size of the previous frame (a change costs one more frame, requested at
// once). Content larger than the region starts at the region's edge. The
// last hangPx of its height hang below: it is centred as if it ended above
// them, so content that grows by them moves nothing above.
void BeginCenter(const char* id, float hangPx = 0);
Rect EndCenter();

template <class F>
Rect Center(const char* id, F&& body) {
  BeginCenter(id);
  body();
  return EndCenter();
}
template <class F>
Rect Center(const char* id, float hangPx, F&& body) {
  BeginCenter(id, hangPx);
  body();
  return EndCenter();
}

// ---- width ----------------------------------------------------------------------
// Lays body out at the cursor in a region of exactly this width (pixels).
template <class F>
Rect Width(float px, F&& body) {
  const ImVec2 at = Cursor();
  const Rect outer = Region();
  PushRegion(Rect{at, ImVec2(at.x + px, outer.Max.y)});
  const Rect r = Box(body);
  PopRegion();
  return r;
}

// ---- centred row ------------------------------------------------------------------
// A row at the cursor, as wide as the region and heightPx high; each item says
// its own height and is centred on the row's.
class CenterRow {
 public:
  explicit CenterRow(float heightPx);

  // Lays body out at the row's current x; the x moves past it.
  template <class F>
  Rect Item(float heightPx, F&& body) {
    place(heightPx);
    const Rect r = Box(body);
    x = r.Max.x > x ? r.Max.x : x;
    return r;
  }
  // Like Item, but the body's region ends reservePx before the row's right
  // end, so a text cut at its edge leaves room for the items after it.
  template <class F>
  Rect Item(float heightPx, float reservePx, F&& body) {
    const float end = right - reservePx > x ? right - reservePx : x;
    PushRegion(Rect{ImVec2(x, top.y), ImVec2(end, top.y + height)});
    const Rect r = Item(heightPx, body);
    PopRegion();
    return r;
  }
  // Empty space in the row.
  void Gap(float dp);
  // Lays body out in what is left of the row but reservePx at its right end
  // (the items that follow go there); the x moves to that reserve.
  template <class F>
  Rect Fill(float heightPx, float reservePx, F&& body) {
    const float end = right - reservePx > x ? right - reservePx : x;
    PushRegion(Rect{ImVec2(x, top.y), ImVec2(end, top.y + height)});
    place(heightPx);
    const Rect r = Box(body);
    PopRegion();
    x = end;
    return r;
  }
  // Advances the cursor below the row; the row's rectangle.
  Rect End();

  float Right() const { return right; }

 private:
  void place(float heightPx);

  ImVec2 top;
  float right;
  float height;
  float x;
};

}  // namespace zelmora::ui::toolkit
