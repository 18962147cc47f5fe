#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"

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
  // The failed load's text, where the empty list's text would be.
  std::string err;

  // A card's height with the space below it (pixels): as laid out, else estimated.
  float cardHeight(const Theme& th);
  Rect layoutProjectCard(Context& gtx, const Theme& th, int i);

 private:
  void startLoad();
  Notice listNotice() const;

  toolkit::KindHeights heights;
  unsigned long gen = 0;  // SignOut voids a load that still runs
};

}  // namespace zelmora::ui::page
