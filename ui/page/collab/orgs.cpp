/*
 * Draws the organisations screen as up to three cards: organisations, then the chosen
 * organisation's teams, then the chosen team's members. It also runs the loads and creations
 * behind them. Each layout first starts a pending load, then handles the clicks of the frame
 * before, then draws. A click that changes the selection clears the lists below it and sets
 * needLoad; the next layout then fetches all three lists in one task through fetch, and apply
 * lands the result. Creation forms hand their call to startCreate, which asks for a reload on
 * success.
 */
#include "ui/page/collab/orgs.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/collab/collab.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

const CardStyle cardStyle{theme::ColorSurface, theme::ColorBorder, 8, {18, 20, 18, 20}, true};

// Small buttons differ only in background; their text always takes the theme's contrast colour.
ButtonStyle smallButton(const Theme& th, Color bg) {
  return ButtonLook(bg, th.ContrastFg, theme::ButtonSmall);
}

}  // namespace

Rect Orgs::Layout(Context& gtx, const Theme& th) {
  // The load starts before this frame's clicks are handled, so a selection clicked now is fetched
  // on the next layout.
  startLoad();
  handleEvents();
  return Inset(ContentInset, [&] {
    Scroll("##orgs", ImVec2(0, 0), [&] {
      ReservedLine(err, ErrorTextStyle(th, th.Body()), 0, 12);
      layoutOrgList(gtx, th);
      Gap(16);
      // The teams card appears only once an organisation is chosen, and the members card only once
      // a team is.
      if (!selectedOrg.empty()) layoutTeamList(gtx, th);
      Gap(16);
      if (!selectedTeam.empty()) layoutMemberList(gtx, th);
    });
  });
}

void Orgs::SignOut() {
  // startOver keeps only Client, so selections, form flags, editors and errors all return to their
  // defaults.
  startOver(*this);
}

// ---- drawing ----------------------------------------------------------------------

Rect Orgs::layoutOrgList(Context&, const Theme& th) {
  return Card(cardStyle, nullptr, [&] {
    // The header, and the create form when open, come before the notice and the rows, so the form
    // opens above the list.
    layoutCardTop(th, util::Format("Organizations (%d)", orgs.size()), addOrgBtn, "+ Create Org",
                  theme::ColorAccent, showCreateOrg, orgNameEd, "Org name", orgDescEd, createOrgBtn,
                  cancelOrgBtn);
    layoutEmpty(th, orgsNotice());
    layoutRows(th, orgs, orgBtns, selectedOrg);
  });
}

Rect Orgs::layoutTeamList(Context&, const Theme& th) {
  return Card(cardStyle, nullptr, [&] {
    layoutCardTop(th, util::Format("Teams (%d)", teams.size()), addTeamBtn, "+ Create Team",
                  theme::ColorSuccess, showCreateTeam, teamNameEd, "Team name", teamDescEd,
                  createTeamBtn, cancelTeamBtn);
    layoutEmpty(th, teamsNotice());
    layoutRows(th, teams, teamBtns, selectedTeam);
  });
}

void Orgs::layoutCardTop(const Theme& th, const std::string& title, Clickable& add,
                         const char* label, Color bg, bool showForm, Editor& name, const char* hint,
                         Editor& desc, Clickable& create, Clickable& cancel) {
  layoutHeader(th, title, add, label, bg);
  Gap(12);
  if (!showForm) return;
  layoutCreateForm(th, name, hint, desc, create, cancel);
  Gap(12);
}

template <class T>
void Orgs::layoutRows(const Theme& th, const std::vector<T>& items, DrawnClicks<std::string>& btns,
                      const std::string& selected) {
  btns.BeginRows();
  // Each drawn row registers its clickable under the item's ID; handleEvents reads the click back
  // by that ID on the next layout.
  InlineList(static_cast<int>(items.size()), itemHeight(th), [&](int i) {
    const T& it = items[static_cast<size_t>(i)];
    layoutListItem(th, btns.Draw(static_cast<size_t>(i), it.ID), it.Name, it.Slug,
                   it.ID == selected);
  });
}

