// The users screen's profile view: header, actions and the SSH keys card.
#include <algorithm>
#include <cmath>

#include "ui/debug/store.h"
#include "ui/page/admin/admin.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

const CardStyle headerCard{theme::ColorSurface, theme::ColorBorder, 10, {20, 24, 20, 24}, true};
const CardStyle sideCard{theme::ColorSurface, theme::ColorBorder, 8, {18, 24, 18, 24}, true};
const CardStyle actionBox{theme::ColorSurfaceAlt, Transparent, 6, {10, 14, 10, 14}, true};

// Long text ends in an ellipsis instead of wrapping.
TextStyle cut(TextStyle s) {
  s.Ellipsis = true;
  return s;
}

Rect cardTitle(const Theme& th, std::string_view text) {
  return Label(text, cut(th.Text(th.Title(), theme::ColorText, theme::Medium)));
}

// A card that fills heightPx whatever its content takes (the two cards of a
// row are as high as the row).
template <class F>
Rect tallCard(const CardStyle& s, float heightPx, F&& body) {
  // The width is read before the body runs, so the surface spans the whole column even when the
  // content is narrower.
  const float width = AvailWidth();
  return Behind(
      [&] { Inset(s.Inset, [&] { body(); }); },
      [&](const Rect& r) {
        // The surface is drawn behind the content once its size is known, and it is at least
        // heightPx tall.
        const Rect full{r.Min, ImVec2(r.Min.x + width, std::max(r.Max.y, r.Min.y + heightPx))};
        DrawSurface(full, s, nullptr);
      });
}

Rect actionBtn(const Theme& th, Clickable& c, std::string_view title, Color col,
               std::string_view caption) {
  return Card(actionBox, &c, [&] {
    twoLines(title, th.Text(th.Base(), col), 2, caption,
             th.Text(th.Caption(), theme::ColorTextSubtle));
  });
}

}  // namespace

Rect Admin::layoutProfile(Context& gtx, const Theme& th) {
  // Clicks are handled before the view is drawn.
  handleProfileActions();
  return Box([&] {
    Button(backBtn, "< Back to Users", BackButtonStyle(th));
    Gap(16);
    ReservedLine(profileErr, ErrorTextStyle(th, th.Body()), 0, 12);
    // Without a loaded profile, only the back button and any error are shown.
    if (!profile) return;
    layoutProfileHeader(gtx, th);
    Gap(12);
    // Both cards are as high as the row, or as the actions when they need more.
    const float rowHeight = std::max({0.0f, AvailHeight(), actionsHeight});
    Flex row("##profile", Axis::Horizontal);
    row.Flexed(1, [&] {
      Inset({0, 8, 0, 0}, [&] {
        const Rect r = tallCard(sideCard, rowHeight, [&] { layoutActions(gtx, th); });
        // A changed height asks for another frame, so the row settles on the new height without
        // waiting for input.
        if (r.H() != actionsHeight) {
          actionsHeight = r.H();
          RequestFrame();
        }
      });
    });
    row.Flexed(1, [&] {
      Inset({0, 0, 0, 8},
            [&] { tallCard(sideCard, rowHeight, [&] { layoutProfileSSH(gtx, th); }); });
    });
    row.End();
  });
}

void Admin::handleProfileActions() {
  // Clicks reach the profile they were drawn on; without one they are dropped.
  const bool roles = rolesBtn.Clicked(), block = blockBtn.Clicked(), del = deleteBtn.Clicked();
  // All three clicks are read before this check, so each is consumed this frame and a dropped
  // click cannot fire later.
  if (!profile || !Client) return;
  if (roles) startRoleChange();
  // Block only writes a log line; no server call is made for it here.
  if (block) debug::Logf("admin", "block_action", "user=%s", profile->Username);
  if (del) startDelete();
}

