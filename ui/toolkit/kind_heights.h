#pragma once
// Row heights of virtualised lists whose rows come in a few kinds (with or
// without a second line, with or without buttons): each kind's height is
// learnt from the rows of that kind as laid out in the previous frame (the
// tallest of them, in whole pixels), so the list's offsets match what the
// rows really take, pixel rounding included, and a row that has not settled
// yet in its first frame is corrected in the next. Until a kind has been laid
// out, the caller's estimate stands in.
#include <cmath>
#include <map>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

class KindHeights {
 public:
  // Takes what the rows of the previous frame measured; call once a frame
  // before the heights are read. A change asks for another frame.
  void NewFrame() {
    if (scale != Scale()) {
      scale = Scale();
      known.clear();
      seen.clear();
      ++version;
    }
    for (const auto& [kind, px] : seen) {
      const float h = std::ceil(px - 0.01f);
      auto [it, fresh] = known.emplace(kind, h);
      if (fresh || it->second != h) {
        it->second = h;
        ++version;
        RequestFrame();
      }
    }
    seen.clear();
  }
  // Kind k's height in pixels: as last laid out, else the estimate.
  float Height(int kind, float estimatePx) const {
    const auto it = known.find(kind);
    return it == known.end() ? std::ceil(estimatePx) : it->second;
  }
  // Records what a row of kind k took this frame (pixels).
  void Measured(int kind, float px) {
    float& h = seen[kind];
    if (px > h) h = px;
  }
  // Changes whenever a height does, for the caches of offsets built on them.
  unsigned long Version() const { return version; }

 private:
  std::map<int, float> known, seen;
  unsigned long version = 0;
  float scale = 0;
};

}  // namespace zelmora::ui::toolkit
