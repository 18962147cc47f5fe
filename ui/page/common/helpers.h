#pragma once
// What screens share besides their widgets: the content inset, the notice
// that stands in an empty list's place, the load flag and sign-out.
#include <string>
#include <vector>

#include "ui/page/common/screen.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

using theme::Theme;
using toolkit::Context;
using toolkit::Rect;

// The content inset most screens use: 24 dp top and bottom, 32 left and right.
inline constexpr toolkit::Insets ContentInset{24, 32, 24, 32};

// Nothing while the list has rows; err while its last load failed; else the
// empty text.
Notice ListNotice(const char* place, bool hasRows, const std::string& err, std::string emptyText);

}  // namespace zelmora::ui::page

#include <memory>
#include <type_traits>

#include "ui/api/client.h"
#include "ui/page/common/ticket.h"

namespace zelmora::ui::page {

// What most screens share: a load that the shell requests by Reload and that
// the screen starts when it is next laid out. A Reload while a load runs
// supersedes it: a load that calls once per item stops at its next call, and
// the one asked for starts when it has.
struct Loadable : ClientScreen {
  void Reload() override {
    needLoad = true;
    loads.Void();
  }
  bool Busy() const override { return needLoad || loading; }

  bool needLoad = false;
  bool loading = false;
  // The running load's ticket comes from here (Take, at its start).
  Turn loads;
};

// Sign-out: the screen as it was made, but for its client. Every turn of the
// old record is voided as it is overwritten, so whatever was started for the
// old user and is still on its way is dropped when it lands, and a load still
// making calls for the old user stops at its next one.
template <class S>
void startOver(S& s) {
  S fresh;
  fresh.Client = std::move(s.Client);
  s = std::move(fresh);
}

// The steps of a task started now that report into s as they go, for the
// session s is in.
template <class S>
Steps<S> stepsFor(S& s) {
  return Steps<S>(s, s.session.Take());
}

}  // namespace zelmora::ui::page
