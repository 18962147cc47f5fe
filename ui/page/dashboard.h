/*
 * Declares a loadable dashboard screen that lays itself out and hands back its repository,
 * pipeline, task and runner counts by value.
 */
#pragma once
#include <string>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Dashboard : Loadable {
  std::string Version;

  Rect Layout(Context& gtx, const Theme& th);

  struct Figures {
    int Repos = 0, Pipelines = 0, Tasks = 0;
  };
  Figures Counts() const { return counts; }
  struct Runners {
    int Online = 0, Total = 0;
  };
  Runners RunnerCounts() const { return runners; }

  Figures counts;
  Runners runners;
};

}  // namespace zelmora::ui::page
