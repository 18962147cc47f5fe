#pragma once
// Content taller than its area, moved by the wheel while the pointer is over
// the area; no scroll bar. Unlike a scroll area it adds no window of its own,
// so content that fits is drawn exactly as without it.
#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

class WheelScroll {
 public:
  // Takes this frame's wheel when the pointer is over the area and nothing
  // above it (a dialog) has the pointer; the offset to lay the content out
  // with, in pixels from its top.
  float Begin(const Rect& area);
  // The height the content took this frame: keeps the offset within it. A
  // change that came too late for this frame asks for another.
  void End(float contentHeight);
  // Scrolls as little as brings [top, bottom) (pixels from the content's top)
  // into view; takes effect at the next Begin.
  void Reveal(float top, float bottom);

  float Offset() const { return offset; }
  bool Overflows() const { return content > view; }

 private:
  float clamped(float v) const;

  float offset = 0;
  float content = 0;  // as last laid out
  float view = 0;     // the area's height at the last Begin
};

}  // namespace zelmora::ui::toolkit
