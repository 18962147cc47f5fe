#pragma once
// Row heights of virtualised lists whose every row can differ (table rows
// whose cells wrap): each row counts as the estimate until it has been laid
// out, then as it measured, so only the rows in view are ever measured and
// 100,000 rows cost what 20 do. The tops follow as OffsetList wants them.
#include <cmath>
#include <vector>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

class RowHeights {
 public:
  // The tops of count rows and, last, their whole height (pixels). Every
  // height is forgotten when the count, the key (the caller's version of its
  // rows and whatever their heights depend on, such as the width), the
  // estimate or the scale changes.
  const std::vector<float>& Tops(int count, unsigned long key, float estimatePx) {
    const float est = std::ceil(estimatePx);
    if (count < 0) count = 0;
    if (static_cast<int>(heights.size()) != count || key != madeFor || est != estimate ||
        Scale() != scale) {
      heights.assign(static_cast<size_t>(count), est);
      madeFor = key;
      estimate = est;
      scale = Scale();
      dirty = true;
    }
    if (dirty) {
      tops.resize(heights.size() + 1);
      float y = 0;
      for (size_t i = 0; i < heights.size(); ++i) {
        tops[i] = y;
        y += heights[i];
      }
      tops[heights.size()] = y;
      dirty = false;
    }
    return tops;
  }
  // Records what row i took this frame (pixels, gap included); a change
  // moves the rows below it from the next frame on, which is asked for.
  void Measured(int i, float px) {
    if (i < 0 || static_cast<size_t>(i) >= heights.size()) return;
    const float h = std::ceil(px - 0.01f);
    if (heights[static_cast<size_t>(i)] == h) return;
    heights[static_cast<size_t>(i)] = h;
    dirty = true;
    RequestFrame();
  }

 private:
  std::vector<float> heights, tops;
  unsigned long madeFor = 0;
  float estimate = -1;
  float scale = 0;
  bool dirty = true;
};

}  // namespace zelmora::ui::toolkit
