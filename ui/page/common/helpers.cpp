/*
 * Rows win over an error and an error over the empty text, so a list still holding rows shows no
 * error in their place.
 */
#include "ui/page/common/helpers.h"

namespace zelmora::ui::page {

Notice ListNotice(const char* place, bool hasRows, const std::string& err, std::string emptyText) {
  if (hasRows) return {Notice::None, "", place};
  if (!err.empty()) return {Notice::Error, err, place};
  return {Notice::Empty, std::move(emptyText), place};
}

}  // namespace zelmora::ui::page
