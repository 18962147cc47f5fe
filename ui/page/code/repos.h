#pragma once
// The repositories screen: a card per repository the server lists, each
// opening its detail when clicked.
#include <optional>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

struct Repos : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;

  // The first row clicked in this frame, or -1.
  int ClickedRepo(Context& gtx);
  std::optional<api::Repo> RepoAt(int i) const;
  int Count() const { return static_cast<int>(repos.size()); }
  // Sign-out: the list and its error go; a load still running lands nowhere.
  void SignOut() override;
  // What stands instead of or above the cards, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::Repo> repos;
  DrawnClicks<std::string> clicks;  // by repo ID
  util::Error err;

  // Card i's height, the space below it included (pixels): as the cards of
  // its kind were laid out, else as estimated.
  float cardHeight(const Theme& th, int i);
  static float estimateCardHeight(const Theme& th, const api::Repo& r);
  Rect layoutRepoCard(Context& gtx, const Theme& th, int i);

 private:
  void startLoad();
  Notice loadNotice() const;

  toolkit::KindHeights heights;
  toolkit::RowTops tops;
  unsigned long version = 0;  // of repos and heights, for the row tops
};

}  // namespace zelmora::ui::page
