// The Overview, Tasks, Members and Releases tabs of the project detail screen.
#include <algorithm>

#include "ui/page/projects/detail.h"
#include "ui/page/projects/tab_parts.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// One scroll state for the Tasks, Members and Releases lists.
constexpr const char* sharedList = "##project_list";

// Task and member rows: a surface card with a transparent border.
const CardStyle listRow{theme::ColorSurface, Transparent, 6, {10, 16, 10, 16}, true};
const CardStyle releaseCard{theme::ColorSurface, theme::ColorBorder, 6, {12, 16, 12, 16}, true};

// Subtle body text on one unwrapped label.
Rect emptyText(const Theme& th, const char* text) {
  return Label(text, th.Text(th.Body(), theme::ColorTextSubtle));
}

// Counts the lines in s: "" gives 0, "a" gives 1, "a\nb" gives 2, and a trailing newline counts as
// one more line.
size_t lineCount(std::string_view s) {
  return s.empty() ? 0 : static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + 1;
}

// The kind under which a release card's height is recorded: ReleaseRow plus 16 times (1 for a
// title, plus 2 per note line). A titled release with 3 note lines is ReleaseRow + 112, so
// releases of one shape share one measured height.
int releaseKind(const api::ReleaseInfo& r) {
  return ProjectDetail::ReleaseRow +
         16 * ((r.Title.empty() ? 0 : 1) + 2 * static_cast<int>(lineCount(releaseNotes(r.Notes))));
}

}  // namespace

// ---- overview -------------------------------------------------------------------------

Rect ProjectDetail::layoutOverview(Context&, const Theme& th) {
  const std::vector<std::string>& repos = project->Repos;
  Flex row("##overview", Axis::Horizontal, Align::Start);
  row.Flexed(1, [&] {
    Inset({0, 8, 0, 0}, [&] {
      // The title carries the repository count.
      layoutCard(th, util::Format("Repositories (%d)", repos.size()), [&] {
        const TextStyle s = th.Text(th.Body(), theme::ColorAccent);
        if (repos.empty()) {
          emptyText(th, "No repositories linked");
          return;
        }
        // A project can link many repositories; the card shows what fits.
        const float bottom = Region().Max.y;
        for (const std::string& r : repos) {
          if (Cursor().y > bottom) break;
          LineLabel(r, s);
          Gap(4);
        }
      });
    });
  });
  row.Flexed(1, [&] {
    Inset({0, 0, 0, 8}, [&] {
      layoutCard(th, "Summary", [&] {
        // Task counts are recomputed only when tasksVersion or tasks differ from what counted
        // recorded.
        if (!counted.same(tasksVersion, tasks)) {
          counts = countTasks(tasks);
          counted.set(tasksVersion, tasks);
        }
        const TaskCounts& c = counts;
        // Task figures come from the cached counts; members and releases are the list sizes.
        const std::pair<const char*, size_t> rows[] = {
            {"Open", static_cast<size_t>(c.Open)},
            {"In Progress", static_cast<size_t>(c.InProgress)},
            {"Done", static_cast<size_t>(c.Done)},
            {"Members", members.size()},
            {"Releases", releases.size()}};
        for (const auto& [label, n] : rows) {
          summaryRow(th, label, util::Format("%d", n));
          Gap(6);
        }
      });
    });
  });
  return row.End();
}

// ---- tasks and members -------------------------------------------------------------------

Rect ProjectDetail::layoutTasksList(Context& gtx, const Theme& th) {
  if (tasks.empty()) return emptyText(th, "No tasks in this project");
  // The row line is the tallest of a caption line, a body line and a pill.
  const float line = std::max({Sp(th.Caption()), Sp(th.Body()), PillHeight(th)});
  const float h = rowHeight(th, TaskRow, Dp(26) + line);
  return Box([&] {
    List(sharedList, static_cast<int>(tasks.size()), h, ImVec2(0, 0), [&](int i) {
      const api::Task& t = tasks[static_cast<size_t>(i)];
      const Rect r = Card(listRow, nullptr, [&] {
        CenterRow row(line);
        const std::string number = util::Format("#%d", t.Number);
        // The number keeps at most a quarter of the row width.
        const float numW =
            std::min(MeasureText(number, th.Text(th.Caption())).x + 1, AvailWidth() / 4);
        row.Item(Sp(th.Caption()), [&] {
          Width(numW, [&] { LineLabel(number, th.Text(th.Caption(), theme::ColorTextSubtle)); });
        });
        row.Gap(10);
        // Room for the two pills and the 8 dp and 4 dp gaps before them.
        const float badges = Dp(12) + PillWidth(th, t.Status) + PillWidth(th, t.Priority);
        row.Fill(Sp(th.Body()), badges,
                 [&] { LineLabel(t.Title, th.Text(th.Body(), theme::ColorText)); });
        row.Gap(8);
        row.Item(PillHeight(th), [&] { Pill(th, t.Status, taskStatusColor(t.Status)); });
        row.Gap(4);
        row.Item(PillHeight(th), [&] { Pill(th, t.Priority, taskPriorityColor(t.Priority)); });
        row.End();
      });
      // Recorded with the 6 dp gap between rows.
      heights.Measured(TaskRow, r.H() + Dp(6));
    });
  });
}

