/*
 * Loads the server's notes off the UI thread and lists them with the shared knowledge list. A
 * generation counter, bumped on sign-out, keeps an earlier user's result from landing.
 */
#include "ui/page/notes.h"

#include "ui/page/kb_list.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

std::string noteMeta(const api::Note& n) {
  return util::Format("%d outlink(s)", static_cast<int64_t>(n.Links.size()));
}

Rect Notes::Layout(Context&, const Theme& th) {
  startLoad();
  return layoutKBList(th, "##notes", static_cast<int>(notes.size()), loading, err,
                      "No notes. Sync a vault:  zelmora-ctl notes sync <dir>", [&](int i) {
                        const api::Note& n = notes[static_cast<size_t>(i)];
                        return kbRow{n.Title.empty() ? n.ID : n.Title, noteMeta(n)};
                      });
}

void Notes::SignOut() {
  notes.clear();
  err.clear();
  needLoad = loading = false;
  // Bumping gen makes any load still running discard its result when that result reaches the UI
  // thread.
  ++gen;
}

void Notes::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  // The fetch runs in the background and returns the step that applies its result on the UI
  // thread; g records the generation the fetch started under.
  toolkit::Go([c = Client, g = gen, this]() -> toolkit::Apply {
    auto r = c->ListNotes();
    return [this, g, r = std::move(r)]() mutable {
      if (g != gen) return;
      // A failed load empties the list; its error stands in for the hint.
      notes = std::move(r.Value);
      err = r.Err;
      loading = false;
    };
  });
}

}  // namespace zelmora::ui::page
