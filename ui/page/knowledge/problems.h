#pragma once
// Problems: the server's problems without a project filter, one row each
// with its title, status and root cause. Read-only.
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct Problems : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Sign-out: nothing of the old user stays, nor lands later.
  void SignOut() override;
  // What stands in the rows' place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::Problem> problems;
  util::Error err;  // of the last load, until one succeeds

 private:
  void startLoad();
  Notice notice() const;
};

std::string problemMeta(const api::Problem& p);

}  // namespace zelmora::ui::page