Rect Orgs::layoutMemberList(Context& gtx, const Theme& th) {
  return Card(cardStyle, nullptr, [&] {
    LineLabel(util::Format("Members (%d)", members.size()),
              th.Text(th.Title(), theme::ColorText, theme::Medium));
    Gap(12);
    layoutEmpty(th, membersNotice());
    // The centred row is the member height without its 6 dp gap: the taller of a body line and a
    // pill.
    const float rowH = memberHeight(th) - Dp(6);
    // A role of any length keeps room for the name.
    const float most = std::max(Dp(60), AvailWidth() * 0.4f);
    InlineList(static_cast<int>(members.size()), memberHeight(th), [&](int i) {
      const api::OrgMember& m = members[static_cast<size_t>(i)];
      CenterRow row(rowH);
      // The role pill is capped at most, and Fill gives the name what the pill leaves. With 500 px
      // available the pill may take up to 200; at 120 px the 60 dp floor applies.
      const float pw = PillWidth(th, m.Role, most);
      row.Fill(Sp(th.Body()), pw,
               [&] { LineLabel(memberName(m), th.Text(th.Body(), theme::ColorText)); });
      row.Item(PillHeight(th), [&] { Pill(th, m.Role, roleColor(m.Role), {.MaxPx = most}); });
      row.End();
    });
  });
}

Rect Orgs::layoutHeader(const Theme& th, const std::string& title, Clickable& btn,
                        const char* label, Color bg) {
  const ButtonStyle bs = smallButton(th, bg);
  const float bh = ButtonHeight(bs);
  // The row is as tall as the taller of the title line and the button, and the title gets the
  // width the button leaves.
  CenterRow row(std::max(Sp(th.Title()), bh));
  row.Fill(Sp(th.Title()), ButtonWidth(label, bs),
           [&] { LineLabel(title, th.Text(th.Title(), theme::ColorText, theme::Medium)); });
  row.Item(bh, [&] { Button(btn, label, bs); });
  return row.End();
}

Rect Orgs::layoutCreateForm(const Theme& th, Editor& name, const char* hint, Editor& desc,
                            Clickable& create, Clickable& cancel) {
  return Box([&] {
    // Enter in either field does nothing.
    name.SingleLine = desc.SingleLine = true;
    name.Submit = desc.Submit = false;
    name.Layout(th.Editor(), hint);
    Gap(6);
    desc.Layout(th.Editor(), "Description");
    Gap(8);
    ButtonPair(create, "Create", smallButton(th, theme::ColorSuccess), 6, cancel, "Cancel",
               smallButton(th, theme::ColorSurfaceAlt));
  });
}

Rect Orgs::layoutListItem(const Theme& th, Clickable& c, const std::string& name,
                          const std::string& slug, bool selected) {
  return ClickArea(c, 4, [&] {
    Behind(
        [&] {
          Inset({8, 12, 8, 12}, [&] {
            // A zero-height spacer of the full width makes the item, and so its click area and
            // fills, span the card.
            Space(ImVec2(AvailWidth(), 0));
            LineLabel(name, th.Text(th.Body(), selected ? theme::ColorAccent : theme::ColorText));
            Gap(2);
            LineLabel(slug, th.Text(th.Caption(), theme::ColorTextSubtle));
          });
        },
        [&](const Rect& r) {
          // The selection fill goes first; a press or a hover then lays a faint white over it, the
          // press stronger (alpha 20 against 10).
          if (selected) FillRoundRect(r, Dp(4), theme::ColorSurfaceAlt);
          if (c.Pressed())
            FillRoundRect(r, Dp(4), WithAlpha(White, 20));
          else if (c.Hovered())
            FillRoundRect(r, Dp(4), WithAlpha(White, 10));
        });
  });
}

