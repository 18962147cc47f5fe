/*
 * Draws the home dashboard: a scrolling column of metric cards, cards for recent pipelines, tasks,
 * repositories and runners, and a version line, with figures fetched from the API client by a task
 * started with Go. Layout starts a load when one was requested and none is running; loadData calls
 * the client in sequence and posts each result back as a step that updates the Dashboard, so
 * partial figures appear as they arrive. A shared failures record collects each list's error, and
 * both the error line at the top and each card's notice read it. SignOut rebuilds the screen but
 * keeps Version.
 */
#include "ui/page/home/dashboard.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/common/widgets.h"
#include "ui/page/home/dashboard_words.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/background.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;
namespace fmt = dashboard_format;

namespace {

// At most six recent pipelines and five repositories are drawn; loadData also uses recentShown to
// cap the pipelines it sends back.
constexpr size_t recentShown = 6;
constexpr size_t reposShown = 5;
// A card whose list failed says so; the error line above names the reason.
constexpr const char* notLoaded = "Not loaded";

// Pill height as the rows reserve it before drawing: one caption line plus 4 dp of padding.
float pillHeight(const Theme& th) {
  return PixelSize(th.Text(th.Caption())) + Dp(4);
}

// Pill width as the rows reserve it: the unwrapped caption width plus 16 dp of side padding.
float pillWidth(const Theme& th, std::string_view text) {
  return MeasureText(text, th.Text(th.Caption())).x + Dp(16);
}

// Makes the content as wide as the region, whatever it draws.
void fullWidth() {
  // A zero-height space the full available width pushes the enclosing box, and so the background
  // drawn behind it, out to the region's edge.
  Space(ImVec2(AvailWidth(), 0));
}

}  // namespace

// ---- layout ---------------------------------------------------------------------

void Dashboard::Leave() {
  // Shown again, it loads again: what the rest of this load brings is not
  // wanted.
  loads.Void();
}

void Dashboard::SignOut() {
  // Version is not fetched by loadData, so it is carried across startOver, which rebuilds the rest
  // of the screen fresh.
  const std::string version = Version;
  startOver(*this);
  Version = version;
}

Rect Dashboard::Layout(Context& gtx, const Theme& th) {
  // A load starts only when one was requested, none is running, a client exists and Hold is off;
  // clearing needLoad here keeps the next frame from starting a second load.
  if (needLoad && !loading && Client && !Hold) {
    loading = true;
    needLoad = false;
    loadData();
  }
  return Inset(ContentInset, [&] {
    Scroll("##dashboard", ImVec2(0, 0), [&] {
      // FailureLine gives an empty string when there is nothing to report, and then neither the
      // line nor its gap is drawn.
      if (const std::string line = fmt::FailureLine(failures); !line.empty()) {
        LayoutErrorText(th, line, th.Body());
        Gap(12);
      }
      layoutMetrics(th);
      Gap(18);
      layoutPipesAndTasks(gtx, th);
      Gap(18);
      layoutReposAndRunners(gtx, th);
      Gap(18);
      Gap(12);
      layoutVersionInfo(th);
      Gap(32);
    });
  });
}

void Dashboard::layoutMetrics(const Theme& th) {
  using util::Format;
  // Four equal flexed columns 12 dp apart; each card shows a headline figure and a detail line
  // beneath it.
  Flex row("##metrics", Axis::Horizontal, Align::Start, 12);
  row.Flexed(1, [&] {
    metricCard(th, "Repositories", Format("%d", repoCount), Format("%d total", repoCount),
               ColorAccent);
  });
  row.Flexed(1, [&] {
    metricCard(th, "Pipelines", Format("%d", pipelineCount),
               Format("%d ok / %d fail", successPipes, failedPipes), ColorSuccess);
  });
  row.Flexed(1, [&] {
    metricCard(th, "Open Tasks", Format("%d", openTasks), Format("%d completed", doneTasks),
               ColorWarning);
  });
  row.Flexed(1, [&] {
    // The runner card's headline is the number online, not the total.
    metricCard(th, "Runners", Format("%d", runnerOnline),
               Format("%d / %d total", runnerOnline, runnerCount), ColorPurple);
  });
  row.End();
}

