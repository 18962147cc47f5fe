#pragma once
// What the knowledge base and problems screens share: a list of two-line
// rows, or the text that stands in for an empty one.
#include <functional>
#include <string>
#include <string_view>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct kbRow {
  std::string title;
  std::string meta;
};

// Row i's texts come from row(i); only the rows in view are asked for. An
// empty list shows "Loading..." while loading, a failed load's error in the
// danger colour, else the hint.
Rect layoutKBList(const Theme& th, const char* id, int count, bool loading, const std::string& err,
                  std::string_view hint, const std::function<kbRow(int)>& row);

}  // namespace zelmora::ui::page
