/*
 * Loads the server's problems off the UI thread and lists them with the shared knowledge list.
 * Sign-out clears the list and bumps gen, so an earlier user's load is dropped when it arrives.
 */
#include "ui/page/problems.h"

#include "ui/page/kb_list.h"

namespace zelmora::ui::page {

std::string problemMeta(const api::Problem& p) {
  if (p.RootCause.empty()) return p.Status;
  // The root cause is appended after a spaced separator; without one, the status stands alone.
  return p.Status + "  \xC2\xB7  " + p.RootCause;
}

Rect Problems::Layout(Context&, const Theme& th) {
  startLoad();
  return layoutKBList(th, "##problems", static_cast<int>(problems.size()), loading, err,
                      "No problems. Create one:  zelmora-ctl problems create", [&](int i) {
                        const api::Problem& p = problems[static_cast<size_t>(i)];
                        return kbRow{p.Title, problemMeta(p)};
                      });
}

void Problems::SignOut() {
  problems.clear();
  err.clear();
  needLoad = loading = false;
  ++gen;
}

void Problems::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  toolkit::Go([c = Client, g = gen, this]() -> toolkit::Apply {
    auto r = c->ListProblems();
    return [this, g, r = std::move(r)]() mutable {
      // A result started before the last sign-out is discarded here.
      if (g != gen) return;
      // A failed load empties the list; its error stands in for the hint.
      problems = std::move(r.Value);
      err = r.Err;
      loading = false;
    };
  });
}

}  // namespace zelmora::ui::page
