// The list view of the CI/CD screen: metric cards, runner chips and the
// pipeline cards.
#include <algorithm>
#include <cmath>

#include "ui/page/code/pipeline_words.h"
#include "ui/page/code/pipelines.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// The pipeline cards and the runner chips share the surface and border but differ in padding.
const CardStyle pipelineCard{theme::ColorSurface, theme::ColorBorder, 8, {12, 16, 12, 16}};
const CardStyle runnerChip{theme::ColorSurface, theme::ColorBorder, 8, {8, 12, 8, 12}};

Rect metricCard(const Theme& th, const std::string& label, const std::string& value,
                const std::string& sub, Color accent) {
  return Behind(
      [&] {
        Inset({14, 18, 14, 18}, [&] {
          // The card fills its slot, whatever its texts' widths.
          Space(ImVec2(AvailWidth(), 0));
          Label(label, th.Text(th.Caption(), theme::ColorTextSubtle));
          Gap(4);
          Label(value, th.Text(th.Headline(), accent));
          Gap(2);
          Label(sub, th.Text(th.Caption(), theme::ColorTextMuted));
        });
      },
      [&](const Rect& r) {
        const float radius = Dp(8);
        // Surface and border first; then the accent fill, clipped to the top 3 dp, leaves only a
        // strip that follows the rounded corners.
        FillRoundRect(r, radius, theme::ColorSurface);
        StrokeRoundRect(r, radius, Dp(1), theme::ColorBorder);
        // The accent strip follows the card's rounded top and ends square.
        PushClip(Rect{r.Min, ImVec2(r.Max.x, r.Min.y + Dp(3))});
        FillRoundRect(r, radius, accent);
        PopClip();
      });
}

// Kind 0 keeps pipeline-card measurements apart from the job rows in the shared rowHeights.
enum { cardKind };

// What a chip shows of a runner's name or status at most: more never fits.
constexpr size_t chipTextBytes = 256;

}  // namespace

float Pipelines::pipelineCardHeight(const Theme& th) {
  return rowHeights.Height(cardKind, estimatePipelineCardHeight(th));
}

// 24 dp of padding, the tallest of the icon square, the title-plus-subline column and the pill,
// then the 6 dp gap Measured adds.
float Pipelines::estimatePipelineCardHeight(const Theme& th) {
  const float column = Sp(th.Base()) + Dp(2) + Sp(th.Caption());
  const float badgeH = Dp(4) + Sp(th.Caption());
  const float square = std::max(Dp(32), Dp(6) + Sp(th.Base()));
  return Dp(24) + std::max({square, column, badgeH}) + Dp(6);
}

Rect Pipelines::layoutMain(Context& gtx, const Theme& th) {
  return Box([&] {
    layoutMetrics(gtx, th);
    Gap(16);
    layoutRunners(gtx, th);
    Gap(16);
    Flex head("##pipehead", Axis::Horizontal, Align::Center);
    head.Rigid([&] { Label("Pipelines", th.Text(th.Title(), theme::ColorText, theme::Medium)); });
    head.Flexed(1, [] {});
    head.Rigid([&] {
      ButtonStyle s;
      s.Text = th.Text(12, White);
      s.Background = theme::ColorAccent;
      s.Radius = 6;
      s.Inset = Insets{6, 14, 6, 14};
      Button(triggerBtn, "Run Pipeline", s);
    });
    head.End();
    Gap(12);
    // Three lines at most: the error line sits above what it is about.
    TextStyle err = ErrorTextStyle(th, th.Body());
    err.MaxLines = 3;
    ReservedLine(listErr, err, 0, 8);
    const TextStyle hint = th.Text(th.Body(), theme::ColorTextSubtle);
    // The loading text appears only when there is nothing to show; a reload over existing
    // pipelines keeps drawing them.
    if (loading && pipes.empty()) {
      Label("Loading...", hint);
    } else if (const Notice n = pipesNotice()) {
      LayoutNotice(th, n, hint);
    } else {
      // Starts this frame's record of which pipeline rows are laid out.
      clicks.BeginRows();
      List("##pipes", Count(), pipelineCardHeight(th), ImVec2(0, 0), [&](int i) {
        const Rect card = layoutPipelineCard(gtx, th, i);
        // The real card height plus its gap refines the list's row height for later frames.
        rowHeights.Measured(cardKind, card.H() + Dp(6));
      });
    }
  });
}

