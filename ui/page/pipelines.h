/*
 * Declares the pipelines screen: a loadable holding the pipeline list, with its count and its
 * layout.
 */
#pragma once
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Pipelines : Loadable {
  Rect Layout(Context& gtx, const Theme& th);
  int Count() const { return static_cast<int>(pipelines.size()); }

  std::vector<api::Pipeline> pipelines;
};

}  // namespace zelmora::ui::page
