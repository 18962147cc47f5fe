// The users screen: its record's frame order, the user list and the loads and
// actions. The profile view is in profile.cpp, the modules card in
// modules.cpp.
#include "ui/page/admin/admin.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/common/widgets.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// The card style every user row shares in layoutUserCard.
const CardStyle userCard{theme::ColorSurface, Transparent, 8, {12, 20, 12, 20}, true};
// Gap in dp below each user card. Both the height estimate in cardHeight and each measured height
// in layoutUserList include it, so the two agree on the row pitch.
constexpr float cardGap = 6;
// Avatar side in dp; cardHeight also uses it as the minimum content height of a card.
constexpr int avatarSize = 36;

}  // namespace

// ---- words --------------------------------------------------------------------------

bool hasAdminRole(const std::vector<std::string>& roles) {
  // Matches the exact spelling "admin" only; "Admin" does not count.
  return std::find(roles.begin(), roles.end(), "admin") != roles.end();
}

// {"user"} becomes {"user","admin"}; {"admin","dev"} becomes {"dev"}; {"admin"} becomes {"user"}.
// Every copy of "admin" is dropped, not just the first.
std::vector<std::string> nextRoles(const std::vector<std::string>& roles) {
  if (!hasAdminRole(roles)) {
    std::vector<std::string> out = roles;
    out.push_back("admin");
    return out;
  }
  std::vector<std::string> out;
  for (const auto& r : roles)
    if (r != "admin") out.push_back(r);
  if (out.empty()) out.push_back("user");
  return out;
}

Color roleColor(const std::string& role) {
  return role == "admin" ? theme::ColorWarning : theme::ColorAccent;
}

// x is the width used so far, measured from the starting cursor. Each badge is tested against the
// room left after its gap, with pad added to the measured text width.
Rect roleBadges(Context& gtx, const Theme& th, const std::vector<std::string>& roles,
                float maxWidthPx, bool gapLeft) {
  const ImVec2 at = Cursor();
  const TextStyle s = th.Text(th.Caption(), theme::ColorText);
  const float pad = Dp(16) + 1, gap = Dp(4);
  float x = 0, h = 0;
  for (const auto& r : roles) {
    const float before = gapLeft || x > 0 ? gap : 0;
    const float room = maxWidthPx - x - before;
    std::string text = r;
    if (MeasureText(text, s).x + pad > room) {
      // The last badge that fits shows its text cut; the rest are left out.
      const std::string mark = "\xE2\x80\xA6";
      size_t n = r.size();
      while (n > 0 && MeasureText(util::CutUTF8(r, n) + mark, s).x + pad > room) n = n * 3 / 4;
      // Not even one character plus the ellipsis fits, so this badge and all later ones are left
      // out.
      if (n == 0) break;
      text = util::CutUTF8(r, n) + mark;
    }
    SetCursor(ImVec2(at.x + x + before, at.y));
    const Rect b = Pill(th, text, roleColor(r));
    x = b.Max.x - at.x;
    h = std::max(h, b.H());
    // A cut badge ends the row, as the header promises.
    if (text != r) break;
  }
  // The cursor is put back, and Space reserves x by h, so the caller advances by the badges' total
  // extent.
  SetCursor(at);
  return Space(ImVec2(x, h));
}

Rect twoLines(std::string_view first, TextStyle firstStyle, float gapDp, std::string_view second,
              TextStyle secondStyle) {
  // The styles are copies, so turning on ellipsis leaves the caller's styles unchanged.
  firstStyle.Ellipsis = secondStyle.Ellipsis = true;
  return Box([&] {
    Label(first, firstStyle);
    Gap(gapDp);
    Label(second, secondStyle);
  });
}

// A 40-byte fingerprint is returned as is; a 41-byte one becomes its first whole characters within
// 40 bytes plus "...".
std::string fingerprintText(const std::string& fp) {
  if (fp.size() <= 40) return fp;
  return util::CutUTF8(fp, 40) + "...";
}

// ---- frame --------------------------------------------------------------------------

Rect Admin::Layout(Context& gtx, const Theme& th) {
  // Runs first, so a reload that the previous frame's landings asked for starts before anything is
  // drawn.
  startLoad();
  clicks.Grow(users.size());
  handleRowClicks();
  if (backBtn.Clicked()) {
    showProfile = false;
    debug::Log("admin", "back", "to user list");
  }
  heights.NewFrame();
  // While a profile is still loading, neither profile nor profileErr is set, so the list frame is
  // drawn until the result lands.
  if (showProfile && (profile || !profileErr.empty())) {
    // A window too low for the actions scrolls rather than cutting them off.
    Rect out;
    Scroll("##profileview", ImVec2(0, 0),
           [&] { out = Inset(ContentInset, [&] { layoutProfile(gtx, th); }); });
    return out;
  }
  // The user list takes the height left over; the modules card keeps its own height, 16 dp below
  // it.
  return Inset(ContentInset, [&] {
    Flex col("##admin", Axis::Vertical);
    col.Flexed(1, [&] { layoutUserList(gtx, th); });
    col.Space(16);
    col.Rigid([&] { layoutModules(gtx, th); });
    col.End();
  });
}

