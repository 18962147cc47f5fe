#pragma once
// The CI/CD screen: metrics, runners and the pipelines of every repository;
// a pipeline's detail with its jobs, and a job's live log.
#include <optional>
#include <string>
#include <vector>

#include "ui/page/code/log_text.h"
#include "ui/page/code/pipeline_words.h"
#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/kind_heights.h"

namespace zelmora::ui::page {

struct Pipelines : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;
  int Count() const { return static_cast<int>(pipes.size()); }
  // Whether "Run Pipeline" was clicked; the click is consumed. The shell
  // answers it with its own dialog, which asks which repository and branch.
  bool RunClicked() { return triggerBtn.Clicked(); }
  // The list, a pipeline's detail or a job's log.
  unsigned long View() const override { return showLogs ? 2 : showDetail && detail ? 1 : 0; }
  // What the list view shows in place of pipelines or runners, as drawn.
  Notices DebugNotices() const override;
  // Sign-out: back to an empty list view; a live log stream is stopped and
  // every result still on its way is dropped.
  void SignOut() override;

  std::vector<api::Pipeline> pipes;
  std::vector<api::Runner> runners;
  DrawnClicks<std::string> clicks;  // by pipeline ID
  // The list view's error line: a pipeline that could not be opened.
  util::Error listErr;
  // Why the last load brought no pipelines or no runners; empty when it did.
  util::Error pipesErr, runnersErr;

  bool showDetail = false;
  std::optional<api::PipelineDetail> detail;  // absent whenever showDetail is clear
  util::Error detailErr;
  toolkit::Clickable backBtn;
  toolkit::Clickable cancelBtn;
  DrawnClicks<std::string> jobClicks;  // by job ID

  bool showLogs = false;
  std::string logJobName;
  LogText logContent;
  bool logLoading = false;
  toolkit::Clickable logBackBtn;
  toolkit::Clickable triggerBtn;

  // The views, each for the state above.
  Rect layoutMain(Context& gtx, const Theme& th);
  Rect layoutDetail(Context& gtx, const Theme& th);
  Rect layoutLogs(Context& gtx, const Theme& th);

  // Row heights, the gap below included (pixels): as laid out, else as
  // estimated.
  float pipelineCardHeight(const Theme& th);
  float jobRowHeight(const Theme& th);
  static float estimatePipelineCardHeight(const Theme& th);
  static float estimateJobRowHeight(const Theme& th);

 private:
  void handleEvents(Context& gtx);
  void startLoad();
  void startDetail(const api::Pipeline& p);
  void startCancel(const std::string& id);
  void startLogs(const std::string& pipelineID, const api::PipelineJob& job);
  // Stops the live log stream, if one runs, and voids what it still posts.
  void endLogStream();

  Notice pipesNotice() const;
  Notice runnersNotice() const;
  Rect layoutMetrics(Context& gtx, const Theme& th);
  Rect layoutRunners(Context& gtx, const Theme& th);
  static float runnerChipWidth(const Theme& th, const api::Runner& r);
  static void layoutRunnerChip(const Theme& th, const api::Runner& r, const Rect& box);
  Rect layoutPipelineCard(Context& gtx, const Theme& th, int i);
  Rect layoutDetailHeader(Context& gtx, const Theme& th, const api::PipelineDetail& d,
                          toolkit::Color statusColor, bool cancellable);
  Rect layoutJobCard(Context& gtx, const Theme& th, int i, const api::PipelineJob& job);

  // Opening another job's log, or leaving the log, voids the stream before.
  Turn logStream;
  std::shared_ptr<api::StreamStop> logStop;
  // Opening another pipeline, or going back to the list, voids the detail
  // read before.
  Turn detailReads;
  // The metric figures, counted again only when a list changes.
  PipeMetrics metrics;
  unsigned long listVersion = 0, metricsVersion = ~0ul;
  toolkit::KindHeights rowHeights;
  // The runner chips as last laid out.
  toolkit::ChipRowLaid runnerRow;
  LogRows logRows;
  // The log as the rows show it, selectable and copied as the log itself.
  toolkit::Editor logEd;
  bool logOverflow = false;  // the rows were wrapped leaving room for a scroll bar
};

}  // namespace zelmora::ui::page
