/*
 * Drives the CI/CD screen as three views: the list, one pipeline's detail, and one job's live log.
 * Each frame, Layout starts any pending list load, consumes clicks that move between views, and
 * then draws the view its flags select, with logs taking precedence over detail. Network work runs
 * off the UI thread through GoFor and Go. Replies are applied in callbacks tied to turns (session,
 * detailReads, logStream), so voiding a turn drops what it still delivers. A successful cancel
 * marks the open detail locally and sets needLoad, so the next frame reloads the list.
 */
#include "ui/page/code/pipelines.h"

#include "ui/debug/store.h"
#include "ui/toolkit/background.h"

namespace zelmora::ui::page {

using namespace toolkit;

// clicks is sized to the current list before handleEvents asks it for a click, and events are
// handled before drawing, so a click shows its new view in the same frame.
Rect Pipelines::Layout(Context& gtx, const Theme& th) {
  startLoad();
  clicks.Grow(pipes.size());
  handleEvents(gtx);
  rowHeights.NewFrame();
  return Inset(ContentInset, [&] {
    // Detail is drawn only once its record has arrived; until then the list stays on screen.
    if (showLogs)
      layoutLogs(gtx, th);
    else if (showDetail && detail)
      layoutDetail(gtx, th);
    else
      layoutMain(gtx, th);
  });
}

// ---- input ----------------------------------------------------------------------

void Pipelines::handleEvents(Context&) {
  // TakeFirst gives the index of the clicked card, or a negative value when there is none; clicks
  // are keyed by pipeline ID.
  const int card = clicks.TakeFirst(pipes.size(), [&](size_t i) { return pipes[i].ID; });
  // While a pipeline loads its card stays on screen but does not react.
  if (card >= 0 && !showDetail && !showLogs) {
    showDetail = true;
    detailErr.clear();
    listErr.clear();
    startDetail(pipes[static_cast<size_t>(card)]);
  }
  if (backBtn.Clicked()) {
    showDetail = false;
    // Voiding detailReads drops a GetPipeline reply still in flight, so a late detail cannot
    // reopen the view after the user went back.
    detail.reset();
    detailReads.Void();
  }
  if (logBackBtn.Clicked()) {
    showLogs = false;
    logContent.Clear();
    logLoading = false;
    endLogStream();
  }
  if (cancelBtn.Clicked() && detail) startCancel(detail->ID);
  // With no detail the count is 0, so the ID lambda is never asked to index into an absent record.
  const int job = jobClicks.TakeFirst(detail ? detail->Jobs.size() : 0,
                                      [&](size_t i) { return detail->Jobs[i].ID; });
  if (job >= 0 && showDetail && detail) {
    const api::PipelineJob& j = detail->Jobs[static_cast<size_t>(job)];
    showLogs = true;
    logJobName = j.Name;
    logContent.Set("Connecting...\n");
    logLoading = true;
    // The previous stream is ended before startLogs replaces logStop, so late chunks from another
    // job cannot append to this log.
    endLogStream();
    startLogs(detail->ID, j);
    debug::Logf("pipelines", "view_logs", "job=%s", j.Name);
  }
}

// ---- background -----------------------------------------------------------------

void Pipelines::startLoad() {
  // Only one load runs at a time. needLoad is cleared before the work starts, so a request made
  // during the load sets it again and triggers another round after this one.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(),
      [c = Client] {
        // A failed list shows as an empty one, with its error in its place.
        auto p = c->ListPipelines("", 50);
        // Both lists come from one background call and are applied together, so listVersion moves
        // once per load.
        auto r = c->ListRunners();
        return std::make_pair(std::move(p), std::move(r));
      },
      [this](auto lists) {
        auto& [p, r] = lists;
        pipes = std::move(p.Value);
        runners = std::move(r.Value);
        pipesErr = p.Err;
        runnersErr = r.Err;
        // A new listVersion tells the metric cache, which compares it with metricsVersion, to
        // count again.
        ++listVersion;
        loading = false;
        debug::Logf("pipelines", "loaded", "pipes=%d runners=%d", pipes.size(), runners.size());
      });
}

