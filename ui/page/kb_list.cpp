/*
 * Draws a scrolling list of two-line rows, or, when the list is empty, one line chosen by loading
 * first, then error, then the hint.
 */
#include "ui/page/kb_list.h"

#include <cmath>

namespace zelmora::ui::page {

using namespace toolkit;

Rect layoutKBList(const Theme& th, const char* id, int count, bool loading, const std::string& err,
                  std::string_view hint, const std::function<kbRow(int)>& row) {
  return Inset(ContentInset, [&] {
    if (count == 0) {
      if (loading)
        Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
      else if (!err.empty())
        Label("Error: " + err, th.Text(th.Body(), theme::ColorDanger));
      else
        Label(hint, th.Text(th.Body(), theme::ColorTextSubtle));
      return;
    }
    TextStyle title = th.Text(th.Base(), theme::ColorAccent);
    title.Ellipsis = true;
    TextStyle meta = th.Text(th.Caption(), theme::ColorTextSubtle);
    meta.Ellipsis = true;
    // Every row gets the same height, both text lines plus 6 dp, rounded up to a whole pixel.
    const float h = std::ceil(PixelSize(title) + PixelSize(meta) + Dp(6));
    BeginScroll(id, ImVec2(0, 0), false, false);
    // Row texts come from row(i) inside the per-row callback.
    InlineList(count, h, [&](int i) {
      const kbRow r = row(i);
      Label(r.title, title);
      Label(r.meta, meta);
    });
    EndScroll();
  });
}

}  // namespace zelmora::ui::page
