#pragma once
// Content taller than its area, moved by the wheel while the pointer is over
// the area; no scroll bar. Unlike a scroll area it adds no window of its own,
// so content that fits is drawn exactly as without it.
#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

class WheelScroll {
 public:
  // Takes this frame's wheel when it reaches the area: the pointer is over
  // it and neither a window above (a dialog) nor a list inside that can
  // scroll itself takes the wheel first. The offset to lay the content out
  // with, in pixels from its top.
  float Begin(const Rect& area);
  // The height the content took this frame: keeps the offset within it. A
  // change that came too late for this frame asks for another.
  void End(float contentHeight);
  // Scrolls as little as brings [top, bottom) (pixels from the content's top)
  // into view; takes effect at the next Begin.
  void Reveal(float top, float bottom);
  // Which content the area shows: other content starts at its top.
  void View(unsigned long key);

  float Offset() const { return offset; }
  bool Overflows() const { return content > view; }

 private:
  float clamped(float v) const;

  float offset = 0;
  float content = 0;  // as last laid out
  float view = 0;     // the area's height at the last Begin
  unsigned long shown = 0;
};

// Lays body out in the rest of the region from the cursor, moved up by the
// scroll's offset and cut at the region's edges while it overflows: content
// taller than the region scrolls with the wheel, content that fits is laid
// out exactly as without. The region's height stays the region's, so parts
// that fill the rest of it fill what shows.
void BeginWheelScrolled(WheelScroll& s, unsigned long view = 0);
Rect EndWheelScrolled();

template <class F>
Rect WheelScrolled(WheelScroll& s, unsigned long view, F&& body) {
  BeginWheelScrolled(s, view);
  body();
  return EndWheelScrolled();
}

}  // namespace zelmora::ui::toolkit
