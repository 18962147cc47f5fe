/*
 * A Users screen record. It holds the loaded user list, whether a profile is open and which
 * profile is open, and offers read-only accessors over them; Layout draws it.
 */
#pragma once
#include <optional>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// The "Users" screen.
struct Admin : Loadable {
  Rect Layout(Context& gtx, const Theme& th);
  int Count() const { return static_cast<int>(users.size()); }
  bool IsShowingProfile() const { return showProfile; }
  std::string ProfileUsername() const { return profile ? profile->Username : std::string(); }

  std::vector<api::AdminUser> users;
  bool showProfile = false;
  std::optional<api::UserDetail> profile;
};

}  // namespace zelmora::ui::page