Rect Pipelines::layoutMetrics(Context&, const Theme& th) {
  // Counted again when a load replaced the lists (or a test set them).
  if (metricsVersion != listVersion || metrics.Total != Count() ||
      metrics.Runners != static_cast<int>(runners.size())) {
    metrics = countMetrics(pipes, runners);
    metricsVersion = listVersion;
  }
  const PipeMetrics& m = metrics;
  Flex row("##metrics", Axis::Horizontal);
  row.Flexed(1, [&] {
    Inset({0, 8, 0, 0}, [&] {
      metricCard(th, "Total Pipelines", util::Format("%d", m.Total), totalSubLine(m),
                 theme::ColorAccent);
    });
  });
  row.Flexed(1, [&] {
    Inset({0, 8, 0, 0}, [&] {
      metricCard(th, "Running", util::Format("%d", m.Running), runningSubLine(m),
                 theme::ColorWarning);
    });
  });
  row.Flexed(1, [&] {
    metricCard(th, "Runners", util::Format("%d", m.Online), runnersSubLine(m), theme::ColorPurple);
  });
  return row.End();
}

Notice Pipelines::pipesNotice() const {
  // Presumably no notice when pipelines exist; otherwise the error or the empty-list hint.
  return ListNotice("pipelines", !pipes.empty(), pipesErr,
                    "No pipelines yet. Trigger one to get started.");
}

Notice Pipelines::runnersNotice() const {
  // No chips is no text: only a failure has something to say here.
  if (!runners.empty() || runnersErr.empty()) return {};
  return {Notice::Error, "Could not load runners: " + runnersErr, "runners"};
}

Notices Pipelines::DebugNotices() const {
  // The logs and detail views cover the list, so neither runner nor pipeline notices are shown
  // there.
  if (showLogs || (showDetail && detail)) return {};
  Notices out;
  if (Notice n = runnersNotice()) out.push_back(std::move(n));
  // While the first load runs, only the runner error can be shown.
  if (loading && pipes.empty()) return out;
  if (Notice n = pipesNotice()) out.push_back(std::move(n));
  return out;
}

Rect Pipelines::layoutRunners(Context& gtx, const Theme& th) {
  // Cleared first, so an error or an empty list leaves no stale chip row.
  runnerRow = {};
  // A runner error takes the chips' place.
  if (const Notice n = runnersNotice()) return LayoutNotice(th, n, th.Text(th.Body()));
  if (runners.empty()) return Rect{Cursor(), Cursor()};
  const TextStyle name = OneLine(th.Text(th.Body(), theme::ColorText));
  // Chip height: 8 + 8 dp padding around the tallest of dot, name and pill.
  const float height = Dp(16) + std::max({Dp(8), PixelSize(name), PillHeight(th)});
  ChipRowStyle s;
  s.More = th.Text(th.Body(), theme::ColorTextSubtle);
  return ChipRow(
      static_cast<int>(runners.size()), height, s,
      [&](int i) { return runnerChipWidth(th, runners[static_cast<size_t>(i)]); },
      [&](int i, const Rect& box) { layoutRunnerChip(th, runners[static_cast<size_t>(i)], box); },
      &runnerRow);
}

