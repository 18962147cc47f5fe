#pragma once
// The project detail screen: a header card, ten tabs, and what they show,
// all fetched by one load when a project is opened.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/page/projects/docs.h"
#include "ui/page/projects/words.h"
#include "ui/toolkit/kind_heights.h"
#include "ui/toolkit/offset_list.h"
#include "ui/toolkit/row_heights.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

enum ProjectDetailTab {
  TabOverview = 0,
  TabTasks = 1,
  TabMembers = 2,
  TabReleases = 3,
  TabGitFlow = 4,
  TabEnvironments = 5,
  TabQA = 6,
  TabDocs = 7,
  TabWebhooks = 8,
  TabFeedback = 9,
};

struct ProjectDetail : ClientScreen {
  std::string ProjectID;

  Rect Layout(Context& gtx, const Theme& th) override;
  // The documentation tab calls the server through the same client.
  void Connect(std::shared_ptr<api::Client> c) override;
  void PublishState(DebugState& m) const override;
  // The releases tab adds its message line.
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // Opens the screen on a project and starts its load at once.
  void Load(const std::string& projectID);
  // Whether the back button was clicked; the click is consumed.
  bool BackClicked(Context& gtx) { return backBtn.Clicked(); }
  // The active tab's debug name and the project identifier.
  std::pair<std::string, std::string> DebugInfo() const;
  void SetTab(int tab);
  unsigned long View() const override { return ViewOf(ProjectID, activeTab); }
  // Sign-out: forgets everything of the user who signed out; what still
  // runs for them is dropped.
  void SignOut() override;

  // ---- what the load fills ----
  std::optional<api::ProjectDetail> project;
  std::vector<api::Task> tasks;
  std::vector<api::ProjectMember> members;
  std::vector<api::ReleaseInfo> releases;
  bool loading = false;
  util::Error err;
  std::optional<api::GitFlowInfo> gitflow;
  std::vector<api::EnvironmentInfo> environments;
  std::vector<api::QAGateInfo> qaGates;
  ProjectDocs docs;
  std::vector<api::Webhook> webhooks;
  std::vector<api::FeedbackEntry> feedbackEntries;

  // ---- the tabs' forms and their message lines; they outlive tab and project changes ----
  struct ReleasesTab {
    toolkit::Editor tagEd, titleEd, notesEd;
    toolkit::Clickable createBtn;
    DrawnClicks<std::string> verifyBtns, notesBtns;  // by release ID
    std::string msg;
    // A creation runs; "+ Release" takes no click meanwhile. Its answer
    // counts only for the newest creation (a sign-out starts over).
    bool busy = false;
    Turn creates;
  };
  struct WebhooksTab {
    toolkit::Editor nameEd, urlEd, typeEd, eventsEd;
    toolkit::Clickable createBtn;
    DrawnClicks<std::string> deleteBtns;  // by webhook ID
    std::string msg;
  };
  struct FeedbackTab {
    toolkit::Editor messageEd;
    toolkit::Clickable submitBtn;
    std::string msg;
  };
  ReleasesTab rel;
  WebhooksTab wh;
  FeedbackTab fb;

  int activeTab = TabOverview;
  std::array<toolkit::Clickable, 10> tabBtns;
  toolkit::Clickable backBtn;

  // ---- drawing steps ----
  Rect layoutHeader(Context& gtx, const Theme& th);
  Rect layoutTabs(Context& gtx, const Theme& th);
  Rect layoutTabContent(Context& gtx, const Theme& th);
  Rect layoutOverview(Context& gtx, const Theme& th);
  Rect layoutTasksList(Context& gtx, const Theme& th);
  Rect layoutMembersList(Context& gtx, const Theme& th);
  Rect layoutReleasesList(Context& gtx, const Theme& th);
  Rect layoutGitFlowTab(Context& gtx, const Theme& th);
  Rect layoutEnvironmentsTab(Context& gtx, const Theme& th);
  Rect layoutQATab(Context& gtx, const Theme& th);
  Rect layoutWebhooksTab(Context& gtx, const Theme& th);
  Rect layoutFeedbackTab(Context& gtx, const Theme& th);

  // The rows' kinds of the card lists, and their heights with the gap below.
  enum RowKind { TaskRow, MemberRow, ReleaseRow };
  float rowHeight(const Theme& th, int kind, float estimatePx);

 private:
  // Empties what a project left, editors and messages aside.
  void forgetProject();
  void dropTabClicks();
  void setReleases(std::vector<api::ReleaseInfo> r);
  void setWebhooks(std::vector<api::Webhook> w);

  void startLoad();
  void startCreateRelease(std::string tag, std::string title, std::string notes);
  void startVerify(std::string releaseID);
  void startNotes(std::string releaseID);
  void startCreateWebhook(WebhookForm form);
  void startDeleteWebhook(std::string webhookID);
  void startFeedback(std::string text);

  // Voided by Load and SignOut: what the load of the project shown before
  // fills, or an action's list refresh started under it, lands nowhere.
  Turn loads;
  int shownTab = -1;  // the tab whose content was laid out last
  unsigned long releaseVersion = 0, webhookVersion = 0, feedbackVersion = 0;
  // The task counts and the QA groups, made again only when their list changes
  // (a new version, or a list put in place whole).
  struct madeFrom {
    unsigned long version = ~0ul;
    const void* data = nullptr;
    size_t size = 0;
    template <class T>
    bool same(unsigned long v, const std::vector<T>& l) const {
      return v == version && l.data() == data && l.size() == size;
    }
    template <class T>
    void set(unsigned long v, const std::vector<T>& l) {
      version = v;
      data = l.data();
      size = l.size();
    }
  };
  unsigned long tasksVersion = 0, qaVersion = 0;
  madeFrom counted, grouped;
  TaskCounts counts;
  std::vector<QAGroup> qaGroups;
  float tableWidth = 0;  // the table rows' width, which the header copies
  toolkit::KindHeights heights;
  toolkit::RowTops releaseTops;
  toolkit::RowHeights webhookRows, feedbackRows;
};

}  // namespace zelmora::ui::page
