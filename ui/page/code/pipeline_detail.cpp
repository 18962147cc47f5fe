// The detail view of one pipeline with its jobs, and the live log of a job.
#include <algorithm>

#include "ui/page/code/pipeline_words.h"
#include "ui/page/code/pipelines.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// The pipeline header card and the smaller job cards differ in surface, radius and padding.
const CardStyle headerCard{theme::ColorSurface, theme::ColorBorder, 8, {16, 20, 16, 20}};
const CardStyle jobCard{theme::ColorSurfaceAlt, theme::ColorBorder, 6, {12, 16, 12, 16}};
constexpr Color logBackground = Rgb(16, 18, 24);
constexpr float logTextSize = 11;

ButtonStyle secondary() {
  return ButtonLook(theme::ColorSurfaceAlt, White, theme::ButtonMedium);
}

// A little wider than the back buttons.
ButtonStyle cancelLook() {
  return ButtonLook(theme::ColorSurfaceAlt, theme::ColorDanger, 12, 6, Insets::VH(6, 14));
}

// Kind 1 keeps job-row measurements apart from the pipeline cards' kind 0 in the shared
// rowHeights.
enum { jobKind = 1 };

}  // namespace

float Pipelines::jobRowHeight(const Theme& th) {
  // The estimate is passed in each time; measured heights come from the Measured calls in
  // layoutDetail.
  return rowHeights.Height(jobKind, estimateJobRowHeight(th));
}

float Pipelines::estimateJobRowHeight(const Theme& th) {
  const float badgeH = Dp(4) + Sp(th.Caption());
  // 24 dp of card padding (12 top, 12 bottom), the tallest of name, pill and caption, and the 6 dp
  // gap that Measured also adds.
  return Dp(24) + std::max({Sp(th.Base()), badgeH, Sp(th.Caption())}) + Dp(6);
}

// ---- detail ---------------------------------------------------------------------

Rect Pipelines::layoutDetail(Context& gtx, const Theme& th) {
  // Only called while detail is set.
  const api::PipelineDetail& d = *detail;
  // Grows the job click table to the job count before any card asks for its entry.
  jobClicks.Grow(d.Jobs.size());
  return Box([&] {
    Button(backBtn, "< Back to Pipelines", secondary());
    Gap(12);
    // Three lines at most: the error line sits above what it is about.
    TextStyle err = ErrorTextStyle(th, th.Body());
    err.MaxLines = 3;
    // The error line keeps its place even when empty, so the content below does not jump.
    ReservedLine(detailErr, err, 0, 8);
    layoutDetailHeader(gtx, th, d, pipeStatusColor(d.Status), canCancel(d.Status));
    Gap(12);
    Label(util::Format("Jobs (%d)", d.Jobs.size()),
          th.Text(th.Title(), theme::ColorText, theme::Medium));
    Gap(8);
    if (d.Jobs.empty()) {
      Label("No jobs", th.Text(th.Body(), theme::ColorTextSubtle));
      return;
    }
    // Starts a new record of which job rows are laid out this frame.
    jobClicks.BeginRows();
    List("##jobs", static_cast<int>(d.Jobs.size()), jobRowHeight(th), ImVec2(0, 0), [&](int i) {
      const Rect job = layoutJobCard(gtx, th, i, d.Jobs[static_cast<size_t>(i)]);
      // Each drawn card's real height plus its 6 dp gap refines the row height the list uses next.
      rowHeights.Measured(jobKind, job.H() + Dp(6));
    });
  });
}