void Admin::handleRowClicks() {
  // Gets the index of a clicked row, matched by user ID, or a negative value when no row was
  // clicked.
  const int i = clicks.TakeFirst(users.size(), [&](size_t k) { return users[k].ID; });
  // Rows stay on screen while a profile opens, but do not react.
  if (i < 0 || showProfile) return;
  openProfile(users[static_cast<size_t>(i)].ID);
}

// Guards the index against the current list, so a stale automation index gives false rather than a
// read past the end.
bool Admin::OpenUserAt(int i) {
  if (i < 0 || i >= Count()) return false;
  openProfile(users[static_cast<size_t>(i)].ID);
  return true;
}

// Identifiers decide whenever both are set: the same user name with different IDs is not one's
// own. Only when an ID is missing does a non-empty matching user name count.
bool isOwnProfile(const api::User& signedIn, const api::UserDetail& profile) {
  if (!signedIn.ID.empty() && !profile.ID.empty()) return signedIn.ID == profile.ID;
  return !signedIn.Username.empty() && signedIn.Username == profile.Username;
}

// Hands the whole record to startOver, just as Audit::SignOut does.
void Admin::SignOut() {
  startOver(*this);
}

// ---- user list ----------------------------------------------------------------------

float Admin::cardHeight(const Theme& th) {
  // Estimate = 24 dp of padding, plus the taller of the avatar and the two text lines, plus the
  // gap. It is passed under kind 0, the same kind layoutUserList reports measured heights under.
  const float text = Sp(th.Base()) + Dp(2) + Sp(th.Caption());
  const float estimate = Dp(24) + std::max(Dp(avatarSize), text) + Dp(cardGap);
  return heights.Height(0, estimate);
}

Rect Admin::layoutUserList(Context& gtx, const Theme& th) {
  return Box([&] {
    const TextStyle subtle = th.Text(th.Body(), theme::ColorTextSubtle);
    // The loading label sits above the list, which is still laid out, possibly empty, during a
    // reload.
    if (loading) Label("Loading...", subtle);
    if (!users.empty() || loading) {
      clicks.BeginRows();
      List("##users", Count(), cardHeight(th), ImVec2(0, 0), [&](int i) {
        const Rect card = layoutUserCard(gtx, th, i);
        heights.Measured(0, card.H() + Dp(cardGap));
      });
    } else {
      // Reached only when not loading and the list is empty; the notice then shows the load error
      // or "No users found".
      LayoutNotice(th, usersNotice(), subtle);
    }
  });
}

Notice Admin::usersNotice() const {
  // No notice while loading, matching the layout, which shows "Loading..." instead.
  if (loading) return {};
  return ListNotice("users", !users.empty(), usersErr, "No users found");
}

Notice Admin::sshKeysNotice() const {
  // On another user's profile the keys card always shows this fixed Empty notice, because no key
  // list is fetched there.
  if (!ownProfile) return {Notice::Empty, othersKeysText, "ssh_keys"};
  return ListNotice("ssh_keys", !profileKeys.empty(), keysErr, "No SSH keys configured");
}

Notices Admin::DebugNotices() const {
  // Mirrors Layout's choice of view. In the profile view only the keys notice is reported, and
  // only once the profile has loaded.
  if (showProfile && (profile || !profileErr.empty())) {
    if (Notice n = sshKeysNotice(); profile && n) return {std::move(n)};
    return {};
  }
  Notices out;
  for (Notice n : {usersNotice(), modulesNotice()})
    if (n) out.push_back(std::move(n));
  return out;
}

Rect Admin::layoutUserCard(Context& gtx, const Theme& th, int i) {
  const api::AdminUser& u = users[static_cast<size_t>(i)];
  // Registers the card's click under index i and the user's ID, which handleRowClicks later takes
  // back.
  return Card(userCard, &clicks.Draw(static_cast<size_t>(i), u.ID), [&] {
    // Taken before the row starts, so the 40% badge limit is of the whole row width.
    const float rowWidth = AvailWidth();
    Flex row("##user", Axis::Horizontal, Align::Center);
    row.Rigid([&] { LayoutAvatar(th, u.Username, avatarSize); });
    row.Space(12);
    row.Flexed(1, [&] {
      twoLines(u.Username, th.Text(th.Base(), theme::ColorText), 2, u.Email,
               th.Text(th.Caption(), theme::ColorTextMuted));
    });
    // Badges take at most 40% of the row.
    if (!u.Roles.empty()) row.Rigid([&] { roleBadges(gtx, th, u.Roles, rowWidth * 0.4f, true); });
    row.Space(8);
    row.Rigid([&] { Label(" >", th.Text(th.Body(), theme::ColorTextSubtle)); });
    row.End();
  });
}

