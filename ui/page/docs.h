/*
 * Declares the documentation screen: a loadable screen with only a layout.
 */
#pragma once
#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Docs : Loadable {
  Rect Layout(Context& gtx, const Theme& th);
};

}  // namespace zelmora::ui::page
