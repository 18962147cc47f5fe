#pragma once
// The organisations screen: the user's organisations, the chosen one's
// teams and the chosen team's members, each in a card, with the forms that
// create an organisation or a team.
#include <functional>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

struct Orgs : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Forgets the signed-in user's organisations, teams, members, selections
  // and typed texts; results still on their way are dropped.
  void SignOut() override;
  // The error line and what stands in each card's rows' place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::Org> orgs;
  std::vector<api::Team> teams;
  std::vector<api::OrgMember> members;
  util::Error err;
  bool orgsFailed = false;  // the last organisation list load failed
  util::Error teamsErr;     // the last team list load's error, shown in the card
  util::Error membersErr;   // the same for the members
  std::string selectedOrg;
  DrawnClicks<std::string> orgBtns;  // by org ID
  std::string selectedTeam;
  DrawnClicks<std::string> teamBtns;  // by team ID
  bool showCreateOrg = false;
  toolkit::Editor orgNameEd, orgDescEd;
  toolkit::Clickable createOrgBtn, cancelOrgBtn, addOrgBtn;
  bool showCreateTeam = false;
  toolkit::Editor teamNameEd, teamDescEd;
  toolkit::Clickable createTeamBtn, cancelTeamBtn, addTeamBtn;

  // What one load asked for and what came back.
  struct Loaded {
    std::string OrgID, TeamID;
    util::Result<std::vector<api::Org>> Orgs;
    util::Result<std::vector<api::Team>> Teams;
    util::Result<std::vector<api::OrgMember>> Members;
  };
  // The three calls in order, each whatever the earlier ones returned.
  static Loaded fetch(api::Client& c, const std::string& orgID, const std::string& teamID);
  void apply(Loaded l);
  void handleEvents();

  // Row heights in pixels, gaps included.
  static float itemHeight(const Theme& th);
  static float memberHeight(const Theme& th);
  // A member's name: the user name, else the first 12 bytes of the ID.
  static std::string memberName(const api::OrgMember& m);
  static toolkit::Color roleColor(const std::string& role);

 private:
  void startLoad();
  void startCreateOrg();
  void startCreateTeam();
  // Runs a creation; on success closes its form and empties its fields.
  void startCreate(std::function<util::Error(api::Client&)> call, bool& shown,
                   toolkit::Editor& name, toolkit::Editor& desc);

  Rect layoutOrgList(Context& gtx, const Theme& th);
  Rect layoutTeamList(Context& gtx, const Theme& th);
  Rect layoutMemberList(Context& gtx, const Theme& th);
  Rect layoutHeader(const Theme& th, const std::string& title, toolkit::Clickable& btn,
                    const char* label, toolkit::Color bg);
  void layoutCardTop(const Theme& th, const std::string& title, toolkit::Clickable& add,
                     const char* label, toolkit::Color bg, bool showForm, toolkit::Editor& name,
                     const char* hint, toolkit::Editor& desc, toolkit::Clickable& create,
                     toolkit::Clickable& cancel);
  template <class T>
  void layoutRows(const Theme& th, const std::vector<T>& items, DrawnClicks<std::string>& btns,
                  const std::string& selected);
  Rect layoutCreateForm(const Theme& th, toolkit::Editor& name, const char* hint,
                        toolkit::Editor& desc, toolkit::Clickable& create,
                        toolkit::Clickable& cancel);
  Rect layoutListItem(const Theme& th, toolkit::Clickable& c, const std::string& name,
                      const std::string& slug, bool selected);
  void layoutEmpty(const Theme& th, const Notice& n);
  Notice orgsNotice() const;
  Notice teamsNotice() const;
  Notice membersNotice() const;
};

}  // namespace zelmora::ui::page
