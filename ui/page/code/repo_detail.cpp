/*
 * Shows one repository: a header with back and delete buttons, its description, and four tabs
 * (files, branches, commits, pull requests), each filled by a background fetch. Load resets all
 * per-repository state and voids the opened turn. The next Layout's startLoad then fetches the
 * repository and the active tab together, and later tab changes go through startTabLoad. Each
 * fetch carries a TabQuery whose Latest turn joins the opened turn with that tab's own counter,
 * and applyTab drops stale replies. loadsRunning counts the fetches that show "Loading...", and
 * listVersion moves whenever shown lists or measured row heights change.
 */
#include "ui/page/code/repo_detail.h"

#include "ui/debug/store.h"
#include "ui/page/code/repo_words.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

void RepoDetail::Load(const std::string& repoID) {
  RepoID = repoID;
  activeTab = TabFiles;
  path.clear();
  ref.clear();
  tree.clear();
  branches.clear();
  commits.clear();
  prs.clear();
  Repo.reset();
  deleteBtn.Disarm();
  deleting = false;
  deleteMsg.clear();
  prMsg.clear();
  repoErr.clear();
  for (std::string& e : tabErr) e.clear();
  needLoad = true;
  // Whatever still runs for the repository shown before must not land here.
  opened.Void();
  // The counter is reset rather than counted down, because replies from the voided turn no longer
  // land to call endLoad.
  loadsRunning = 0;
  loading = false;
  ++listVersion;
}

void RepoDetail::SignOut() {
  // OnBack is kept across startOver, which resets everything else, so the shell's back hook
  // survives sign-out.
  auto back = std::move(OnBack);
  startOver(*this);
  OnBack = std::move(back);
}

Rect RepoDetail::Layout(Context& gtx, const Theme& th) {
  startLoad();
  handleInput();
  // If rows were measured anew, listVersion is bumped so lists laid out with estimated heights are
  // redone.
  const unsigned long measured = rowHeights.Version();
  rowHeights.NewFrame();
  if (rowHeights.Version() != measured) ++listVersion;
  return draw(gtx, th);
}

Rect RepoDetail::draw(Context& gtx, const Theme& th) {
  return Inset(ContentInset, [&] {
    layoutHeader(gtx, th);
    // A delete error takes this line ahead of a PR action message.
    ReservedLine(!deleteMsg.empty() ? deleteMsg : prMsg,
                 OneLine(th.Text(th.Caption(), theme::ColorWarning)), 4, 4);
    if (Repo && !Repo->Description.empty()) {
      Gap(4);
      TextStyle s = th.Text(th.Body(), theme::ColorTextMuted);
      s.Wrap = true;
      s.MaxLines = 2;
      Label(Repo->Description, s);
      Gap(8);
    } else if (const Notice n = repoNotice()) {
      // Where the description would be: the title shows only the identifier.
      Gap(4);
      LayoutNotice(th, n, th.Text(th.Body()));
      Gap(8);
    }
    Gap(12);
    layoutTabs(gtx, th);
    Gap(16);
    // While a counted load runs, only the tab content gives way to the label; the header and tabs
    // stay clickable.
    if (loading) {
      Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
      return;
    }
    switch (activeTab) {
      case TabFiles:
        layoutFiles(gtx, th);
        break;
      case TabBranches:
        layoutBranches(gtx, th);
        break;
      case TabCommits:
        layoutCommits(gtx, th);
        break;
      case TabPRs:
        layoutPRs(gtx, th);
        break;
      default:
        break;
    }
  });
}

Rect RepoDetail::layoutHeader(Context& gtx, const Theme& th) {
  Flex row("##header", Axis::Horizontal, Align::Center);
  row.Rigid([&] {
    Button(backBtn, "<",
           ButtonLook(theme::ColorSurfaceAlt, th.ContrastFg, th.Body(), 4, Insets::VH(4, 8)));
  });
  row.Space(12);
  row.Rigid([&] {
    Label(Repo ? Repo->Name : RepoID, OneLine(th.Text(th.Headline(), theme::ColorText)));
  });
  if (Repo && Repo->IsPrivate) {
    row.Space(12);
    row.Rigid([&] { Pill(th, "private", theme::ColorWarning); });
  }
  row.Flexed(1, [] {});
  row.Rigid([&] {
    // Delete takes two steps: the first click arms the button and relabels it, and the second
    // starts the delete.
    Button(deleteBtn, deleteBtn.Armed() ? "Confirm Delete?" : "Delete",
           ButtonLook(theme::ColorDanger, th.ContrastFg, th.Body(), 4, Insets::VH(4, 12)));
  });
  return row.End();
}