Rect ProjectDetail::layoutMembersList(Context& gtx, const Theme& th) {
  if (members.empty()) return emptyText(th, "No members");
  // At least 28 dp, so the 28 dp avatar fits.
  const float line = std::max({Dp(28), Sp(th.Body()), PillHeight(th)});
  const float h = rowHeight(th, MemberRow, Dp(26) + line);
  return Box([&] {
    List(sharedList, static_cast<int>(members.size()), h, ImVec2(0, 0), [&](int i) {
      const api::ProjectMember& m = members[static_cast<size_t>(i)];
      const Rect r = Card(listRow, nullptr, [&] {
        CenterRow row(line);
        row.Item(Dp(28), [&] { LayoutAvatar(th, m.UserID, 28); });
        row.Gap(10);
        const std::string role = memberRole(m);
        // The name fills what the role pill and the 8 dp gap leave.
        row.Fill(Sp(th.Body()), PillWidth(th, role) + Dp(8),
                 [&] { LineLabel(memberName(m), th.Text(th.Body(), theme::ColorText)); });
        row.Gap(8);
        row.Item(PillHeight(th), [&] { Pill(th, role, memberRoleColor(m)); });
        row.End();
      });
      heights.Measured(MemberRow, r.H() + Dp(6));
    });
  });
}

// ---- releases ----------------------------------------------------------------------------

