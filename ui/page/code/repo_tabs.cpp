// The tab bar and the four tab views of the repository detail screen. They
// only draw: every click is handled by the screen before they run.
#include <algorithm>

#include "ui/page/code/repo_detail.h"
#include "ui/page/code/repo_words.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Indexed by RepoDetailTab, in the order layoutTabs draws the four tabs.
constexpr const char* tabLabels[] = {"Files", "Branches", "Commits", "Pull Requests"};

// The vertical insets of these row styles (8+8, 10+10, 12+12 dp) are the 16, 20 and 24 dp that
// estimateRowHeight starts each row kind with.
const CardStyle fileRow{theme::ColorSurface, Transparent, 0, {8, 16, 8, 16}};
const CardStyle branchRow{theme::ColorSurface, Transparent, 6, {10, 16, 10, 16}};
const CardStyle commitRow{theme::ColorSurface, Transparent, 6, {10, 16, 10, 16}};
const CardStyle prRow{theme::ColorSurface, Transparent, 6, {12, 16, 12, 16}};

// The height of a status pill: a caption line plus 4 dp, the same sum pillHeight uses.
float badgeHeight(const Theme& th) {
  return Dp(4) + Sp(th.Caption());
}

// Indexed by tab like tabLabels; tabNotice passes the tab's text for a list that came back with no
// rows.
constexpr const char* emptyTexts[] = {"Empty repository", "No branches", "No commits",
                                      "No pull requests"};

Rect layoutNotice(const Theme& th, const Notice& n) {
  return LayoutNotice(th, n, th.Text(th.Body(), theme::ColorTextSubtle));
}

ButtonStyle prButton(const Theme& th, Color bg) {
  return ButtonLook(bg, th.ContrastFg, theme::ButtonTiny);
}

}  // namespace

// ---- heights ------------------------------------------------------------------------

float RepoDetail::estimateRowHeight(const Theme& th, RowKind k) {
  // Each case adds the card's vertical insets, its text lines and the gap below the row that
  // measured() adds; e.g. FileRow is 8+8 dp of insets, one body line and the 2 dp gap layoutFiles
  // passes.
  const float body = Sp(th.Body()), caption = Sp(th.Caption());
  switch (k) {
    case FileRow:
      return Dp(16) + body + Dp(2);
    case BranchRow:
      return Dp(20) + body + Dp(4);
    case DefaultBranchRow:
      // The default branch's line is as tall as the taller of its name and its "default" pill.
      return Dp(20) + std::max(body, badgeHeight(th)) + Dp(4);
    case CommitRow:
      return Dp(20) + body + Dp(2) + caption + Dp(4);
    case PRRow:
    case OpenPRRow: {
      const float line1 = std::max(badgeHeight(th), body);
      float line2 = caption;
      // An open PR's second line also holds the tiny Merge and Close buttons, estimated as their
      // text size plus 6 dp.
      if (k == OpenPRRow) line2 = std::max(line2, Sp(theme::ButtonTiny.TextSp) + Dp(6));
      return Dp(24) + line1 + Dp(4) + line2 + Dp(4);
    }
  }
  // Reached only for a value outside RowKind.
  return 0;
}

float RepoDetail::rowHeight(const Theme& th, RowKind k) {
  // Once a row of this kind has been measured, its height is used; the estimate stands in until
  // then.
  return rowHeights.Height(k, estimateRowHeight(th, k));
}

void RepoDetail::measured(RowKind k, const Rect& row, float gapDp) {
  // Stored with the gap below the row, so it compares with estimateRowHeight, which includes that
  // gap too.
  rowHeights.Measured(k, row.H() + Dp(gapDp));
}

Notice RepoDetail::repoNotice() const {
  // An empty Notice tests false, and the header then draws no error line.
  if (repoErr.empty()) return {};
  return {Notice::Error, "Could not load the repository: " + repoErr, "repository"};
}

Notice RepoDetail::tabNotice(int tab) const {
  // tab indexes tabErr and emptyTexts, so it must be 0 to 3; any tab past TabCommits counts the PR
  // rows.
  const size_t k = static_cast<size_t>(tab);
  const size_t rows = tab == TabFiles      ? tree.size()
                      : tab == TabBranches ? branches.size()
                      : tab == TabCommits  ? commits.size()
                                           : prs.size();
  // A notice that tests false lets the view draw its list; otherwise the tab's error or its empty
  // text stands in its place.
  return ListNotice(repoTabName(tab), rows > 0, tabErr[k], emptyTexts[k]);
}

