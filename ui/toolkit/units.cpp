#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

// One pixel per dp and per sp: nothing scales the layout.
float Scale() {
  return 1.0f;
}

}  // namespace zelmora::ui::toolkit