Rect Pipelines::layoutDetailHeader(Context& gtx, const Theme& th, const api::PipelineDetail& d,
                                   Color statusColor, bool cancellable) {
  return Card(headerCard, nullptr, [&] {
    Flex row("##detailhead", Axis::Horizontal, Align::Center);
    row.Rigid([&] {
      Label(detailTitle(d), OneLine(th.Text(th.Title(), theme::ColorText, theme::Medium)));
    });
    // An empty flexible slot pushes the status pill to the right edge.
    row.Flexed(1, [] {});
    row.Rigid([&] { Pill(th, d.Status, statusColor); });
    row.End();
    Gap(2);
    Label(detailShortID(d.ID), th.Text(th.Caption(), theme::ColorTextSubtle));
    const std::string meta = detailMetaLine(d);
    if (!meta.empty()) {
      Gap(6);
      Label(meta, OneLine(th.Text(th.Body(), theme::ColorTextMuted)));
    }
    // The cancel button is offered only for statuses canCancel accepts.
    if (cancellable) {
      Gap(10);
      Button(cancelBtn, "Cancel Pipeline", cancelLook());
    }
  });
}

Rect Pipelines::layoutJobCard(Context& gtx, const Theme& th, int i, const api::PipelineJob& job) {
  const Color col = pipeStatusColor(job.Status);
  // The card's click state is looked up by row index and job ID.
  return Card(jobCard, &jobClicks.Draw(static_cast<size_t>(i), job.ID), [&] {
    Flex row("##job", Axis::Horizontal, Align::Center);
    row.Rigid([&] { Label(pipeStatusIcon(job.Status), th.Text(th.Base(), col)); });
    row.Space(12);
    row.Flexed(1, [&] {
      TextStyle s = th.Text(th.Base(), theme::ColorText);
      s.Ellipsis = true;
      Label(job.Name, s);
    });
    row.Rigid([&] { Pill(th, job.Status, col); });
    row.Space(8);
    row.Rigid([&] { Label("View Logs >", th.Text(th.Caption(), theme::ColorAccent)); });
    row.End();
  });
}

// ---- logs -------------------------------------------------------------------------

Rect Pipelines::layoutLogs(Context&, const Theme& th) {
  return Box([&] {
    Flex head("##loghead", Axis::Horizontal, Align::Center);
    head.Rigid([&] { Button(logBackBtn, "< Back to Pipeline", secondary()); });
    head.Space(12);
    head.Rigid([&] {
      Label("Logs: " + logJobName, OneLine(th.Text(th.Title(), theme::ColorText, theme::Medium)));
    });
    head.Flexed(1, [] {});
    if (logLoading)
      head.Rigid([&] { Label("streaming...", th.Text(th.Caption(), theme::ColorAccent)); });
    head.End();
    Gap(12);
    const Rect card{Cursor(), Region().Max};
    FillRoundRect(card, Dp(8), logBackground);
    StrokeRoundRect(card, Dp(8), Dp(1), theme::ColorBorder);
    Inset({12, 16, 12, 16}, [&] {
      const TextStyle s = th.Text(logTextSize, theme::ColorSuccess);
      const float w = AvailWidth(), h = std::max(1.0f, Region().Max.y - Cursor().y);
      // Wrapped inside the field's text area, which a scroll bar narrows once
      // the rows overflow; crossing that line wraps once more.
      const auto wrapAt = [&] {
        return std::max(1.0f, w - (logOverflow ? ScrollbarWidth() : 0) - Dp(2));
      };
      // Wraps at the width the field's text area will have, writing the wrapped rows into the
      // editor's text.
      const size_t n = logRows.Update(logContent, s, wrapAt(), &logEd.Text).size();
      // If rows times line height crosses the field height, the scroll bar appears or goes and the
      // wrap width changes, so the rows are wrapped once more at the new width. Example: 40 rows
      // of 14 px is 560 > 500, so a scroll bar is assumed and the text rewraps narrower.
      if ((static_cast<float>(n) * PixelSize(s) > h) != logOverflow) {
        logOverflow = !logOverflow;
        logRows.Update(logContent, s, wrapAt(), &logEd.Text);
      }
      logEd.ReadOnly = true;
      logEd.SingleLine = false;
      // A copy yields the log's own text for the selected range, not the wrapped rows with their
      // added breaks.
      logEd.CopyOf = [this](size_t b, size_t e) { return logRows.Original(logContent, b, e); };
      EditorStyle es = th.Editor();
      es.Text = s;
      logEd.Layout(es, "", w, h);
    });
  });
}

}  // namespace zelmora::ui::page
