#include "ui/page/notes.h"

namespace zelmora::ui::page {

Rect Notes::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Knowledge Base");
}

}  // namespace zelmora::ui::page