// ---- loads and actions -------------------------------------------------------------

void Admin::startLoad() {
  // needLoad is cleared as the load starts, so each request yields one load; a request made
  // meanwhile waits until loading is false.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(),
      [c = Client] {
        // Users and modules are fetched one after the other in one task, each keeping its own
        // error.
        auto u = c->ListUsers();
        auto m = c->ListModules();
        debug::Logf("admin", "loaded", "users=%d modules=%d", u.Value.size(), m.Value.size());
        return std::pair{std::move(u), std::move(m)};
      },
      [this](auto r) {
        auto& [u, m] = r;
        users = std::move(u.Value);
        usersErr = u.Err;
        modules = std::move(m.Value);
        modulesErr = m.Err;
        // Marks the modules as loaded even when modulesErr is set.
        modulesLoaded = true;
        loading = false;
      });
}

void Admin::openProfile(const std::string& userID) {
  if (!Client) return;
  debug::Logf("admin", "open_profile", "user_id=%s", userID);
  // Clearing profile and profileErr here makes Layout keep drawing the list until this opening
  // lands.
  showProfile = true;
  profileErr.clear();
  profile.reset();
  struct Opened {
    util::Result<api::UserDetail> User;
    bool Own = false;
    util::Result<std::vector<api::SSHKey>> Keys;
  };
  GoFor(
      opens.Next(),
      [c = Client, userID, self = SignedIn] {
        Opened o;
        o.User = c->GetUser(userID);
        if (!o.User.Ok()) {
          debug::Logf("admin", "profile_error", "%v", o.User.Err);
          return o;
        }
        // The key list names no user: on another's profile it would show
        // one's own keys under their name, so it is asked for only on one's
        // own.
        o.Own = isOwnProfile(self, o.User.Value);
        if (o.Own) o.Keys = c->ListSSHKeys();
        debug::Logf("admin", "profile_loaded", "user=%s", o.User.Value.Username);
        return o;
      },
      [this](Opened o) {
        // Dropped when the user has gone back to the list meanwhile.
        if (!showProfile) return;
        if (!o.User.Ok()) {
          profileErr = o.User.Err;
          return;
        }
        profile = std::move(o.User.Value);
        ownProfile = o.Own;
        // On another user's profile Keys was never fetched, so this leaves the key list empty and
        // keysErr taken from the unset result.
        profileKeys = std::move(o.Keys.Value);
        keysErr = o.Keys.Err;
      });
}

void Admin::startRoleChange() {
  debug::Logf("admin", "roles_action", "user=%s", profile->Username);
  const std::string id = profile->ID;
  // The new role list is computed from the roles shown now and sent whole.
  std::vector<std::string> roles = nextRoles(profile->Roles);
  // The task and the landing each take their own copy.
  GoFor(
      session.Take(), [c = Client, id, roles] { return c->UpdateUserRoles(id, roles); },
      [this, id, roles](util::Error err) mutable {
        // Applied only while the same profile is still open. On success the roles are updated in
        // place, without a reload.
        if (!showProfile || !profile || profile->ID != id) return;
        if (err.empty()) {
          profileErr.clear();
          profile->Roles = std::move(roles);
        } else {
          profileErr = std::move(err);
        }
      });
}

void Admin::startDelete() {
  debug::Logf("admin", "delete_action", "user=%s", profile->Username);
  const std::string id = profile->ID;
  GoFor(
      session.Take(), [c = Client, id] { return c->DeleteUser(id); },
      [this, id](util::Error err) {
        // Whether the deleted user's profile is the one open now.
        const bool open = showProfile && profile && profile->ID == id;
        if (err.empty()) {
          // The list no longer holds that user, whatever is open now.
          needLoad = true;
          // Leaves the profile only when it is the deleted user's; another open profile stays.
          if (open) showProfile = false;
        } else if (open) {
          profileErr = std::move(err);
        }
      });
}

void Admin::startModuleToggle(const api::Module& m) {
  GoFor(
      session.Take(),
      [c = Client, m] {
        // Picks the call from the copy of m taken at click time.
        if (m.Enabled)
          c->DisableModule(m.Name);
        else
          c->EnableModule(m.Name);
      },
      [this] { needLoad = true; });
}

void Admin::PublishState(DebugState& m) const {
  // Automation reads these keys: the list size, whether a profile is open and its user name.
  m["count"] = Figure(Count());
  m["profile"] = IsShowingProfile();
  m["profile_user"] = ProfileUsername();
}

void Admin::PublishTree(DebugNodes& nodes) const {
  // A single list node carrying only the user count.
  nodes.push_back(DebugNode("list", "users", {{"count", std::to_string(Count())}}));
}

}  // namespace zelmora::ui::page