void Orgs::layoutEmpty(const Theme& th, const Notice& n) {
  // Notices wrap in the subtle body colour, so a long text such as the members hint stays inside
  // the card.
  TextStyle hint = th.Text(th.Body(), theme::ColorTextSubtle);
  hint.Wrap = true;
  LayoutNotice(th, n, hint);
}

Notice Orgs::orgsNotice() const {
  // A failed load has its error above the cards; an empty text would read
  // as an answer.
  if (!orgs.empty() || loading || orgsFailed) return {};
  return {Notice::Empty, "No organizations yet. Create one to manage teams and projects.",
          "organizations"};
}

Notice Orgs::teamsNotice() const {
  // With no organisation chosen there is no teams card; during a load the cleared list would
  // otherwise read as empty.
  if (selectedOrg.empty() || loading) return {};
  return ListNotice("teams", !teams.empty(), teamsErr, "No teams in this organization.");
}

Notice Orgs::membersNotice() const {
  // Same rule as the teams, one level down: nothing without a chosen team or while a load runs.
  if (selectedTeam.empty() || loading) return {};
  return ListNotice("members", !members.empty(), membersErr,
                    "No members. Add members via CLI: zelmora-ctl teams add-member <team_id> "
                    "<user_id>");
}

Notices Orgs::DebugNotices() const {
  // The error line first, then the cards' notices top to bottom; a notice of kind none tests false
  // and is left out.
  Notices out;
  if (!err.empty()) out.push_back({Notice::Error, err, "message"});
  for (Notice n : {orgsNotice(), teamsNotice(), membersNotice()})
    if (n) out.push_back(std::move(n));
  return out;
}

float Orgs::itemHeight(const Theme& th) {
  // The same sum layoutListItem draws: 8 dp inset, name line, 2 dp gap, slug line, 8 dp inset.
  return Dp(8) + Sp(th.Body()) + Dp(2) + Sp(th.Caption()) + Dp(8);
}

float Orgs::memberHeight(const Theme& th) {
  // The 6 dp is the gap between member rows, which layoutMemberList takes back off for the row
  // itself.
  return std::max(Sp(th.Body()), PillHeight(th)) + Dp(6);
}

std::string Orgs::memberName(const api::OrgMember& m) {
  return m.Username.empty() ? util::CutUTF8(m.UserID, 12) : m.Username;
}

Color Orgs::roleColor(const std::string& role) {
  // Any role other than these two, an empty one included, takes the accent colour.
  if (role == "org_admin") return theme::ColorWarning;
  if (role == "viewer") return theme::ColorTextSubtle;
  return theme::ColorAccent;
}

// ---- input ------------------------------------------------------------------------

void Orgs::handleEvents() {
  orgBtns.Grow(orgs.size());
  orgBtns.Take(
      orgs.size(), [&](size_t i) { return orgs[i].ID; },
      [&](size_t, const std::string& id) {
        // A new organisation clears the team choice and every list and error under it, so nothing
        // of the old one shows under the new; needLoad has the next layout fetch its teams.
        selectedOrg = id;
        selectedTeam.clear();
        teams.clear();
        members.clear();
        teamsErr.clear();
        membersErr.clear();
        needLoad = true;
      });
  teamBtns.Grow(teams.size());
  teamBtns.Take(
      teams.size(), [&](size_t i) { return teams[i].ID; },
      [&](size_t, const std::string& id) {
        // A new team keeps the organisation and its teams and clears only the members.
        selectedTeam = id;
        members.clear();
        membersErr.clear();
        needLoad = true;
      });
  if (addOrgBtn.Clicked()) showCreateOrg = true;
  if (cancelOrgBtn.Clicked()) showCreateOrg = false;
  // Create counts only while its form is open.
  if (createOrgBtn.Clicked() && showCreateOrg) startCreateOrg();
  if (addTeamBtn.Clicked()) showCreateTeam = true;
  if (cancelTeamBtn.Clicked()) showCreateTeam = false;
  if (createTeamBtn.Clicked() && showCreateTeam) startCreateTeam();
}