Rect Admin::layoutProfileHeader(Context& gtx, const Theme& th) {
  const api::UserDetail& p = *profile;
  const TextStyle small = th.Text(th.Caption(), theme::ColorTextSubtle);
  const std::string joined = "Joined: " + p.CreatedAt;
  const std::string last = "Last login: " + (p.LastLogin.empty() ? "never" : p.LastLogin);
  // The date column is as wide as the longer of its two lines plus 1 px, so neither line is cut.
  const float datesWidth = std::max(MeasureText(joined, small).x, MeasureText(last, small).x) + 1;
  return Card(headerCard, nullptr, [&] {
    Flex row("##header", Axis::Horizontal, Align::Center);
    row.Rigid([&] { LayoutAvatar(th, p.Username, 56); });
    row.Space(20);
    row.Flexed(1, [&] {
      cardTitle(th, p.Username);
      Gap(2);
      Label(p.Email, cut(th.Text(th.Body(), theme::ColorTextMuted)));
      Gap(6);
      // Badges are drawn only when the user has roles.
      if (!p.Roles.empty()) roleBadges(gtx, th, p.Roles, AvailWidth(), false);
    });
    row.Rigid([&] {
      Width(datesWidth, [&] {
        TextStyle right = small;
        right.Alignment = Align::End;
        Label(joined, right);
        Gap(2);
        Label(last, right);
      });
    });
    row.End();
  });
}

Rect Admin::layoutActions(Context&, const Theme& th) {
  const api::UserDetail& p = *profile;
  return Box([&] {
    cardTitle(th, "Actions");
    Gap(14);
    // The label follows the current roles: Revoke when hasAdminRole finds an admin role, Grant
    // otherwise.
    actionBtn(th, rolesBtn, hasAdminRole(p.Roles) ? "Revoke Admin" : "Grant Admin",
              theme::ColorAccent, "Roles: " + util::Join(p.Roles, ", "));
    Gap(8);
    actionBtn(th, blockBtn, "Block User", theme::ColorWarning, "Revoke access and disable login");
    Gap(8);
    actionBtn(th, deleteBtn, "Delete User", theme::ColorDanger,
              "Permanently remove account and data");
    Gap(16);
    cardTitle(th, "Contact");
    Gap(8);
    Label(util::Format("Email: %s", p.Email), cut(th.Text(th.Body(), theme::ColorTextMuted)));
    Gap(4);
    Label(util::Format("User ID: %s", p.ID), cut(th.Text(th.Body(), theme::ColorTextSubtle)));
  });
}

Rect Admin::layoutProfileSSH(Context&, const Theme& th) {
  return Box([&] {
    // Keys of other users are not listed; a fixed text is shown instead.
    if (!ownProfile) {
      cardTitle(th, "SSH Keys");
      Gap(12);
      WrapLabel(othersKeysText, th.Text(th.Body(), theme::ColorTextSubtle));
      return;
    }
    cardTitle(th, util::Format("SSH Keys (%d)", profileKeys.size()));
    Gap(12);
    if (!keysErr.empty()) {
      LayoutErrorText(th, keysErr, th.Body());
      return;
    }
    if (profileKeys.empty()) {
      Label("No SSH keys configured", th.Text(th.Body(), theme::ColorTextSubtle));
      return;
    }
    // Each row holds a body line, a 1 dp gap, a caption line and 8 dp, rounded up to whole pixels.
    const float rowH = std::ceil(Sp(th.Body()) + Dp(1) + Sp(th.Caption()) + Dp(8));
    // The list ends at the card's bottom inset.
    const float height = std::max(rowH, AvailHeight());
    List("##ssh", static_cast<int>(profileKeys.size()), rowH, ImVec2(0, height), [&](int i) {
      const api::SSHKey& k = profileKeys[static_cast<size_t>(i)];
      twoLines(k.Name, th.Text(th.Body(), theme::ColorText), 1, fingerprintText(k.Fingerprint),
               th.Text(th.Caption(), theme::ColorTextSubtle));
    });
  });
}

}  // namespace zelmora::ui::page
