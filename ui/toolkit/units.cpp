#include "ui/toolkit/units.h"

#include <atomic>

namespace zelmora::ui::toolkit {
namespace {
std::atomic<float> scale{1.0f};
}

void SetScale(float pxPerDp) {
  scale.store(pxPerDp > 0 ? pxPerDp : 1.0f);
}
float Scale() {
  return scale.load(std::memory_order_relaxed);
}

}  // namespace zelmora::ui::toolkit