void Pipelines::startDetail(const api::Pipeline& p) {
  if (!Client) {
    showDetail = false;
    return;
  }
  GoFor(
      detailReads.Next(), [c = Client, id = p.ID] { return c->GetPipeline(id); },
      [this](auto r) {
        if (!r.Ok()) {
          // Back to a list that works, with the reason on it.
          showDetail = false;
          listErr = r.Err;
          return;
        }
        debug::Logf("pipelines", "detail", "id=%s jobs=%d", r.Value.ID, r.Value.Jobs.size());
        detail = std::move(r.Value);
      });
}

void Pipelines::startCancel(const std::string& id) {
  if (!Client) return;
  // This runs under the session turn, not detailReads, so the outcome still lands after going
  // back. The captured id is compared before the status is changed.
  GoFor(
      session.Take(), [c = Client, id] { return c->CancelPipeline(id); },
      [this, id](util::Error err) {
        if (!err.empty()) {
          detailErr = std::move(err);
          return;
        }
        // Only the pipeline it was meant for, should another be open by now.
        if (detail && detail->ID == id) detail->Status = "cancelled";
        // The list is fetched again on the next frame's startLoad so it shows the server's status.
        needLoad = true;
      });
}

void Pipelines::startLogs(const std::string& pipelineID, const api::PipelineJob& job) {
  if (!Client) {
    logContent.Append("\n[Error: " + std::string(api::NoConnectionError) + "]\n");
    logLoading = false;
    return;
  }
  // Chunks and the closing line are posted one by one, in order; each lands
  // only while the log view it was opened for is still open.
  logStop = std::make_shared<api::StreamStop>();
  // The worker blocks inside StreamJobLogs. Every chunk and the closing line reach the page only
  // through post, which carries the logStream turn taken here.
  Go([c = Client, pipelineID, jobID = job.ID, stop = logStop,
      post = Steps<Pipelines>(*this, logStream.Take())]() -> Apply {
    const util::Error err = c->StreamJobLogs(
        pipelineID, jobID,
        [post](const std::string& chunk) {
          post([chunk](Pipelines& s) { s.logContent.Append(chunk); });
        },
        stop);
    post([err](Pipelines& s) {
      s.logContent.Append(err.empty() ? std::string("\n[Stream ended]\n")
                                      : "\n[Error: " + err + "]\n");
      s.logLoading = false;
    });
    return {};
  });
}

void Pipelines::endLogStream() {
  logStream.Void();
  // Stop signals the running StreamJobLogs through the shared StreamStop so it can return. The
  // turn is already void, so anything it posts afterwards is dropped.
  if (logStop) logStop->Stop();
  logStop.reset();
}

void Pipelines::SignOut() {
  endLogStream();
  // Every turn of the record is voided with it: a detail or log of the old
  // session does not pass for one opened in the new.
  startOver(*this);
}

void Pipelines::PublishState(DebugState& m) const {
  m["count"] = Figure(Count());
}

void Pipelines::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("list", "pipelines", {{"count", std::to_string(Count())}}));
}

void Pipelines::PublishDetail(DebugState& m, DebugNodes& nodes) const {
  if (showLogs) {
    m["log_bytes"] = Figure(logContent.Size());
    m["log_streaming"] = logLoading;
  }
  // Runner chip geometry is published only for the list view, taken from the row as last laid out.
  if (View() != 0) return;
  const auto box = [](debug::TreeNode& n, const Rect& r) {
    const auto px = [](float v) { return std::to_string(static_cast<int>(v)); };
    n.Props["x"] = px(r.Min.x);
    n.Props["y"] = px(r.Min.y);
    n.Props["w"] = px(r.W());
    n.Props["h"] = px(r.H());
  };
  debug::TreeNode row = DebugNode("chip_row", "runners",
                                  {{"shown", std::to_string(runnerRow.Chips.size())},
                                   {"hidden", std::to_string(runnerRow.Hidden)},
                                   {"more", runnerRow.MoreLabel}});
  for (const Rect& r : runnerRow.Chips) {
    debug::TreeNode chip = DebugNode("chip", "");
    box(chip, r);
    row.Children.push_back(std::move(chip));
  }
  if (runnerRow.Hidden > 0) {
    debug::TreeNode more = DebugNode("more", runnerRow.MoreLabel);
    box(more, runnerRow.More);
    row.Children.push_back(std::move(more));
  }
  nodes.push_back(std::move(row));
}

}  // namespace zelmora::ui::page
