#pragma once
// Layout over ImGui's cursor: regions that bound what a child may fill,
// insets, flex rows and columns with rigid and weighted children, recorded
// groups (content laid out first, something drawn beneath it once its size is
// known) and scrolling areas. All arguments named ...Dp are in dp.
#include <imgui.h>

#include <cstddef>
#include <vector>

#include "ui/toolkit/vec.h"

namespace zelmora::ui::toolkit {

struct Rect {
  ImVec2 Min{0, 0};
  ImVec2 Max{0, 0};

  float W() const { return Max.x - Min.x; }
  float H() const { return Max.y - Min.y; }
  ImVec2 Size() const { return ImVec2(W(), H()); }
  bool Contains(ImVec2 p) const {
    return p.x >= Min.x && p.y >= Min.y && p.x < Max.x && p.y < Max.y;
  }
};

struct Insets {
  float Top = 0, Right = 0, Bottom = 0, Left = 0;  // dp

  static constexpr Insets All(float v) { return {v, v, v, v}; }
  static constexpr Insets VH(float v, float h) { return {v, h, v, h}; }
};

// ---- regions ----------------------------------------------------------------
// The innermost region: where the current layout may draw. Its right and
// bottom edges bound the available width and height.
Rect Region();
void PushRegion(const Rect& r);
void PopRegion();
float AvailWidth();   // from the cursor to the region's right edge
float AvailHeight();  // from the cursor to the region's bottom edge
ImVec2 Cursor();      // screen position of the layout cursor
void SetCursor(ImVec2 screenPos);
// What the current window shows of its content (screen pixels): drawing
// outside it is wasted, so long content draws only what meets it.
Rect ClipRect();

// Vertical space of the given height, or horizontal space in a row.
void Gap(float dp);
void HGap(float dp);

// ---- inset --------------------------------------------------------------------
void BeginInset(const Insets& in);
Rect EndInset();  // the whole inset box, margins included

template <class F>
Rect Inset(const Insets& in, F&& body) {
  BeginInset(in);
  body();
  return EndInset();
}

// ---- groups -------------------------------------------------------------------
// Lays out body at the cursor and returns the rectangle it covered.
void BeginBox();
Rect EndBox();

template <class F>
Rect Box(F&& body) {
  BeginBox();
  body();
  return EndBox();
}

// Lays out content first, then lets background draw beneath it, knowing its
// size: the recorded op groups of cards, highlighted rows and badges.
void BeginBehind();
Rect EndBehindContent();  // switches drawing to beneath the content
void EndBehind();

template <class F, class G>
Rect Behind(F&& content, G&& background) {
  BeginBehind();
  content();
  const Rect r = EndBehindContent();
  background(r);
  EndBehind();
  return r;
}

// ---- flex -----------------------------------------------------------------------
enum class Axis { Horizontal, Vertical };
enum class Align { Start, Center, End };

// A row or column: rigid children take their own size, weighted ones share
// what is left. In a row, a rigid child's region stops where the rigid
// children after it begin, so one cut with an ellipsis leaves them room. Sizes of the previous
// frame place this frame's children, so a change in size costs one extra frame, which is requested
// at once.
class Flex {
 public:
  explicit Flex(const char* id, Axis axis = Axis::Horizontal, Align cross = Align::Start,
                float gapDp = 0);
  // Fixes the main-axis extent (pixels) instead of the region's.
  Flex& Extent(float px);

  template <class F>
  void Rigid(F&& body) {
    begin(0);
    body();
    end();
  }
  template <class F>
  void Flexed(float weight, F&& body) {
    begin(weight);
    body();
    end();
  }
  // A rigid child of empty space.
  void Space(float dp);

  Rect End();

 private:
  void begin(float weight);
  void end();

  unsigned id;
  Axis axis;
  Align cross;
  float gap;
  Rect outer;
  float extent;
  int index = 0;
  float pos = 0;
  float crossMax = 0;
  float flexLeft = 0;
  float weightLeft = 0;
  float childWeight = 0;
  ImVec2 childStart;
  std::vector<ImVec2>* cache;
  std::vector<float>* weights;
  bool ended = false;
};

// ---- scrolling ----------------------------------------------------------------
// A region of the given size (pixels; 0 fills the region) whose content
// scrolls vertically; a scroll bar shows when it overflows, unless turned off
// (the wheel still scrolls). Sticking to the end, a view that was at the
// bottom stays there when the content grows, as a chat or a log follows what
// arrives; a view scrolled up stays where it is.
void BeginScroll(const char* id, ImVec2 size = ImVec2(0, 0), bool horizontal = false,
                 bool scrollbar = true, bool stickToEnd = false);
// Where a scroll area stood as laid out: its offset and the farthest offset
// its content allows (pixels).
struct ScrollSpot {
  float Offset = 0, End = 0;
};
ScrollSpot EndScroll();
// The width a scroll bar takes from an area that overflows (pixels).
float ScrollbarWidth();

template <class F>
void Scroll(const char* id, ImVec2 size, F&& body) {
  BeginScroll(id, size);
  body();
  EndScroll();
}

// ---- ids ------------------------------------------------------------------------
// Lays body out with its items' ids made distinct by i: the same part laid
// out once per column keeps each column's states apart.
void BeginID(int i);
void EndID();

template <class F>
void IDScope(int i, F&& body) {
  BeginID(i);
  body();
  EndID();
}

// ---- overlay --------------------------------------------------------------------
// A window of its own from the top left, size pixels large, in front of and
// focused over everything else: it takes every pointer event over it, so
// nothing behind it is hovered or clicked.
void BeginOverlay(const char* id, ImVec2 size);
void EndOverlay();

// ---- memory ---------------------------------------------------------------------
// Whether a buffer of capacity bytes is worth giving back when the last frame
// used only used bytes of it: large, and mostly idle.
inline bool OversizedBuffer(size_t capacity, size_t used) {
  return capacity >= (size_t{4} << 20) && capacity > 4 * used;
}
// Between frames: frees the draw channels of the recorded groups that a
// frame far larger than the last one grew; whether it freed any.
bool TrimLayoutBuffers();
size_t LayoutBufferBytes();

}  // namespace zelmora::ui::toolkit
