#pragma once
// A repository's detail screen: its name and description, Delete, and four
// tabs (files, branches, commits, pull requests), each loading its list when
// it is opened.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

enum RepoDetailTab { TabFiles = 0, TabBranches = 1, TabCommits = 2, TabPRs = 3 };

struct RepoDetail : Loadable {
  std::function<void()> OnBack;
  std::string RepoID;
  std::optional<api::Repo> Repo;  // absent until fetched after Load

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // Resets the screen for a repository and requests its load.
  void Load(const std::string& repoID);
  // The active tab's name and the repository identifier.
  std::pair<std::string, std::string> DebugInfo() const;
  // Makes a tab active and, with a client, loads its list in the background,
  // as a click on it does.
  void SetTab(int tab);
  unsigned long View() const override { return ViewOf(RepoID, activeTab); }
  // The repository's error line and what stands in the tab's list, as drawn.
  Notices DebugNotices() const override;
  // Sign-out: no repository, nothing of it; what still runs for it lands
  // nowhere.
  void SignOut() override;

  int activeTab = TabFiles;
  std::array<toolkit::Clickable, 4> tabClicks;
  toolkit::Clickable backBtn;
  toolkit::Clickable deleteBtn;
  std::vector<api::TreeEntry> tree;
  std::vector<std::string> branches;
  std::vector<api::Commit> commits;
  std::vector<api::PullRequest> prs;
  std::string path;
  std::string ref;
  util::Error deleteMsg;
  // deleteBtn armed is the confirmation: its next click deletes.
  bool deleting = false;  // the delete task runs; clicks on Delete meanwhile are dropped
  DrawnClicks<std::string> prMergeBtns;  // by pull request ID
  DrawnClicks<std::string> prCloseBtns;
  std::string prMsg;
  // Why the repository, or a tab's list, could not be fetched by the last
  // load; empty when it came back.
  util::Error repoErr;
  std::array<util::Error, 4> tabErr;

  // What a tab load reads, copied when it starts, and what it brings back.
  struct TabQuery {
    std::string RepoID, Ref, Path;
    int Tab = TabFiles;
    // Current while it is the newest load of its tab for the repository
    // shown.
    Ticket Latest;
  };
  struct TabLists {
    std::vector<api::TreeEntry> Tree;
    std::vector<std::string> Branches;
    std::vector<api::Commit> Commits;
    std::vector<api::PullRequest> PRs;
    util::Error Err;  // the call's failure; the list is then empty
  };
  // The tab's list from the server; empty when the call fails.
  static TabLists fetchTab(api::Client& c, const TabQuery& q);

  // The kinds of rows of the four views, and their heights with the gap
  // below (pixels): as laid out, else as estimated.
  enum RowKind { FileRow, BranchRow, DefaultBranchRow, CommitRow, PRRow, OpenPRRow };
  float rowHeight(const Theme& th, RowKind k);
  static float estimateRowHeight(const Theme& th, RowKind k);

  Rect layoutTabs(Context& gtx, const Theme& th);
  Rect layoutFiles(Context& gtx, const Theme& th);
  Rect layoutBranches(Context& gtx, const Theme& th);
  Rect layoutCommits(Context& gtx, const Theme& th);
  Rect layoutPRs(Context& gtx, const Theme& th);

 private:
  void handleInput();
  Rect draw(Context& gtx, const Theme& th);
  Rect layoutHeader(Context& gtx, const Theme& th);
  bool isDefaultBranch(const std::string& name) const;
  Notice repoNotice() const;
  Notice tabNotice(int tab) const;
  bool showsPRButtons(size_t i) const;
  void measured(RowKind k, const Rect& row, float gapDp);

  TabQuery query(int tab);
  void applyTab(const TabQuery& q, TabLists lists);
  void startLoad();
  void startTabLoad(int tab, bool countsAsLoading);
  void startDelete();
  void startPRAction(const api::PullRequest& pr, bool merge);
  void endLoad();

  // The repository shown: a Load voids every result of the loads and actions
  // started before it.
  Turn opened;
  std::array<Turn, 4> tabLoads;
  int loadsRunning = 0;
  unsigned long listVersion = 0;  // of the lists and Repo, for the row tops
  toolkit::KindHeights rowHeights;
  toolkit::RowTops branchTops, prTops;
};

}  // namespace zelmora::ui::page
