/*
 * Decides whether the first-run wizard shows, resets it, and draws a "Welcome" placeholder.
 */
#include "ui/page/onboarding.h"

namespace zelmora::ui::page {

bool Onboarding::ShouldShow() {
  if (!Client) return false;
  const auto orgs = Client->ListMyOrgs();
  return orgs.Ok() && orgs.Value.empty();
}

void Onboarding::Reset() {
  auto client = Client;
  auto done = OnDone;
  *this = Onboarding{};
  Client = client;
  OnDone = done;
}

Rect Onboarding::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "Welcome");
}

}  // namespace zelmora::ui::page
