#pragma once
#include <functional>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// The first-run wizard.
struct Onboarding {
  std::shared_ptr<api::Client> Client;
  std::function<void()> OnDone;

  Rect Layout(Context& gtx, const Theme& th);
  // Blocking: lists the user's organisations; yes only when that succeeds
  // with none.
  bool ShouldShow();
  // A fresh wizard for a new sign-in.
  void Reset();
};

}  // namespace zelmora::ui::page
