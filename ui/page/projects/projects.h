#pragma once
// The projects screen: the signed-in user's projects as a list of cards, one
// click away from each project's detail.
#include <optional>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct Projects : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;

  // The first card clicked since the previous frame, or -1.
  int ClickedProject(Context& gtx);
  std::optional<api::Project> ProjectAt(int i) const;
  int Count() const { return static_cast<int>(projects.size()); }
  // Forgets the list of the user who signed out.
  void SignOut() override;
  // What stands in the cards' place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::Project> projects;
  DrawnClicks<std::string> clicks;  // by project ID
  // The failed load's error, where the empty list's text would be.
  util::Error err;

  // A card's height with the space below it (pixels): as laid out, else estimated.
  float cardHeight(const Theme& th);
  Rect layoutProjectCard(Context& gtx, const Theme& th, int i);

 private:
  void startLoad();
  Notice listNotice() const;

  toolkit::KindHeights heights;
};

}  // namespace zelmora::ui::page