bool RepoDetail::isDefaultBranch(const std::string& name) const {
  // False until Repo has been fetched, so until then every branch is laid out as a plain
  // BranchRow.
  return Repo && name == Repo->DefaultBranch;
}

bool RepoDetail::showsPRButtons(size_t i) const {
  // Buttons appear only on open PRs whose row has a slot in both click lists; layoutPRs uses this
  // same test for the row tops, the drawing and the measuring, so a row's estimated and measured
  // kinds agree.
  return prs[i].Status == "open" && i < prMergeBtns.Size() && i < prCloseBtns.Size();
}

// ---- tab bar ------------------------------------------------------------------------

Rect RepoDetail::layoutTabs(Context&, const Theme& th) {
  // Four tabs side by side, 4 dp apart; the clicks recorded on tabClicks are read by the screen,
  // not here.
  Flex row("##tabs", Axis::Horizontal, Align::Start, 4);
  for (int i = 0; i < 4; ++i) {
    const bool active = i == activeTab;
    row.Rigid([&] {
      // The active tab gets the alternate surface and accent text, the others muted text.
      const CardStyle s{
          active ? theme::ColorSurfaceAlt : theme::ColorSurface, Transparent, 6, {8, 16, 8, 16}};
      Card(s, &tabClicks[static_cast<size_t>(i)], [&] {
        Label(tabLabels[i],
              th.Text(th.Body(), active ? theme::ColorAccent : theme::ColorTextMuted));
      });
    });
  }
  return row.End();
}

// ---- views ----------------------------------------------------------------------------

Rect RepoDetail::layoutFiles(Context&, const Theme& th) {
  // An error or empty notice replaces the whole list.
  if (const Notice n = tabNotice(TabFiles)) return layoutNotice(th, n);
  return Box([&] {
    // All file rows are one kind, so List gets a single row height: the estimate until the first
    // row is measured, then the measured height.
    List("##files", static_cast<int>(tree.size()), rowHeight(th, FileRow), ImVec2(0, 0),
         [&](int i) {
           const api::TreeEntry& e = tree[static_cast<size_t>(i)];
           // Entries of type "tree" are directories, marked "D" in accent; anything else is a file
           // marked "F".
           const bool dir = e.Type == "tree";
           const Rect r = Card(fileRow, nullptr, [&] {
             Flex row("##file", Axis::Horizontal, Align::Center);
             row.Rigid([&] {
               Label(dir ? "D" : "F",
                     th.Text(th.Body(), dir ? theme::ColorAccent : theme::ColorTextSubtle));
             });
             row.Space(12);
             row.Flexed(1, [&] {
               TextStyle s = th.Text(th.Body(), theme::ColorText);
               s.Ellipsis = true;
               Label(e.Name, s);
             });
             // Only files show a size, and only when it is nonzero.
             if (!dir && e.Size != 0)
               row.Rigid([&] {
                 Label(formatSize(e.Size), th.Text(th.Caption(), theme::ColorTextSubtle));
               });
             row.End();
           });
           // The 2 dp gap matches the Dp(2) at the end of the FileRow estimate.
           measured(FileRow, r, 2);
         });
  });
}

Rect RepoDetail::layoutBranches(Context& gtx, const Theme& th) {
  if (const Notice n = tabNotice(TabBranches)) return layoutNotice(th, n);
  // Branch rows differ in height, since only the default branch carries a pill, so the row tops
  // are built per row from each row's kind, keyed on the row count and listVersion.
  const auto& tops = branchTops.Get(static_cast<int>(branches.size()), listVersion, [&](int i) {
    return rowHeight(
        th, isDefaultBranch(branches[static_cast<size_t>(i)]) ? DefaultBranchRow : BranchRow);
  });
  return Box([&] {
    OffsetList("##branches", tops, ImVec2(0, 0), [&](int i) {
      const std::string& name = branches[static_cast<size_t>(i)];
      const Rect r = Card(branchRow, nullptr, [&] {
        Flex row("##branch", Axis::Horizontal, Align::Center);
        row.Rigid([&] { Label("B", th.Text(th.Body(), theme::ColorPurple)); });
        row.Space(12);
        row.Flexed(1, [&] {
          TextStyle s = th.Text(th.Body(), theme::ColorText);
          s.Ellipsis = true;
          Label(name, s);
        });
        if (isDefaultBranch(name)) row.Rigid([&] { Pill(th, "default", theme::ColorSuccess); });
        row.End();
      });
      // The kind is chosen by the same test as the tops above, so the stored height belongs to the
      // kind that was estimated.
      measured(isDefaultBranch(name) ? DefaultBranchRow : BranchRow, r, 4);
    });
  });
}

