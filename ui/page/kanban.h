#pragma once
#include <string>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Kanban : Loadable {
  Rect Layout(Context& gtx, const Theme& th);
  // The board's target project: the first of the server's list, adopted at
  // the first load; empty before.
  std::string ActiveProjectID() const { return activeProjectID; }
  int ColumnCount() const { return columns; }

  std::string activeProjectID;
  int columns = 0;
};

}  // namespace zelmora::ui::page
