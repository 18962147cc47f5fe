#pragma once
// The knowledge base: the server's notes, one row each with its title and
// the number of its links. Read-only.
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct Notes : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Sign-out: nothing of the old user stays, nor lands later.
  void SignOut() override;
  // What stands in the rows' place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::Note> notes;
  util::Error err;  // of the last load, until one succeeds

 private:
  void startLoad();
  Notice notice() const;
};

std::string noteMeta(const api::Note& n);

}  // namespace zelmora::ui::page
