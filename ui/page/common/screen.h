#pragma once
// What the shell asks of every screen. The shell keeps one table of them by
// route and loops over it, so a screen added later is laid out, reloaded,
// signed out and published like the others without a list to extend.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/api/client.h"
#include "ui/debug/records.h"
#include "ui/page/common/ticket.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// What stands in a list's place when it shows no rows: the hint that there is
// nothing, or, after a failed load, why nothing is known. A screen draws it
// and names it to the debug tree from the same record, so the two agree.
struct Notice {
  enum Kind { None, Empty, Error };
  Kind What = None;
  std::string Text;
  const char* Place = "";  // the list it stands for

  explicit operator bool() const { return What != None; }
  const char* KindName() const { return What == Error ? "error" : "empty"; }
};
using Notices = std::vector<Notice>;

// The screen's figures in the published state, by name.
using DebugState = std::map<std::string, debug::ScreenValue>;
// The screen's nodes under the app node of the published tree.
using DebugNodes = std::vector<debug::TreeNode>;

class Screen {
 public:
  virtual ~Screen() = default;

  // Lays the screen out in the region given; the area it took.
  virtual toolkit::Rect Layout(toolkit::Context& gtx, const theme::Theme& th) = 0;
  // Asks for the screen's data again, loaded when it is next laid out. A
  // screen that loads only what it is opened on leaves this empty.
  virtual void Reload() {}
  // Forgets everything of the signed-in user and voids results still on
  // their way to the screen.
  virtual void SignOut() = 0;
  // The shell shows another route now. A screen that loads again when it is
  // shown again lets a load still under way stop.
  virtual void Leave() {}
  // Whether a load is asked for or under way.
  virtual bool Busy() const { return false; }
  // Which of its views (a tab, a detail) the screen shows: a page scrolled
  // down in one starts at its top in another.
  virtual unsigned long View() const { return 0; }
  // Hands the screen the client it calls the server with.
  virtual void Connect(std::shared_ptr<api::Client> c) = 0;

  // What a harness reads of the screen while it is shown.
  virtual void PublishState(DebugState&) const {}
  virtual void PublishTree(DebugNodes&) const {}
  // What the project's own harness reads besides, only in the detail form:
  // added to the figures and nodes published above.
  virtual void PublishDetail(DebugState&, DebugNodes&) const {}
  // What stands in its lists' places, as drawn: in the detail form, after
  // its nodes.
  virtual Notices DebugNotices() const { return {}; }

 protected:
  Screen() = default;
  Screen(const Screen&) = default;
  Screen(Screen&&) = default;
  Screen& operator=(const Screen&) = default;
  Screen& operator=(Screen&&) = default;
};

// A screen that calls the server through the shared client.
struct ClientScreen : Screen {
  std::shared_ptr<api::Client> Client;
  // The signed-in user's: voided when the record starts over at sign-out, so
  // nothing started for one user lands for the next.
  Turn session;

  void Connect(std::shared_ptr<api::Client> c) override { Client = std::move(c); }
};

// The view of a record of that identifier at that tab, for View.
inline unsigned long ViewOf(const std::string& id, int tab) {
  return std::hash<std::string>{}(id)*31 + static_cast<unsigned long>(tab);
}

// A node of the published tree.
debug::TreeNode DebugNode(std::string type, std::string name,
                          std::map<std::string, std::string> props = {});
// A count as a figure of the published state.
template <class N>
debug::ScreenValue Figure(N n) {
  return static_cast<int64_t>(n);
}

}  // namespace zelmora::ui::page
