/*
 * Runs the project detail screen. Load forgets the previous project and starts one background
 * load; that load posts each list to the UI thread as soon as it is fetched and ends with the
 * documentation. Layout draws the back button, any error, the header card, the wrapping tab bar
 * and the active tab. Actions such as creating releases or webhooks run under the session and
 * report on their tab's message line. They install a refreshed list only if the load they started
 * under is still current, and tab clicks are dropped whenever the shown tab or project changes.
 */
#include "ui/page/projects/detail.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/projects/tab_parts.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

// ---- opening ------------------------------------------------------------------------

void ProjectDetail::Load(const std::string& projectID) {
  // forgetProject runs first, so the old project's pending steps are voided before the new ID is
  // set and its load begins.
  forgetProject();
  ProjectID = projectID;
  // loading stays true until the load's final step, or a missing client, clears it; until a
  // project arrives, Layout shows "Loading...".
  loading = true;
  debug::Logf("project_detail", "load", "id=%s", projectID);
  startLoad();
}

void ProjectDetail::Connect(std::shared_ptr<api::Client> c) {
  // docs gets its copy of c before Client takes c by move; in the other order docs would receive
  // an empty pointer.
  docs.Client = c;
  Client = std::move(c);
}

void ProjectDetail::SignOut() {
  // The typed texts are wiped before the record is made anew.
  for (Editor* e : {&wh.nameEd, &wh.urlEd, &wh.typeEd, &wh.eventsEd, &fb.messageEd, &rel.tagEd,
                    &rel.titleEd, &rel.notesEd})
    e->Forget();
  // The measured row heights and the table's width are the layout's, not the
  // user's: the next user's lists start from them as before.
  toolkit::KindHeights keptHeights = std::move(heights);
  // startOver rebuilds the screen's state, so these layout measurements are saved around it and
  // then put back.
  const float keptWidth = tableWidth;
  startOver(*this);
  // docs.Client is set again from Client after the reset.
  docs.Client = Client;
  heights = std::move(keptHeights);
  tableWidth = keptWidth;
}

void ProjectDetail::forgetProject() {
  // Whatever still runs for the project shown before lands nowhere.
  loads.Void();
  err.clear();
  activeTab = TabOverview;
  project.reset();
  // Nothing of that project may show or act under the next one.
  tasks.clear();
  // Tasks, QA gates and feedback bump their version counters here; releases and webhooks bump
  // theirs in their setters.
  ++tasksVersion;
  members.clear();
  // Emptying through setReleases and setWebhooks also bumps their versions, so the empty lists
  // count as a change.
  setReleases({});
  gitflow.reset();
  environments.clear();
  qaGates.clear();
  ++qaVersion;
  docs.Clear();
  setWebhooks({});
  feedbackEntries.clear();
  ++feedbackVersion;
  dropTabClicks();
}

void ProjectDetail::setReleases(std::vector<api::ReleaseInfo> r) {
  releases = std::move(r);
  ++releaseVersion;
}

void ProjectDetail::setWebhooks(std::vector<api::Webhook> w) {
  webhooks = std::move(w);
  ++webhookVersion;
}

void ProjectDetail::dropTabClicks() {
  rel.verifyBtns.Forget();
  rel.notesBtns.Forget();
  wh.deleteBtns.Forget();
  docs.docClicks.Forget();
  // Calling Clicked and ignoring its answer takes away any click still pending on the single form
  // buttons; the per-row click lists are forgotten instead.
  wh.createBtn.Clicked();
  fb.submitBtn.Clicked();
  rel.createBtn.Clicked();
}

// ---- layout -----------------------------------------------------------------------------

