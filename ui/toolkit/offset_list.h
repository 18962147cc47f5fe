#pragma once
// A virtualised vertical list whose rows differ in height: the caller knows
// each row's height, so the rows in view are found by binary search and only
// they are laid out; 100,000 rows cost what 20 do.
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "ui/toolkit/inline_offset_list.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

// The tops of count rows and, last, the whole height (pixels), kept between
// frames and made again only when the count, the scale or the caller's
// version of its rows changes.
class RowTops {
 public:
  // height(i) gives row i's height in pixels, gap included.
  template <class H>
  const std::vector<float>& Get(int count, unsigned long version, H&& height) {
    if (static_cast<int>(tops.size()) != count + 1 || version != madeFor || Scale() != scale) {
      tops.resize(static_cast<size_t>(count) + 1);
      float y = 0;
      for (int i = 0; i < count; ++i) {
        tops[static_cast<size_t>(i)] = y;
        y += height(i);
      }
      tops[static_cast<size_t>(count)] = y;
      madeFor = version;
      scale = Scale();
    }
    return tops;
  }

 private:
  std::vector<float> tops;
  unsigned long madeFor = 0;
  float scale = 0;
};

// Scrolls inside its own area of the given size (pixels; 0 fills the region).
// tops as RowTops makes it; row(i) lays out row i at the cursor. Sticking to
// the end, as BeginScroll.
template <class F>
ScrollSpot OffsetList(const char* id, const std::vector<float>& tops, ImVec2 size, F&& row,
                      bool stickToEnd = false) {
  BeginScroll(id, size, false, true, stickToEnd);
  InlineOffsetList(tops, row);
  return EndScroll();
}

}  // namespace zelmora::ui::toolkit