// ---- background -------------------------------------------------------------------

void Orgs::startLoad() {
  // Only one load runs at a time; a request made meanwhile stays in needLoad and starts at the
  // first layout after apply clears loading.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  // The task gets copies of the client and both selections, so it reads nothing of the record
  // while it runs; the session ticket lets a result from before a sign-out be dropped.
  GoFor(
      session.Take(),
      [c = Client, org = selectedOrg, team = selectedTeam] { return fetch(*c, org, team); },
      [this](Loaded l) { apply(std::move(l)); });
}

Orgs::Loaded Orgs::fetch(api::Client& c, const std::string& orgID, const std::string& teamID) {
  Loaded l;
  l.OrgID = orgID;
  l.TeamID = teamID;
  // The organisation list is fetched on every load, teams only with an organisation chosen and
  // members only with a team chosen; a failed call does not stop the next.
  l.Orgs = c.ListMyOrgs();
  if (!orgID.empty()) l.Teams = c.ListTeams(orgID);
  if (!teamID.empty()) l.Members = c.ListOrgMembers(teamID);
  return l;
}

void Orgs::apply(Loaded l) {
  // A failed organisation load keeps the list already shown and puts its error in the line above
  // the cards.
  if (l.Orgs.Ok()) {
    orgs = std::move(l.Orgs.Value);
    err.clear();
    orgsFailed = false;
  } else {
    err = l.Orgs.Err;
    orgsFailed = true;
  }
  // Lists of a selection the user has left since are not shown under the new one.
  if (!l.OrgID.empty() && l.OrgID == selectedOrg) {
    // Value and error are taken as they came, replacing what the card showed.
    teams = std::move(l.Teams.Value);
    teamsErr = l.Teams.Err;
    if (!l.TeamID.empty() && l.TeamID == selectedTeam) {
      members = std::move(l.Members.Value);
      membersErr = l.Members.Err;
    }
  }
  // Only now can startLoad begin the request that a click during this load left in needLoad.
  loading = false;
  debug::Logf("orgs", "loaded", "orgs=%d teams=%d", orgs.size(), teams.size());
}

void Orgs::startCreateOrg() {
  // An empty name or no client does nothing, and the form stays open.
  if (orgNameEd.Text.empty() || !Client) return;
  // The texts are captured when Create is clicked; edits made while the call runs are not sent.
  startCreate([name = orgNameEd.Text,
               desc = orgDescEd.Text](api::Client& c) { return c.CreateOrg(name, desc).Err; },
              showCreateOrg, orgNameEd, orgDescEd);
}

void Orgs::startCreateTeam() {
  // A team also needs a chosen organisation to be created in.
  if (teamNameEd.Text.empty() || selectedOrg.empty() || !Client) return;
  startCreate([org = selectedOrg, name = teamNameEd.Text, desc = teamDescEd.Text](
                  api::Client& c) { return c.CreateTeam(org, name, desc).Err; },
              showCreateTeam, teamNameEd, teamDescEd);
}

void Orgs::startCreate(std::function<util::Error(api::Client&)> call, bool& shown, Editor& name,
                       Editor& desc) {
  // The form's flag and fields are the record's own: a sign-out makes the
  // record anew in the same place, and voids the ticket.
  GoFor(
      session.Take(), [c = Client, call = std::move(call)] { return call(*c); },
      [this, &shown, &name, &desc](util::Error e) {
        // A refused creation keeps its form and texts for another try.
        if (!e.empty()) {
          err = std::move(e);
          return;
        }
        // On success the form closes, its fields empty, and needLoad fetches the lists again so
        // the new item appears.
        shown = false;
        name.SetText("");
        desc.SetText("");
        needLoad = true;
      });
}

}  // namespace zelmora::ui::page