Rect ProjectDetail::Layout(Context& gtx, const Theme& th) {
  for (int i = 0; i < projectTabCount; ++i) {
    // Looping until Clicked is false takes every click the button reports, so across all tabs the
    // last one taken wins.
    while (tabBtns[static_cast<size_t>(i)].Clicked()) {
      activeTab = i;
      debug::Logf("project_detail", "tab", "%s", projectTabLabel(i));
    }
  }
  // NewFrame is called on the measured heights once per frame, before any tab content reaches them
  // through rowHeight.
  heights.NewFrame();
  return Inset(ContentInset, [&] {
    Button(backBtn, "< Back to Projects", BackButtonStyle(th));
    Gap(12);
    if (!err.empty()) {
      LayoutErrorText(th, err, th.Body());
      Gap(12);
    }
    // Before the project arrives, only the back button, any error and "Loading..." show; the
    // header and tabs follow once project is set.
    if (loading && !project) Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
    if (project) layoutHeader(gtx, th);
    Gap(12);
    if (project) layoutTabs(gtx, th);
    Gap(12);
    if (project) {
      layoutTabContent(gtx, th);
    } else if (shownTab >= 0) {
      dropTabClicks();
      shownTab = -1;
    }
  });
}

Rect ProjectDetail::layoutHeader(Context& gtx, const Theme& th) {
  const api::ProjectDetail& p = *project;
  const CardStyle card{theme::ColorSurface, theme::ColorBorder, 10, {18, 24, 18, 24}, true};
  return Card(card, nullptr, [&] {
    const std::string count1 = util::Format("%d Tasks", tasks.size());
    const std::string count2 =
        util::Format("%d Members \xC2\xB7 %d Repos", members.size(), p.Repos.size());
    const TextStyle s1 = th.Text(th.Body(), theme::ColorTextMuted);
    const TextStyle s2 = th.Text(th.Caption(), theme::ColorTextSubtle);
    // The counts column is as wide as the wider of its two lines plus one pixel, but never more
    // than half the available width. For example, lines of 80 and 120 give 121 in a width of 400,
    // and 100 in a width of 200.
    const float rightW = std::min(
        std::max(MeasureText(count1, s1).x, MeasureText(count2, s2).x) + 1, AvailWidth() / 2);
    Flex row("##header", Axis::Horizontal, Align::Center);
    row.Flexed(1, [&] {
      Flex name("##name", Axis::Horizontal, Align::Center);
      const bool pub = p.IsPublic;
      const char* vis = pub ? "public" : "private";
      // The pill is its caption text plus 16 dp of padding plus one pixel; the name is cut to what
      // is left after the pill and the 10 dp gap.
      const float pillW = MeasureText(vis, th.Text(th.Caption())).x + Dp(16) + 1;
      name.Rigid([&] {
        TextStyle s = th.Text(th.Title(), theme::ColorText, theme::Medium);
        s.Ellipsis = true;
        Width(std::max(0.0f, AvailWidth() - pillW - Dp(10)), [&] { Label(p.Name, s); });
      });
      name.Space(10);
      name.Rigid([&] { Pill(th, vis, pub ? theme::ColorSuccess : theme::ColorWarning); });
      name.End();
      if (!p.Description.empty()) {
        Gap(4);
        TextStyle s = th.Text(th.Body(), theme::ColorTextMuted);
        s.Wrap = true;
        s.MaxLines = 2;
        Label(p.Description, s);
      }
      Gap(4);
      TextStyle slug = th.Text(th.Caption(), theme::ColorTextSubtle);
      slug.Ellipsis = true;
      Label(util::Format("/%s \xC2\xB7 by %s", p.Slug, p.CreatedBy), slug);
    });
    row.Space(12);
    row.Rigid([&] {
      Width(rightW, [&] {
        TextStyle a = s1, b = s2;
        // Both count lines are aligned to the column's right edge and cut with an ellipsis when
        // too long.
        a.Alignment = b.Alignment = Align::End;
        a.Ellipsis = b.Ellipsis = true;
        Label(count1, a);
        Gap(2);
        Label(count2, b);
      });
    });
    row.End();
  });
}

