/*
 * Lays out the knowledge base screen using the shared list helpers. Each frame first asks for a
 * load, which only starts when one was requested, then draws one row per note. The same notice
 * serves both the drawing and the debug output.
 */
#include "ui/page/knowledge/notes.h"

#include "ui/page/knowledge/list.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

std::string noteMeta(const api::Note& n) {
  return util::Format("%d outlink(s)", static_cast<int64_t>(n.Links.size()));
}

Rect Notes::Layout(Context&, const Theme& th) {
  startLoad();
  return layoutKBList(th, "##notes", static_cast<int>(notes.size()), loading, notice(), [&](int i) {
    const api::Note& n = notes[static_cast<size_t>(i)];
    // A note without a title is listed by its ID instead.
    return kbRow{n.Title.empty() ? n.ID : n.Title, noteMeta(n)};
  });
}

void Notes::SignOut() {
  startOver(*this);
}

void Notes::startLoad() {
  startKBLoad(*this, notes, err, [](api::Client& c) { return c.ListNotes(); });
}

Notice Notes::notice() const {
  return kbNotice("notes", static_cast<int>(notes.size()), loading, err,
                  "No notes. Sync a vault:  zelmora-ctl notes sync <dir>");
}

Notices Notes::DebugNotices() const {
  if (Notice n = notice()) return {std::move(n)};
  return {};
}

}  // namespace zelmora::ui::page