void Dashboard::layoutPipesAndTasks(Context& gtx, const Theme& th) {
  Flex row("##pipes_tasks", Axis::Horizontal, Align::Start, 12);
  row.Flexed(1, [&] {
    layoutCard(th, "Recent Pipelines", [&] {
      // A notice replaces the rows: the error when a list failed, or the empty text when it loaded
      // empty.
      if (const Notice n = pipesNotice()) {
        emptyHint(th, n);
        return;
      }
      // Only the first recentShown pipelines are drawn, however many have arrived.
      const size_t n = std::min(recentPipes.size(), recentShown);
      for (size_t i = 0; i < n; ++i) layoutPipelineRow(gtx, th, recentPipes[i]);
    });
  });
  row.Flexed(1, [&] {
    layoutCard(th, "Tasks", [&] {
      if (const Notice n = tasksNotice()) {
        emptyHint(th, n);
        return;
      }
      // The task card has no rows, only the open and done counts.
      Label(util::Format("Backlog: %d  |  Done: %d", openTasks, doneTasks),
            th.Text(th.Body(), ColorTextMuted));
    });
  });
  row.End();
}

void Dashboard::layoutReposAndRunners(Context& gtx, const Theme& th) {
  Flex row("##repos_runners", Axis::Horizontal, Align::Start, 12);
  row.Flexed(1, [&] {
    layoutCard(th, "Repositories", [&] {
      if (const Notice n = reposNotice()) {
        emptyHint(th, n);
        return;
      }
      const size_t n = std::min(repos.size(), reposShown);
      for (size_t i = 0; i < n; ++i) layoutRepoRow(gtx, th, repos[i]);
    });
  });
  row.Flexed(1, [&] {
    layoutCard(th, "Runners", [&] {
      if (const Notice n = runnersNotice()) {
        emptyHint(th, n);
        return;
      }
      // Every runner is listed, so only the rows in view are laid out.
      const float rowH = std::max(PixelSize(th.Text(th.Body())), pillHeight(th));
      InlineList(static_cast<int>(runners.size()), rowH + Dp(6), [&](int i) {
        const api::Runner& r = runners[static_cast<size_t>(i)];
        layoutRunnerRow(gtx, th, r.ID, r.Name, r.Status);
      });
    });
  });
  row.End();
}

Notice Dashboard::pipesNotice() const {
  // Without the repositories their pipelines are unknown as well.
  const bool failed =
      failures.Failed(fmt::LoadFailures::Repos) || failures.Failed(fmt::LoadFailures::Pipelines);
  // An empty error string tells ListNotice there is no error, so the empty text shows when no
  // pipelines came and neither list failed.
  return ListNotice("recent_pipelines", !recentPipes.empty(), failed ? notLoaded : "",
                    "No pipelines yet");
}

// Counts of none from lists that failed would read as an answer.
Notice Dashboard::tasksNotice() const {
  const bool failed =
      failures.Failed(fmt::LoadFailures::Projects) || failures.Failed(fmt::LoadFailures::Tasks);
  // Not loaded shows only when nothing was counted; e.g. one project's tasks failing while another
  // gave 3 open keeps the counts on show.
  if (!failed || openTasks + doneTasks > 0) return {};
  return {Notice::Error, notLoaded, "tasks"};
}

Notice Dashboard::reposNotice() const {
  return ListNotice("repositories", !repos.empty(),
                    failures.Failed(fmt::LoadFailures::Repos) ? notLoaded : "",
                    "No repositories yet");
}

Notice Dashboard::runnersNotice() const {
  return ListNotice("runners", !runners.empty(),
                    failures.Failed(fmt::LoadFailures::Runners) ? notLoaded : "",
                    "No runners connected");
}

Notices Dashboard::DebugNotices() const {
  // Gathers for the debug store the same notices the screen draws: the load line first, then each
  // card's notice in screen order, skipping those that test false.
  Notices out;
  if (std::string line = fmt::FailureLine(failures); !line.empty())
    out.push_back({Notice::Error, std::move(line), "load"});
  for (Notice n : {pipesNotice(), tasksNotice(), reposNotice(), runnersNotice()})
    if (n) out.push_back(std::move(n));
  return out;
}

void Dashboard::layoutVersionInfo(const Theme& th) {
  // VersionLine compares serverVersion with Version; a mismatch turns the line warning-coloured.
  const fmt::VersionInfo v = fmt::VersionLine(serverVersion, Version);
  Label(v.Text, OneLine(th.Text(th.Caption(), v.Mismatch ? ColorWarning : ColorTextSubtle)));
}