Rect ProjectDetail::layoutTabs(Context&, const Theme& th) {
  // The buttons wrap onto a second row when the window is too narrow for ten.
  const ImVec2 start = Cursor();
  const float right = Region().Max.x;
  float x = start.x, y = start.y, rowH = 0, maxX = start.x;
  for (int i = 0; i < projectTabCount; ++i) {
    const bool active = i == activeTab;
    const ButtonStyle s =
        ButtonLook(active ? theme::ColorAccent : theme::ColorSurfaceAlt,
                   active ? theme::ColorText : theme::ColorTextMuted, 12, 6, Insets::VH(6, 14));
    const char* label = projectTabLabel(i);
    // A button is its label plus 28 dp (the 14 dp horizontal inset on each side). Its height
    // estimate is 12 sp of text plus 6 dp above and below.
    const float w = MeasureText(label, s.Text).x + Dp(28);
    const float h = Sp(12) + Dp(12);
    // A button wraps only when it is not first on its row and would cross the right edge, so one
    // wider than the region sits alone. For example, with right at 500, x at 450 and w at 80, it
    // moves down a row, 4 dp below the row's tallest button.
    if (x > start.x && x + w > right) {
      x = start.x;
      y += rowH + Dp(4);
      rowH = 0;
    }
    SetCursor(ImVec2(x, y));
    const Rect r = Button(tabBtns[static_cast<size_t>(i)], label, s);
    x = r.Max.x + Dp(4);
    maxX = std::max(maxX, r.Max.x);
    // The row's height is the larger of the estimate and the button as drawn.
    rowH = std::max(rowH, std::max(h, r.H()));
  }
  // The cursor returns to the start and a single Space covering the whole bar is reserved, so the
  // placed buttons count as one block in the layout.
  SetCursor(start);
  return Space(ImVec2(maxX - start.x, y + rowH - start.y));
}

Rect ProjectDetail::layoutTabContent(Context& gtx, const Theme& th) {
  // The clicks of a tab that was left must not fire when it is shown again.
  if (shownTab != activeTab) {
    dropTabClicks();
    shownTab = activeTab;
  }
  switch (activeTab) {
    case TabTasks:
      return layoutTasksList(gtx, th);
    case TabMembers:
      return layoutMembersList(gtx, th);
    case TabReleases:
      return layoutReleasesList(gtx, th);
    case TabGitFlow:
      return layoutGitFlowTab(gtx, th);
    case TabEnvironments:
      return layoutEnvironmentsTab(gtx, th);
    case TabQA:
      return layoutQATab(gtx, th);
    case TabDocs:
      // The docs tab is given the first repository, or an empty ID when the project has none.
      return docs.Layout(gtx, th, ProjectID, project->Repos.empty() ? "" : project->Repos[0]);
    case TabWebhooks:
      return layoutWebhooksTab(gtx, th);
    case TabFeedback:
      return layoutFeedbackTab(gtx, th);
    // TabOverview and any other index both fall through to the overview.
    default:
      return layoutOverview(gtx, th);
  }
}

float ProjectDetail::rowHeight(const Theme&, int kind, float estimatePx) {
  return heights.Height(kind, estimatePx);
}

// ---- the load ---------------------------------------------------------------------------

namespace {

// How a load ends: the project's fetch failed with err, or the documentation
// was read last, after every list had shown.
struct loadEnd {
  // Empty unless GetProject failed, in which case name and docs stay empty.
  util::Error err;
  std::string name;
  DocsLoad docs;
};

}  // namespace

