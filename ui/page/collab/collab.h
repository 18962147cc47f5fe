#pragma once
// What the organisations, agents and messages screens share besides the
// common widgets: the lines a growing field shows.
#include <string>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// Lines a growing multi-line field shows: its line count within [1, most].
int fieldLines(const std::string& text, int most);

}  // namespace zelmora::ui::page
