#pragma once
// What the knowledge base and problems screens share: a list of two-line
// rows, or the text that stands in for an empty one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct kbRow {
  std::string title;
  std::string meta;
};

// What stands in the place of count rows: nothing while there are rows or
// while they load, a failed load's error, else the hint.
Notice kbNotice(const char* place, int count, bool loading, const std::string& err,
                std::string hint);

// Row i's texts come from row(i); only the rows in view are asked for. An
// empty list shows "Loading..." while loading, else the notice (the error in
// the danger colour).
Rect layoutKBList(const Theme& th, const char* id, int count, bool loading, const Notice& notice,
                  const std::function<kbRow(int)>& row);

// A requested load of one list (the screen's needLoad, loading and Client):
// fetch(client) runs off the UI thread; a failed load empties the list and
// leaves its error, which stands in for the hint until a load succeeds. A
// result started before the session ended is dropped.
template <class T, class Fetch>
void startKBLoad(Loadable& screen, std::vector<T>& items, util::Error& err, Fetch fetch) {
  if (!screen.needLoad || screen.loading || !screen.Client) return;
  screen.loading = true;
  screen.needLoad = false;
  GoFor(
      screen.session.Take(), [c = screen.Client, fetch] { return fetch(*c); },
      [&screen, &items, &err](auto r) {
        items = std::move(r.Value);
        err = r.Err;
        screen.loading = false;
      });
}

}  // namespace zelmora::ui::page