Rect RepoDetail::layoutCommits(Context&, const Theme& th) {
  if (const Notice n = tabNotice(TabCommits)) return layoutNotice(th, n);
  return Box([&] {
    List(
        "##commits", static_cast<int>(commits.size()), rowHeight(th, CommitRow), ImVec2(0, 0),
        [&](int i) {
          const api::Commit& c = commits[static_cast<size_t>(i)];
          const Rect r = Card(commitRow, nullptr, [&] {
            Flex line("##commit", Axis::Horizontal, Align::Center);
            line.Flexed(1, [&] {
              TextStyle s = th.Text(th.Body(), theme::ColorText);
              s.Ellipsis = true;
              Label(c.Message, s);
            });
            line.Space(12);
            // The first seven bytes of the hash, from shortHash.
            line.Rigid([&] { Label(shortHash(c.SHA), th.Text(th.Caption(), theme::ColorAccent)); });
            line.End();
            Gap(2);
            TextStyle meta = th.Text(th.Caption(), theme::ColorTextSubtle);
            meta.Ellipsis = true;
            Label(commitMeta(c), meta);
          });
          // Measured with a 4 dp gap, the Dp(4) at the end of the CommitRow estimate.
          measured(CommitRow, r, 4);
        });
  });
}

Rect RepoDetail::layoutPRs(Context& gtx, const Theme& th) {
  if (const Notice n = tabNotice(TabPRs)) return layoutNotice(th, n);
  // PR rows with buttons are taller than those without, so the tops are built per row like the
  // branches'.
  const auto& tops = prTops.Get(static_cast<int>(prs.size()), listVersion, [&](int i) {
    return rowHeight(th, showsPRButtons(static_cast<size_t>(i)) ? OpenPRRow : PRRow);
  });
  return Box([&] {
    // Both button lists begin a new set of rows before any row draws, so Draw(k, pr.ID) ties each
    // button to the PR drawn at row k.
    prMergeBtns.BeginRows();
    prCloseBtns.BeginRows();
    OffsetList("##prs", tops, ImVec2(0, 0), [&](int i) {
      const size_t k = static_cast<size_t>(i);
      const api::PullRequest& pr = prs[k];
      const Rect r = Card(prRow, nullptr, [&] {
        Flex line1("##pr1", Axis::Horizontal, Align::Center);
        // The pill's colour comes from prStatusColor: closed red, merged purple, anything else
        // green.
        line1.Rigid([&] { Pill(th, pr.Status, prStatusColor(pr.Status)); });
        line1.Space(8);
        line1.Flexed(1, [&] {
          TextStyle s = th.Text(th.Body(), theme::ColorText);
          s.Ellipsis = true;
          Label(pr.Title, s);
        });
        line1.Rigid([&] {
          Label(util::Format("#%d", pr.Number), th.Text(th.Caption(), theme::ColorTextSubtle));
        });
        line1.End();
        Flex line2("##pr2", Axis::Horizontal, Align::Center);
        line2.Flexed(1, [&] {
          Gap(4);
          TextStyle s = th.Text(th.Caption(), theme::ColorTextSubtle);
          s.Ellipsis = true;
          Label(util::Format("%s -> %s", pr.Head, pr.Base), s);
        });
        if (showsPRButtons(k)) {
          line2.Space(8);
          line2.Rigid([&] {
            Gap(4);
            // The click slot is keyed by the PR's ID, so a click is tied to the pull request that
            // was drawn in that row.
            Button(prMergeBtns.Draw(k, pr.ID), "Merge", prButton(th, theme::ColorSuccess));
          });
          line2.Space(4);
          line2.Rigid([&] {
            Gap(4);
            Button(prCloseBtns.Draw(k, pr.ID), "Close", prButton(th, theme::ColorDanger));
          });
        }
        line2.End();
      });
      // The same test as the tops and the buttons, so the height is stored under the kind the row
      // was drawn as.
      measured(showsPRButtons(k) ? OpenPRRow : PRRow, r, 4);
    });
  });
}

}  // namespace zelmora::ui::page