void ProjectDetail::startLoad() {
  // Without a client the load ends at once with an error and loading cleared, so "Loading..."
  // stops showing.
  if (!Client) {
    err = "No connection";
    loading = false;
    return;
  }
  // Each result shows as soon as its call returns, if the load still counts.
  const Steps<ProjectDetail> post(*this, loads.Take());
  // post.Of() gives GoFor the ticket that post was made with, so the final step counts under the
  // same load as the posted lists.
  GoFor(
      post.Of(),
      [c = Client, id = ProjectID, post]() -> loadEnd {
        auto p = c->GetProject(id);
        // If the project fetch fails, nothing is posted and no list is fetched; only the error is
        // returned.
        if (!p.Ok()) return {p.Err, {}, {}};
        // A copy is kept because the value is moved into the first post, while its Name and Repos
        // are still needed at the end.
        const api::ProjectDetail proj = p.Value;
        post([v = std::move(p.Value)](ProjectDetail& s) mutable { s.project = std::move(v); });
        // A list call's error is not checked here; whatever Value it holds is posted as it is.
        post([v = c->ListTasks(id).Value](ProjectDetail& s) mutable {
          s.tasks = std::move(v);
          ++s.tasksVersion;
        });
        post(
            [v = c->ListMembers(id).Value](ProjectDetail& s) mutable { s.members = std::move(v); });
        post([v = c->ListReleases(id).Value](ProjectDetail& s) mutable {
          s.setReleases(std::move(v));
        });
        // Git flow is the only part whose failure is handled separately: a failed fetch posts
        // nullopt.
        auto flow = c->GetGitFlowConfig(id);
        post([v = flow.Ok() ? std::optional(std::move(flow.Value)) : std::nullopt](
                 ProjectDetail& s) mutable { s.gitflow = std::move(v); });
        post([v = c->ListEnvironments(id).Value](ProjectDetail& s) mutable {
          s.environments = std::move(v);
        });
        post([v = c->ListQAGates(id).Value](ProjectDetail& s) mutable {
          s.qaGates = std::move(v);
          ++s.qaVersion;
        });
        post([v = c->ListWebhooks(id).Value](ProjectDetail& s) mutable {
          s.setWebhooks(std::move(v));
        });
        post([v = c->ListFeedback(id, "", 100).Value](ProjectDetail& s) mutable {
          s.feedbackEntries = std::move(v);
          ++s.feedbackVersion;
        });
        // The old documents are cleared by a posted step before the documentation is read, so the
        // tab stays empty while LoadProjectDocs runs.
        post([](ProjectDetail& s) { s.docs.Clear(); });
        return {{}, proj.Name, LoadProjectDocs(*c, proj.Repos)};
      },
      [this](loadEnd end) {
        // The error shows above the tabs; with no project set, nothing else of the project is
        // drawn.
        if (!end.err.empty()) {
          err = std::move(end.err);
          loading = false;
          return;
        }
        docs.Apply(std::move(end.docs));
        loading = false;
        debug::Logf("project_detail", "loaded", "name=%s tasks=%d members=%d releases=%d docs=%d",
                    end.name, tasks.size(), members.size(), releases.size(), docs.Count());
      });
}

// ---- actions ------------------------------------------------------------------------------
// An action's answer is reported on its tab's message line whenever it comes
// within the session; the list it fetched after lands only under the load it
// was started in.

void ProjectDetail::startCreateRelease(std::string tag, std::string title, std::string notes) {
  if (!Client) return;
  rel.busy = true;
  // Each create takes a ticket, and only the newest create's answer clears busy. An older answer
  // arriving late therefore leaves a newer create still marked busy.
  const Ticket mine = rel.creates.Next();
  GoFor(
      session.Take(),
      [c = Client, id = ProjectID, tag, title, notes] {
        auto r = c->CreateRelease(id, tag, title, notes, tag, "main");
        // A failed create returns its error; otherwise it returns the refreshed release list,
        // whose own error is ignored.
        if (!r.Ok()) return util::Result<std::vector<api::ReleaseInfo>>::Failure(r.Err);
        return util::Result<std::vector<api::ReleaseInfo>>::Success(c->ListReleases(id).Value);
      },
      [this, shown = loads.Take(), mine, tag](util::Result<std::vector<api::ReleaseInfo>> r) {
        if (mine.Current()) rel.busy = false;
        // On failure the form's texts stay for another try; on success they are cleared.
        if (!r.Ok()) {
          rel.msg = r.Err;
          return;
        }
        rel.msg = "Release " + tag + " created";
        rel.tagEd.Text.clear();
        rel.titleEd.Text.clear();
        rel.notesEd.Text.clear();
        // The form under the pointer is a new one now.
        ChangedUnderPointer();
        if (shown.Current()) setReleases(std::move(r.Value));
      });
}

void ProjectDetail::startVerify(std::string releaseID) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, releaseID] {
        auto r = c->VerifyRelease(releaseID);
        // Both outcomes are turned into the message text here, so the answer step only has to set
        // it.
        return r.Ok() ? util::Format("QA pipeline started: %s (status: %s)", r.Value.PipelineID,
                                     r.Value.Status)
                      : "Verify error: " + r.Err;
      },
      [this](std::string msg) { rel.msg = std::move(msg); });
}

