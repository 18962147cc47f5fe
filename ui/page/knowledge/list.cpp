/*
 * Draws the list that the knowledge screens share. An empty list gets a subtle "Loading..." or its
 * notice; a full one gets a scroll region of two-line rows, all the same height, whose texts come
 * one row at a time from a callback. kbNotice decides which notice applies, and gives none while
 * loading.
 */
#include "ui/page/knowledge/list.h"

#include <cmath>

#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

using namespace toolkit;

Notice kbNotice(const char* place, int count, bool loading, const std::string& err,
                std::string hint) {
  // While a load runs, the empty list already shows "Loading...", so no notice is built. Otherwise
  // ListNotice is told whether rows exist, plus the error and the hint.
  if (loading) return {};
  return ListNotice(place, count > 0, err, std::move(hint));
}

Rect layoutKBList(const Theme& th, const char* id, int count, bool loading, const Notice& notice,
                  const std::function<kbRow(int)>& row) {
  return Inset(ContentInset, [&] {
    if (count == 0) {
      const TextStyle subtle = th.Text(th.Body(), theme::ColorTextSubtle);
      if (loading)
        Label("Loading...", subtle);
      else
        LayoutNotice(th, notice, subtle);
      return;
    }
    TextStyle title = th.Text(th.Base(), theme::ColorAccent);
    title.Ellipsis = true;
    TextStyle meta = th.Text(th.Caption(), theme::ColorTextSubtle);
    meta.Ellipsis = true;
    // Every row gets the same height: the title's line plus the caption's line plus 6 dp, rounded
    // up. For example, 17.4 + 13.2 + 6 = 36.6 becomes 37.
    const float h = std::ceil(PixelSize(title) + PixelSize(meta) + Dp(6));
    BeginScroll(id, ImVec2(0, 0), false, false);
    InlineList(count, h, [&](int i) {
      const kbRow r = row(i);
      Label(r.title, title);
      Label(r.meta, meta);
    });
    EndScroll();
  });
}

}  // namespace zelmora::ui::page