float Pipelines::runnerChipWidth(const Theme& th, const api::Runner& r) {
  const TextStyle name = th.Text(th.Body(), theme::ColorText);
  // A name longer than any row is cut before it is measured.
  const float nameW = MeasureText(util::PrefixUTF8(r.Name, chipTextBytes), name).x + 1;
  // 12 + 12 dp padding, an 8 dp dot, an 8 dp gap, the name, an 8 dp gap and the pill, as
  // layoutRunnerChip places them.
  return Dp(24) + Dp(8) + Dp(8) + nameW + Dp(8) +
         PillWidth(th, util::PrefixUTF8(r.Status, chipTextBytes));
}

// The chip's parts stand where its width expects them: the dot and the name
// from the left, the status pill at the right end, all centred on the chip.
void Pipelines::layoutRunnerChip(const Theme& th, const api::Runner& r, const Rect& box) {
  const Color col = runnerStatusColor(r.Status);
  DrawSurface(box, runnerChip, nullptr);
  const float mid = (box.Min.y + box.Max.y) / 2;
  const float left = box.Min.x + Dp(12), right = box.Max.x - Dp(12);
  FillCircle(ImVec2(left + Dp(4), mid), Dp(4), col);
  const std::string_view status = util::PrefixUTF8(r.Status, chipTextBytes);
  // The pill is right-aligned but never starts left of where the name begins.
  const float pillX = std::max(left + Dp(16), right - PillWidth(th, status));
  const TextStyle name = OneLine(th.Text(th.Body(), theme::ColorText));
  // Rounded down to a whole pixel so the text is not drawn between pixels.
  const float nameY = std::floor(mid - PixelSize(name) / 2);
  PushRegion(Rect{ImVec2(left + Dp(16), nameY),
                  ImVec2(std::max(left + Dp(16), pillX - Dp(8)), nameY + PixelSize(name))});
  SetCursor(Region().Min);
  Label(util::PrefixUTF8(r.Name, chipTextBytes), name);
  PopRegion();
  const float pillY = std::floor(mid - PillHeight(th) / 2);
  // The pill's region runs to the right padding edge, clamped so it never has negative width.
  PushRegion(Rect{ImVec2(pillX, pillY), ImVec2(std::max(pillX, right), pillY + PillHeight(th))});
  SetCursor(Region().Min);
  Pill(th, status, col);
  PopRegion();
}

Rect Pipelines::layoutPipelineCard(Context& gtx, const Theme& th, int i) {
  const api::Pipeline& p = pipes[static_cast<size_t>(i)];
  const Color col = pipeStatusColor(p.Status);
  return Card(pipelineCard, &clicks.Draw(static_cast<size_t>(i), p.ID), [&] {
    Flex row("##pipe", Axis::Horizontal, Align::Center);
    row.Rigid([&] {
      // The icon square is 32 dp wide and at least 32 dp tall, taller if the base text plus 6 dp
      // needs it; the estimate uses the same size.
      const Rect sq = Space(ImVec2(Dp(32), std::max(Dp(32), Dp(6) + Sp(th.Base()))));
      // A faint fill of the status colour at alpha 25 of 255 behind the icon.
      FillRoundRect(sq, Dp(6), WithAlpha(col, 25));
      DrawText(ImVec2(sq.Min.x + Dp(8), sq.Min.y + Dp(6)), pipeStatusIcon(p.Status),
               th.Text(th.Base(), col));
    });
    row.Space(12);
    row.Flexed(1, [&] {
      TextStyle title = th.Text(th.Base(), theme::ColorText);
      title.Ellipsis = true;
      Label(pipelineTitle(p), title);
      const std::string sub = pipelineSubLine(p);
      if (!sub.empty()) {
        Gap(2);
        TextStyle s = th.Text(th.Caption(), theme::ColorTextSubtle);
        s.Ellipsis = true;
        Label(sub, s);
      }
    });
    row.Rigid([&] { Pill(th, p.Status, col); });
    row.Space(8);
    row.Rigid([&] { Label(shortPipelineID(p.ID), th.Text(th.Caption(), theme::ColorTextSubtle)); });
    row.End();
  });
}

}  // namespace zelmora::ui::page
