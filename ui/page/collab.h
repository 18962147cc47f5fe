#pragma once
// What the organisations, agents, messages and docs screens share besides the
// common widgets: the lines a growing field shows, and dropping clicks that
// belong to rows which were replaced.
#include <string>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// Lines a growing multi-line field shows: its line count within [1, most].
int fieldLines(const std::string& text, int most);

// Forgets clicks recorded on rows that a new list has replaced: a click acts
// only on the item drawn under it.
void dropClicks(std::vector<toolkit::Clickable>& clicks);

}  // namespace zelmora::ui::page
