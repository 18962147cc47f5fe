/*
 * Counts the lines a growing multi-line field shows, from its newlines.
 */
#include "ui/page/collab/collab.h"

#include <algorithm>

namespace zelmora::ui::page {

using namespace toolkit;

// For example, "a\nb" gives 2, and ten newlines with most 4 give 4.
int fieldLines(const std::string& text, int most) {
  const int n = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return std::clamp(n, 1, most);
}

}  // namespace zelmora::ui::page