Rect ProjectDetail::layoutReleasesList(Context& gtx, const Theme& th) {
  // One verify target and one notes target per release.
  rel.verifyBtns.Grow(releases.size());
  rel.notesBtns.Grow(releases.size());
  // Each click acts on the release drawn under it.
  const auto releaseID = [&](size_t i) { return releases[i].ID; };
  rel.verifyBtns.Take(releases.size(), releaseID,
                      [&](size_t, const std::string& id) { startVerify(id); });
  rel.notesBtns.Take(releases.size(), releaseID,
                     [&](size_t, const std::string& id) { startNotes(id); });
  // While rel.busy, create clicks are dropped; otherwise the trimmed tag and title must both be
  // non-empty, and the trimmed notes go along with them.
  while (rel.createBtn.Clicked()) {
    if (rel.busy) continue;
    std::string tag = util::Trim(rel.tagEd.Text), title = util::Trim(rel.titleEd.Text);
    if (tag.empty() || title.empty())
      rel.msg = "Tag and title are required";
    else
      startCreateRelease(std::move(tag), std::move(title), util::Trim(rel.notesEd.Text));
  }

  return Box([&] {
    Flex form("##release_form", Axis::Horizontal, Align::Center);
    form.Flexed(0.2f, [&] { layoutInlineEditor(th, rel.tagEd, "Tag (v1.0.0)"); });
    form.Space(6);
    form.Flexed(0.3f, [&] { layoutInlineEditor(th, rel.titleEd, "Release title"); });
    form.Space(6);
    form.Flexed(0.3f, [&] { layoutInlineEditor(th, rel.notesEd, "Notes"); });
    form.Space(8);
    form.Rigid([&] {
      Button(rel.createBtn, "+ Release",
             ButtonLook(theme::ColorSuccess, th.ContrastFg, 12, 4, Insets::VH(6, 12)));
    });
    form.End();
    Gap(16);
    TextStyle msg = th.Text(th.Caption(), theme::ColorWarning);
    msg.Wrap = true;
    msg.MaxLines = 3;
    ReservedLine(rel.msg, msg, 0, 8);
    // With no releases, rows are still begun for both button sets before the empty text.
    if (releases.empty()) {
      rel.verifyBtns.BeginRows();
      rel.notesBtns.BeginRows();
      emptyText(th, "No releases yet");
      return;
    }
    // Tops are recomputed when releaseVersion or heights.Version() changes; each row's height
    // comes from rowHeight for its kind, with an estimate built like the card.
    const auto& tops = releaseTops.Get(
        static_cast<int>(releases.size()), releaseVersion + heights.Version(), [&](int i) {
          const api::ReleaseInfo& r = releases[static_cast<size_t>(i)];
          const int kind = releaseKind(r);
          const float lines = static_cast<float>(lineCount(releaseNotes(r.Notes)));
          // The estimate adds up the card: a fixed 24 dp and the first line; 4 dp and a body line
          // for a title; 4 dp and one caption line per note line; then 6 dp, the tiny button's
          // text line, 6 dp, and the 8 dp gap the measured height includes.
          float est = Dp(24) + std::max(Sp(th.Base()), PillHeight(th));
          if (!r.Title.empty()) est += Dp(4) + Sp(th.Body());
          if (lines > 0) est += Dp(4) + lines * Sp(th.Caption());
          est += Dp(6) + Sp(theme::ButtonTiny.TextSp) + Dp(6) + Dp(8);
          return rowHeight(th, kind, est);
        });
    // Rows are begun just before OffsetList draws this frame's buttons.
    rel.verifyBtns.BeginRows();
    rel.notesBtns.BeginRows();
    OffsetList(sharedList, tops, ImVec2(0, 0), [&](int i) {
      const size_t k = static_cast<size_t>(i);
      const api::ReleaseInfo& r = releases[k];
      const Rect card = Card(releaseCard, nullptr, [&] {
        const float line1 = std::max(Sp(th.Base()), PillHeight(th));
        CenterRow row(line1);
        // Room kept right of the version: the status pill and 8 dp, plus the tag pill and another
        // 8 dp when there is a tag.
        float reserve = PillWidth(th, r.Status) + Dp(8);
        if (!r.Tag.empty()) reserve += Dp(8) + PillWidth(th, r.Tag);
        const TextStyle v = th.Text(th.Base(), theme::ColorSuccess);
        // The version is cut to what lies between the cursor and the row's right edge after the
        // reserve, never below zero.
        const float versionW = std::min(MeasureText(r.Version, v).x + 1,
                                        std::max(0.0f, row.Right() - Cursor().x - reserve));
        row.Item(Sp(th.Base()), [&] { Width(versionW, [&] { LineLabel(r.Version, v); }); });
        if (!r.Tag.empty()) {
          row.Gap(8);
          row.Item(PillHeight(th), [&] { Pill(th, r.Tag, theme::ColorTextSubtle); });
        }
        const float statusW = PillWidth(th, r.Status);
        // An empty filler takes everything except the status pill's width, so the status sits at
        // the right edge.
        row.Fill(0, statusW, [] {});
        row.Item(PillHeight(th), [&] { Pill(th, r.Status, releaseStatusColor(r.Status)); });
        row.End();
        if (!r.Title.empty()) {
          Gap(4);
          LineLabel(releaseTitle(r.Title), th.Text(th.Body(), theme::ColorText));
        }
        if (!r.Notes.empty()) {
          Gap(4);
          const TextStyle s = th.Text(th.Caption(), theme::ColorTextSubtle);
          // Each line of the notes, as releaseNotes gives them, gets its own caption label.
          for (const std::string& l : util::Split(releaseNotes(r.Notes), "\n")) LineLabel(l, s);
        }
        Gap(6);
        Flex buttons("##release_actions", Axis::Horizontal, Align::Center);
        buttons.Rigid([&] {
          Button(rel.verifyBtns.Draw(k, r.ID), "Verify QA",
                 ButtonLook(theme::ColorWarning, th.ContrastFg, theme::ButtonTiny));
        });
        buttons.Space(6);
        buttons.Rigid([&] {
          Button(rel.notesBtns.Draw(k, r.ID), "Gen Notes",
                 ButtonLook(theme::ColorPurple, th.ContrastFg, theme::ButtonTiny));
        });
        buttons.End();
      });
      // Recorded under the release's kind, with the 8 dp gap below the card.
      heights.Measured(releaseKind(r), card.H() + Dp(8));
    });
  });
}

}  // namespace zelmora::ui::page
