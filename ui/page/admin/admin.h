#pragma once
// The "Users" screen: the user list with the server modules card below it,
// and a user's profile with the role, block and delete actions.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"

namespace zelmora::ui::page {

// The role list a click on the role action sends: without "admin" (exact
// spelling) when the roles hold it, "user" alone when nothing would be left;
// else the roles with "admin" added.
std::vector<std::string> nextRoles(const std::vector<std::string>& roles);
bool hasAdminRole(const std::vector<std::string>& roles);
toolkit::Color roleColor(const std::string& role);
// One badge per role, 4 dp apart (and before the first with gapLeft), in at
// most maxWidthPx: a badge that does not fit is cut with an ellipsis and ends
// the row.
Rect roleBadges(Context& gtx, const Theme& th, const std::vector<std::string>& roles,
                float maxWidthPx, bool gapLeft);
// A fingerprint as the key list shows it: its first 40 bytes, cut back to a
// whole character, and "..." when it is longer.
std::string fingerprintText(const std::string& fp);

// Whether a profile is the signed-in user's own: by identifier when both
// have one, else by a user name.
bool isOwnProfile(const api::User& signedIn, const api::UserDetail& profile);
// What the SSH keys card says on another user's profile: the key list names
// no user, so it can only ever be the signed-in user's own.
inline constexpr const char* othersKeysText = "Only your own SSH keys can be listed";

// Two one-line texts, the second gapDp below the first, each cut with an
// ellipsis at the region's edge.
Rect twoLines(std::string_view first, toolkit::TextStyle firstStyle, float gapDp,
              std::string_view second, toolkit::TextStyle secondStyle);

struct Admin : Loadable {
  // The user signed in, set by the shell at every sign-in: only their own
  // profile lists SSH keys.
  api::User SignedIn;

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  int Count() const { return static_cast<int>(users.size()); }
  bool IsShowingProfile() const { return showProfile; }
  unsigned long View() const override { return showProfile ? 1 : 0; }
  std::string ProfileUsername() const { return profile ? profile->Username : std::string(); }
  // Opens the profile of the user listed at index i (automation); false when
  // there is none.
  bool OpenUserAt(int i);
  // Forgets everything of the signed-in user; late results are dropped.
  void SignOut() override;
  // What stands in the user list's and the modules card's place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::AdminUser> users;
  util::Error usersErr;             // the failed load's text, in place of the empty-list text
  DrawnClicks<std::string> clicks;  // by user ID
  bool showProfile = false;
  std::optional<api::UserDetail> profile;
  util::Error profileErr;
  std::vector<api::SSHKey> profileKeys;
  util::Error keysErr;
  bool ownProfile = false;  // the profile shown is the signed-in user's
  toolkit::Clickable backBtn, rolesBtn, blockBtn, deleteBtn;
  std::vector<api::Module> modules;
  util::Error modulesErr;
  DrawnClicks<std::string> moduleBtns;  // by module name
  bool modulesLoaded = false;

  void openProfile(const std::string& userID);
  Rect layoutUserList(Context& gtx, const Theme& th);
  Rect layoutUserCard(Context& gtx, const Theme& th, int i);
  Rect layoutProfile(Context& gtx, const Theme& th);
  Rect layoutModules(Context& gtx, const Theme& th);
  float cardHeight(const Theme& th);

 private:
  void handleRowClicks();
  Notice usersNotice() const;
  Notice modulesNotice() const;
  Notice sshKeysNotice() const;
  void handleProfileActions();
  void startLoad();
  void startRoleChange();
  void startDelete();
  void startModuleToggle(const api::Module& m);

  Rect layoutProfileHeader(Context& gtx, const Theme& th);
  Rect layoutActions(Context& gtx, const Theme& th);
  Rect layoutProfileSSH(Context& gtx, const Theme& th);

  // An opening voids the profile tasks of the openings before it (and a
  // sign-out, which makes the record anew, all of them).
  Turn opens;
  float actionsHeight = 0;  // of the actions card's content, last frame (pixels)
  toolkit::KindHeights heights;
};

}  // namespace zelmora::ui::page