// ---- input ----------------------------------------------------------------------

void RepoDetail::handleInput() {
  for (int i = 0; i < 4; ++i) {
    // A click on the tab already shown neither reloads nor shows "Loading...".
    if (tabClicks[static_cast<size_t>(i)].Clicked() && i != activeTab) {
      activeTab = i;
      startTabLoad(i, true);
    }
  }
  if (backBtn.Clicked() && OnBack) OnBack();
  // Ignored while a delete is in flight, so a second confirm cannot send another request.
  if (deleteBtn.Clicked() && !deleting) {
    if (!deleteBtn.Armed()) {
      deleteBtn.Arm();
    } else {
      deleteBtn.Disarm();
      startDelete();
    }
  }
  const auto prID = [&](size_t i) { return prs[i].ID; };
  // Buttons are matched to PRs by ID, and the PR record is captured into the action's worker.
  prMergeBtns.Take(prs.size(), prID, [&](size_t i, auto&) { startPRAction(prs[i], true); });
  prCloseBtns.Take(prs.size(), prID, [&](size_t i, auto&) { startPRAction(prs[i], false); });
}

// ---- loads and actions ---------------------------------------------------------------

RepoDetail::TabQuery RepoDetail::query(int tab) {
  TabQuery q;
  q.RepoID = RepoID;
  q.Ref = ref;
  q.Path = path;
  q.Tab = tab;
  q.Latest = opened.Take();
  // Latest starts as the opened turn; for a real tab it becomes that tab's next turn joined With
  // it. A reply is then stale if the repository changed or a newer load of the same tab began:
  // Commits, then Files, then Commits again drops the first commits reply.
  if (tab >= 0 && tab < 4) q.Latest = tabLoads[static_cast<size_t>(tab)].Next().With(q.Latest);
  return q;
}

// Runs on the worker and reads only the client and the query, never page state. An unknown tab
// returns empty lists with no error.
RepoDetail::TabLists RepoDetail::fetchTab(api::Client& c, const TabQuery& q) {
  TabLists l;
  switch (q.Tab) {
    case TabFiles: {
      auto r = c.GetTree(q.RepoID, q.Ref, q.Path);
      // A repository nothing was pushed to has no root to list: it is empty,
      // not broken.
      if (r.Err.Code == util::ErrorCode::NotFound && q.Path.empty()) r.Err = {};
      l.Tree = std::move(r.Value);
      l.Err = std::move(r.Err);
      break;
    }
    case TabBranches: {
      auto r = c.ListBranches(q.RepoID);
      l.Branches = std::move(r.Value);
      l.Err = std::move(r.Err);
      break;
    }
    case TabCommits: {
      // At most 50 commits are requested, on the query's ref.
      auto r = c.ListCommits(q.RepoID, q.Ref, 50);
      l.Commits = std::move(r.Value);
      l.Err = std::move(r.Err);
      break;
    }
    case TabPRs: {
      auto r = c.ListPRs(q.RepoID, "all");
      l.PRs = std::move(r.Value);
      l.Err = std::move(r.Err);
      break;
    }
    default:
      break;
  }
  return l;
}

void RepoDetail::applyTab(const TabQuery& q, TabLists l) {
  // Only the newest load of a tab counts, and only for the repository shown.
  if (q.Latest.Stale() || q.Tab < 0 || q.Tab > 3) return;
  // The tab's error is replaced even on success, which clears an older message.
  tabErr[static_cast<size_t>(q.Tab)] = std::move(l.Err);
  switch (q.Tab) {
    case TabFiles:
      tree = std::move(l.Tree);
      break;
    case TabBranches:
      branches = std::move(l.Branches);
      break;
    case TabCommits:
      commits = std::move(l.Commits);
      break;
    case TabPRs:
      prs = std::move(l.PRs);
      // The merge and close buttons grow to the new list length before the next handleInput
      // indexes prs.
      prMergeBtns.Grow(prs.size());
      prCloseBtns.Grow(prs.size());
      break;
  }
  ++listVersion;
}

void RepoDetail::endLoad() {
  // The guard keeps the counter from going below zero on an extra call.
  if (loadsRunning > 0) --loadsRunning;
  loading = loadsRunning > 0;
}

