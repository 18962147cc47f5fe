/*
 * Lays out the problems screen using the shared list helpers. A requested load starts from Layout,
 * each problem becomes a title row with a status line, and the same notice serves both the drawing
 * and the debug output.
 */
#include "ui/page/knowledge/problems.h"

#include "ui/page/knowledge/list.h"

namespace zelmora::ui::page {

std::string problemMeta(const api::Problem& p) {
  // Without a root cause the line is just the status; otherwise it is the status, a spaced
  // separator, then the cause.
  if (p.RootCause.empty()) return p.Status;
  return p.Status + "  \xC2\xB7  " + p.RootCause;
}

Rect Problems::Layout(Context&, const Theme& th) {
  startLoad();
  return layoutKBList(th, "##problems", static_cast<int>(problems.size()), loading, notice(),
                      [&](int i) {
                        const api::Problem& p = problems[static_cast<size_t>(i)];
                        return kbRow{p.Title, problemMeta(p)};
                      });
}

void Problems::SignOut() {
  startOver(*this);
}

void Problems::startLoad() {
  startKBLoad(*this, problems, err, [](api::Client& c) { return c.ListProblems(); });
}

Notice Problems::notice() const {
  return kbNotice("problems", static_cast<int>(problems.size()), loading, err,
                  "No problems. Create one:  zelmora-ctl problems create");
}

Notices Problems::DebugNotices() const {
  if (Notice n = notice()) return {std::move(n)};
  return {};
}

}  // namespace zelmora::ui::page