template <class F>
void Dashboard::layoutCard(const Theme& th, std::string_view title, F&& body) {
  // Behind lays the content out first, then paints the rounded surface and 1 dp border under the
  // rectangle it took.
  Behind(
      [&] {
        Inset({12, 16, 12, 16}, [&] {
          // Every card fills its flexed column, so cards side by side match in width whatever
          // their content.
          fullWidth();
          Label(title, th.Text(th.TextSize, ColorText, 600));
          Gap(10);
          body();
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(8), ColorSurface);
        StrokeRoundRect(r, Dp(8), 1, ColorBorder);
      });
}

// ---- rows -------------------------------------------------------------------------
// A glyph, a middle part taking what is left, and a pill at the right end,
// centred on each other.

void Dashboard::layoutPipelineRow(Context& gtx, const Theme& th, const api::Pipeline& p) {
  const fmt::StatusLook look = fmt::PipelineLook(p.Status);
  const TextStyle glyph = th.Text(th.Body(), look.Colour);
  TextStyle first = th.Text(th.Body(), ColorText);
  first.Ellipsis = true;
  TextStyle second = th.Text(th.Caption(), ColorTextSubtle);
  second.Ellipsis = true;
  // The middle stacks two lines, so its height is their sum, and the row is as tall as the tallest
  // of glyph, middle and pill.
  const float middle = PixelSize(first) + PixelSize(second);
  CenterRow row(std::max({PixelSize(glyph), middle, pillHeight(th)}));
  row.Item(PixelSize(glyph), [&] { Label(look.Glyph, glyph); });
  row.Gap(8);
  // Fill takes the width left after reserving the pill's width at the right, so a long title is
  // cut with an ellipsis instead of pushing the pill out.
  row.Fill(middle, pillWidth(th, p.Status), [&] {
    Label(fmt::PipelineTitle(p), first);
    Label(fmt::PipelineSubLine(p), second);
  });
  row.Item(pillHeight(th), [&] { statusBadge(gtx, th, p.Status, look.Colour); });
  row.End();
  Gap(6);
}

void Dashboard::layoutRepoRow(Context& gtx, const Theme& th, const api::Repo& r) {
  const TextStyle glyph = th.Text(th.Body(), ColorAccent);
  TextStyle first = th.Text(th.Body(), ColorText);
  first.Ellipsis = true;
  TextStyle second = th.Text(th.Caption(), ColorTextSubtle);
  second.Ellipsis = true;
  const char* word = r.IsPrivate ? "private" : "public";
  const Color wordColour = r.IsPrivate ? ColorWarning : ColorSuccess;
  const float middle = PixelSize(first) + PixelSize(second);
  CenterRow row(std::max({PixelSize(glyph), middle, pillHeight(th)}));
  row.Item(PixelSize(glyph), [&] { Label("\xE2\xAC\xA1", glyph); });  // ⬡
  row.Gap(8);
  row.Fill(middle, pillWidth(th, word), [&] {
    Label(r.Name, first);
    Label(fmt::RepoSubLine(r), second);
  });
  row.Item(pillHeight(th), [&] { statusBadge(gtx, th, word, wordColour); });
  row.End();
  Gap(6);
}

void Dashboard::layoutRunnerRow(Context& gtx, const Theme& th, const std::string&,
                                const std::string& name, const std::string& status) {
  const Color c = fmt::RunnerColor(status);
  const TextStyle glyph = th.Text(th.Body(), c);
  TextStyle text = th.Text(th.Body(), ColorText);
  text.Ellipsis = true;
  // With a single text line, the row is as tall as the text or the pill, whichever is taller.
  CenterRow row(std::max(PixelSize(text), pillHeight(th)));
  row.Item(PixelSize(glyph), [&] { Label("\xE2\x97\x8F", glyph); });  // ●
  row.Gap(8);
  row.Fill(PixelSize(text), pillWidth(th, status), [&] { Label(name, text); });
  row.Item(pillHeight(th), [&] { statusBadge(gtx, th, status, c); });
  row.End();
}

// ---- shared pieces ------------------------------------------------------------------

Rect Dashboard::metricCard(const Theme& th, std::string_view title, std::string_view value,
                           std::string_view sub, Color c) {
  return Behind(
      [&] {
        Inset({14, 18, 14, 18}, [&] {
          fullWidth();
          Label(title, th.Text(th.Caption(), ColorTextMuted));
          Gap(2);
          // The value is drawn at 34/16 of the base text size, e.g. 34 when TextSize is 16.
          Label(value, OneLine(th.Text(th.TextSize * 34 / 16, c)));
          Gap(2);
          Label(sub, OneLine(th.Text(th.Caption(), ColorTextSubtle)));
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(8), ColorSurface);
        // A 3 dp strip in the card's colour along the left edge, painted over the fill and under
        // the border.
        FillRect(Rect{r.Min, ImVec2(r.Min.x + Dp(3), r.Max.y)}, c);
        StrokeRoundRect(r, Dp(8), 1, ColorBorder);
      });
}

Rect Dashboard::statusBadge(Context& gtx, const Theme& th, std::string_view text, Color c) {
  // Natural is false so the pill fits into the width the row reserved and wraps there if it must;
  // alpha 25 tints it more lightly than the default 30.
  return Pill(th, text, c, {.Natural = false, .Alpha = 25});
}

Rect Dashboard::emptyHint(const Theme& th, std::string_view text) {
  // Plain text becomes an Empty notice, drawn in the subtle caption style.
  return emptyHint(th, Notice{Notice::Empty, std::string(text)});
}

Rect Dashboard::emptyHint(const Theme& th, const Notice& n) {
  // The 8 dp above and below keep the hint clear of the card's title and bottom edge.
  return Box([&] {
    Gap(8);
    LayoutNotice(th, n, th.Text(th.Caption(), ColorTextSubtle));
    Gap(8);
  });
}

// ---- loading --------------------------------------------------------------------------

// One call after the other; a failed list counts as empty, and its error is
// kept for the error line. Each step's figures are handed back as soon as it
// is done, in order, so a frame drawn meanwhile shows the load as far as it
// has come. A superseded load stops before its next call: the load that
// superseded it, if any, starts from the beginning anyway.
void Dashboard::loadData() {
  using F = fmt::LoadFailures;
  // Each step lands only in the session that started the load.
  const Steps<Dashboard> post = stepsFor(*this);
  // The client is captured into the task; turn marks this load, and once it is Stale, as after
  // Leave voids the loads, the task stops at its next check.
  Go([c = Client, post, turn = loads.Take()]() -> Apply {
    int calls = 0;
    // Checked before each further call: a stale load still posts loading = false so the screen is
    // not left busy, then returns without more steps.
    const auto stopped = [&] {
      if (!turn.Stale()) return false;
      debug::Logf("dashboard", "stopped", "calls=%d", calls);
      post([](Dashboard& d) { d.loading = false; });
      return true;
    };

    auto status = c->GetSystemStatus();
    ++calls;
    // The status error slot is overwritten whether or not the call worked, so the previous load's
    // status error does not linger.
    post([status = std::move(status)](Dashboard& d) {
      if (status.Ok()) d.serverVersion = status.Value.Version;
      d.failures.Err[F::Status] = status.Err;
    });
    if (stopped()) return {};

    auto repoRes = c->ListRepos();
    ++calls;
    // The repository list is moved into the step, so the ID and name pairs are copied out first
    // for the pipeline calls that follow.
    auto repoList = std::move(repoRes.Value);
    const int repoN = static_cast<int>(repoList.size());
    std::vector<std::pair<std::string, std::string>> repoRefs;
    repoRefs.reserve(repoList.size());
    for (const auto& r : repoList) repoRefs.emplace_back(r.ID, r.Name);
    post([list = std::move(repoList), err = repoRes.Err](Dashboard& d) mutable {
      d.repos = std::move(list);
      d.repoCount = static_cast<int>(d.repos.size());
      d.failures.Err[F::Repos] = err;
    });
    if (stopped()) return {};

    auto runnerRes = c->ListRunners();
    ++calls;
    // Counted before the result is moved into the step, for the closing log line.
    const int runnerN = static_cast<int>(runnerRes.Value.size());
    post([r = std::move(runnerRes)](Dashboard& d) mutable {
      d.runners = std::move(r.Value);
      d.runnerCount = static_cast<int>(d.runners.size());
      d.runnerOnline = fmt::CountOnline(d.runners);
      d.failures.Err[F::Runners] = r.Err;
    });

    // The first pipelines in repository order, not the newest overall.
    post([](Dashboard& d) {
      // Reset in a step of its own before the per-repository steps add to it, so the totals build
      // up from zero instead of onto the last load's.
      d.recentPipes.clear();
      d.pipelineCount = d.successPipes = d.failedPipes = 0;
      d.failures.Err[F::Pipelines].clear();
    });
    int pipeN = 0;
    size_t kept = 0;
    for (const auto& [id, name] : repoRefs) {
      // Checked before each repository's call, so a stale load can stop partway through the list.
      if (stopped()) return {};
      auto pipes = c->ListPipelines(id, 10);
      ++calls;
      if (!pipes.Ok()) {
        // The error is noted and the next repository is tried; the figures cover only the
        // repositories that answered.
        post([err = pipes.Err](Dashboard& d) { d.failures.Note(F::Pipelines, err); });
        continue;
      }
      // Each pipeline is tagged with its repository's name before it is sent to the screen.
      for (auto& p : pipes.Value) p.RepoName = name;
      const fmt::PipeTally t = fmt::TallyPipelines(pipes.Value);
      pipeN += t.Listed;
      // Only the first six are ever shown: the rest need not travel.
      std::vector<api::Pipeline> add;
      // kept counts across repositories: e.g. 4 from the first and 10 from the second keep 4 then
      // 2, and later repositories add none while still adding to the tally.
      for (auto& p : pipes.Value)
        if (kept < recentShown) add.push_back(std::move(p)), ++kept;
      // The tally and the kept pipelines land in one step, so the figures and the recent list stay
      // in step with each other.
      post([t, add = std::move(add)](Dashboard& d) mutable {
        d.pipelineCount += t.Listed;
        d.successPipes += t.Success;
        d.failedPipes += t.Failed;
        for (auto& p : add) d.recentPipes.push_back(std::move(p));
      });
    }

    if (stopped()) return {};
    // The projects call only supplies the IDs to ask tasks for; its error is posted and the loop
    // below runs over whatever Value holds.
    const auto projectRes = c->ListProjects();
    ++calls;
    post([err = projectRes.Err](Dashboard& d) {
      // Task figures are reset in the same step that records the projects error, before any
      // per-project counts add to them.
      d.taskCount = d.openTasks = d.doneTasks = 0;
      d.failures.Err[F::Projects] = err;
      d.failures.Err[F::Tasks].clear();
    });
    int taskN = 0;
    for (const auto& p : projectRes.Value) {
      if (stopped()) return {};
      const auto tasks = c->ListTasks(p.ID);
      ++calls;
      if (!tasks.Ok()) {
        post([err = tasks.Err](Dashboard& d) { d.failures.Note(F::Tasks, err); });
        continue;
      }
      const fmt::TaskTally t = fmt::TallyTasks(tasks.Value);
      taskN += t.Listed;
      post([t](Dashboard& d) {
        d.taskCount += t.Listed;
        d.openTasks += t.Open;
        d.doneTasks += t.Done;
      });
    }

    // The log uses this task's own totals, not the screen's fields.
    debug::Logf("dashboard", "loaded", "repos=%d pipes=%d tasks=%d runners=%d", repoN, pipeN, taskN,
                runnerN);
    // The last step clears loading, so Busy turns false once every earlier step has landed.
    post([](Dashboard& d) { d.loading = false; });
    // Every change travels in the posted steps, so the task's own result is empty.
    return {};
  });
}

void Dashboard::PublishState(DebugState& m) const {
  const auto c = Counts();
  m["repos"] = Figure(c.Repos);
  m["pipelines"] = Figure(c.Pipelines);
  m["tasks"] = Figure(c.Tasks);
}

void Dashboard::PublishTree(DebugNodes& nodes) const {
  const auto c = Counts();
  const auto r = RunnerCounts();
  const auto str = [](auto v) { return std::to_string(v); };
  // The metrics section nests one node per metric card, with runners carrying online and total,
  // while the list sections are published as bare nodes without their rows.
  debug::TreeNode metrics = DebugNode("section", "metrics");
  metrics.Children = {
      DebugNode("metric", "repositories", {{"value", str(c.Repos)}}),
      DebugNode("metric", "pipelines", {{"value", str(c.Pipelines)}}),
      DebugNode("metric", "tasks", {{"value", str(c.Tasks)}}),
      DebugNode("metric", "runners", {{"online", str(r.Online)}, {"total", str(r.Total)}})};
  nodes.push_back(std::move(metrics));
  nodes.push_back(DebugNode("section", "recent_pipelines"));
  nodes.push_back(DebugNode("section", "repositories"));
  nodes.push_back(DebugNode("section", "runners"));
}

}  // namespace zelmora::ui::page