void ProjectDetail::startNotes(std::string releaseID) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, releaseID] {
        auto r = c->GenerateReleaseNotes(releaseID);
        return r.Ok() ? util::Format("Notes generated (%d chars)", r.Value.size())
                      : "Notes error: " + r.Err;
      },
      [this](std::string msg) { rel.msg = std::move(msg); });
}

void ProjectDetail::startCreateWebhook(WebhookForm f) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, id = ProjectID, f] {
        auto r = c->CreateWebhook(id, f.Name, f.URL, f.Type, f.Events);
        if (!r.Ok()) return util::Result<std::vector<api::Webhook>>::Failure(r.Err);
        return util::Result<std::vector<api::Webhook>>::Success(c->ListWebhooks(id).Value);
      },
      [this, shown = loads.Take(), name = f.Name](util::Result<std::vector<api::Webhook>> r) {
        if (!r.Ok()) {
          // Create errors get an "Error: " prefix, while delete and feedback errors show bare.
          wh.msg = "Error: " + r.Err;
          return;
        }
        wh.msg = "Webhook '" + name + "' created";
        for (Editor* e : {&wh.nameEd, &wh.urlEd, &wh.typeEd, &wh.eventsEd}) e->Text.clear();
        if (shown.Current()) setWebhooks(std::move(r.Value));
      });
}

void ProjectDetail::startDeleteWebhook(std::string webhookID) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, id = ProjectID, webhookID] {
        const util::Error e = c->DeleteWebhook(webhookID);
        if (!e.empty()) return util::Result<std::vector<api::Webhook>>::Failure(e);
        return util::Result<std::vector<api::Webhook>>::Success(c->ListWebhooks(id).Value);
      },
      [this, shown = loads.Take()](util::Result<std::vector<api::Webhook>> r) {
        if (!r.Ok()) {
          wh.msg = r.Err;
          return;
        }
        // Unlike a create, a successful delete leaves the message line alone, and outside its load
        // it changes nothing.
        if (!shown.Current()) return;
        setWebhooks(std::move(r.Value));
        // deleteBtns is grown to the new webhook count right after the list is replaced.
        wh.deleteBtns.Grow(webhooks.size());
      });
}

void ProjectDetail::startFeedback(std::string text) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, id = ProjectID, text] {
        auto r = c->SubmitFeedback(id, text, "ui", "general");
        if (!r.Ok()) return util::Result<std::vector<api::FeedbackEntry>>::Failure(r.Err);
        return util::Result<std::vector<api::FeedbackEntry>>::Success(
            c->ListFeedback(id, "", 50).Value);
      },
      [this, shown = loads.Take()](util::Result<std::vector<api::FeedbackEntry>> r) {
        if (!r.Ok()) {
          fb.msg = r.Err;
          return;
        }
        fb.msg = "Feedback submitted";
        // The typed text is cleared on success even when the list is not installed.
        fb.messageEd.Text.clear();
        if (!shown.Current()) return;
        feedbackEntries = std::move(r.Value);
        ++feedbackVersion;
      });
}

// ---- queries -------------------------------------------------------------------------------

std::pair<std::string, std::string> ProjectDetail::DebugInfo() const {
  return {projectTabName(activeTab), ProjectID};
}

void ProjectDetail::SetTab(int tab) {
  // An out-of-range tab is ignored and the current one stays.
  if (tab >= 0 && tab < projectTabCount) activeTab = tab;
}

void ProjectDetail::PublishState(DebugState& m) const {
  const auto [tab, id] = DebugInfo();
  m["tab"] = tab;
  m["project_id"] = id;
}

void ProjectDetail::PublishDetail(DebugState& m, DebugNodes&) const {
  // Only the releases tab publishes its message line.
  if (activeTab == TabReleases) m["message"] = rel.msg;
}

void ProjectDetail::PublishTree(DebugNodes& nodes) const {
  const auto [tab, id] = DebugInfo();
  nodes.push_back(DebugNode("tabs", "project_tabs", {{"active", tab}, {"project_id", id}}));
}

}  // namespace zelmora::ui::page