void RepoDetail::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  ++loadsRunning;
  TabQuery q = query(activeTab);
  GoFor(
      opened.Take(),
      [c = Client, q]() mutable {
        auto repo = c->GetRepo(q.RepoID);
        // When no ref was chosen, the worker resolves it to the default branch so the first tab
        // fetch already uses it; the page's ref takes the same value on return, but only if it is
        // still empty.
        if (repo.Ok() && q.Ref.empty()) q.Ref = repo.Value.DefaultBranch;
        TabLists lists = fetchTab(*c, q);
        return std::make_pair(std::move(repo), std::move(lists));
      },
      [this, q](auto r) {
        auto& [repo, lists] = r;
        // repoErr is overwritten on every load, so a success clears an earlier error.
        repoErr = repo.Err;
        if (repo.Ok()) {
          if (ref.empty()) ref = repo.Value.DefaultBranch;
          Repo = std::move(repo.Value);
        }
        applyTab(q, std::move(lists));
        endLoad();
      });
}

// With countsAsLoading false, a refresh such as the one after a PR action updates the list without
// swapping it for the loading label.
void RepoDetail::startTabLoad(int tab, bool countsAsLoading) {
  if (!Client) return;
  if (countsAsLoading) {
    ++loadsRunning;
    loading = true;
  }
  const TabQuery q = query(tab);
  GoFor(
      opened.Take(), [c = Client, q] { return fetchTab(*c, q); },
      [this, q, countsAsLoading](TabLists lists) {
        applyTab(q, std::move(lists));
        if (countsAsLoading) endLoad();
      });
}

void RepoDetail::startDelete() {
  if (!Client) return;
  deleting = true;
  GoFor(
      opened.Take(),
      [c = Client, id = RepoID] {
        util::Error err = c->DeleteRepo(id);
        if (!err.empty())
          debug::Log("repo", "delete_error", err);
        else
          debug::Logf("repo", "deleted", "id=%s", id);
        return err;
      },
      [this](util::Error err) {
        deleting = false;
        if (!err.empty()) {
          deleteMsg = std::move(err);
          return;
        }
        // After a successful delete the page leaves through OnBack, since the repository is gone.
        if (OnBack) OnBack();
      });
}

void RepoDetail::startPRAction(const api::PullRequest& pr, bool merge) {
  if (!Client) return;
  GoFor(
      opened.Take(),
      [c = Client, id = RepoID, pr, merge] {
        const util::Error err =
            merge ? c->MergePR(id, pr.ID, "merge").Err : c->ClosePR(id, pr.ID).Err;
        // The message is built on the worker: the error text on failure, otherwise, for example,
        // "PR #12 merged" when pr.Number is 12.
        const std::string msg =
            !err.empty() ? std::string(err)
                         : util::Format(merge ? "PR #%d merged" : "PR #%d closed", pr.Number);
        return std::make_pair(msg, err.empty());
      },
      [this](std::pair<std::string, bool> r) {
        prMsg = r.first;
        // Fetched anew, after the action, so no list read before it can win.
        if (r.second) startTabLoad(TabPRs, false);
      });
}

// ---- queries ----------------------------------------------------------------------

std::pair<std::string, std::string> RepoDetail::DebugInfo() const {
  return {repoTabName(activeTab), RepoID};
}

Notices RepoDetail::DebugNotices() const {
  Notices out;
  // Mirrors draw: the repository notice counts only where no description is shown, and the tab
  // notice only when tab content is drawn rather than the loading label.
  if (!(Repo && !Repo->Description.empty()))
    if (Notice n = repoNotice()) out.push_back(std::move(n));
  if (!loading && activeTab >= 0 && activeTab <= 3)
    if (Notice n = tabNotice(activeTab)) out.push_back(std::move(n));
  return out;
}

void RepoDetail::SetTab(int tab) {
  // Tabs outside 0 to 3 are ignored. Unlike a click, choosing the tab already active loads it
  // again.
  if (tab < 0 || tab > 3) return;
  activeTab = tab;
  // In the background, as a click on the tab loads it: a slow server must
  // never hold the window.
  startTabLoad(tab, true);
}

void RepoDetail::PublishState(DebugState& m) const {
  const auto [tab, id] = DebugInfo();
  m["tab"] = tab;
  m["repo_id"] = id;
}

void RepoDetail::PublishTree(DebugNodes& nodes) const {
  const auto [tab, id] = DebugInfo();
  nodes.push_back(DebugNode("button", "back"));
  debug::TreeNode tabs = DebugNode("tabs", "repo_tabs", {{"active", tab}, {"repo_id", id}});
  for (const char* t : {"files", "branches", "commits", "prs"})
    tabs.Children.push_back(DebugNode("tab", t));
  nodes.push_back(std::move(tabs));
}

}  // namespace zelmora::ui::page
