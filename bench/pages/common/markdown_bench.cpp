// The Markdown renderer on a 2 MB document: parse and first layout, and one
// frame scrolled to its middle; the inline reduction of 300,000 links; one
// frame of the knowledge base with 20 and 100,000 notes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "bench/pages/frame_driver.h"
#include "ui/page/common/markdown.h"
#include "ui/page/knowledge/notes.h"

namespace zelmora::ui {
namespace {

// Appends numbered sections until the size reaches 2 MiB; the size is checked before each append,
// so the result ends slightly past 2,097,152 bytes.
std::string bigDocument() {
  std::string d;
  for (int i = 0; d.size() < 2 * 1024 * 1024; ++i) {
    const std::string n = std::to_string(i);
    // Each section mixes headings, bold text, a link, both list kinds, a code fence, a quote and a
    // table, so every block kind is parsed.
    d += "## Section " + n + "\n\nThe runner **" + n +
         "** reconnects after a [network failure](net.md) and resumes its jobs; the server "
         "keeps their logs until the retention period ends.\n\n"
         "- drain the node\n- restart the service\n\n1. one\n2. two\n\n"
         "```\n$ zelmora-ctl runners restart " +
         n +
         "\n```\n\n> Note: restarting drops running jobs.\n\n"
         "| key | value |\n|---|---|\n| slots | 4 |\n\n";
  }
  return d;
}

// Builds the document on first use and shares it, so building it is never timed.
const std::string& doc() {
  static const std::string d = bigDocument();
  return d;
}

// One frame of the document in a scroll area, scrolled to scrollY.
void frame(page::MarkdownView& view, const theme::Theme& th, float scrollY) {
  toolkit::Context& gtx = bench::SharedHeadless().BeginFrame();
  toolkit::BeginScroll("##doc");
  page::layoutMarkdown(gtx, th, view, doc());
  if (scrollY >= 0) ImGui::SetScrollY(scrollY);
  toolkit::EndScroll();
  bench::SharedHeadless().EndFrame();
}

void BM_MarkdownParseAndFirstLayout(benchmark::State& state) {
  const theme::Theme th = theme::New();
  for (auto _ : state) {
    // Uses a new view every iteration, so each iteration parses and lays out the document from
    // scratch.
    page::MarkdownView view;
    frame(view, th, -1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc().size()));
}
BENCHMARK(BM_MarkdownParseAndFirstLayout)->Unit(benchmark::kMillisecond);

void BM_MarkdownParse(benchmark::State& state) {
  // Times the parse alone; subtracting this from the run above leaves the cost of the first
  // layout.
  for (auto _ : state) benchmark::DoNotOptimize(page::parseMD(doc()));
}
BENCHMARK(BM_MarkdownParse)->Unit(benchmark::kMillisecond);

void BM_MarkdownFrameScrolledToMiddle(benchmark::State& state) {
  const theme::Theme th = theme::New();
  page::MarkdownView view;
  frame(view, th, -1);
  // The first frame fills Tops; half of the last top is about the middle of the document, and 4
  // more frames settle there before timing.
  const float middle = view.Tops().back() / 2;
  for (int i = 0; i < 4; ++i) frame(view, th, middle);
  for (auto _ : state) frame(view, th, middle);
}
BENCHMARK(BM_MarkdownFrameScrolledToMiddle)->Unit(benchmark::kMicrosecond);

void BM_InlineReduction300kLinks(benchmark::State& state) {
  std::string links;
  // Each link is 7 bytes, so the input is 2,100,000 bytes.
  for (int i = 0; i < 300000; ++i) links += "[l](u) ";
  for (auto _ : state) benchmark::DoNotOptimize(page::stripMDInline(links));
}
BENCHMARK(BM_InlineReduction300kLinks)->Unit(benchmark::kMillisecond);

void BM_NotesFrame(benchmark::State& state) {
  page::Notes notes;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    // Every third note (i % 3 == 0) has no title, so both title cases are drawn.
    notes.notes.push_back({"note-" + n, i % 3 ? "Runbook " + n : "", "", {"a", "b"}});
  }
  bench::Frames(state, notes, 3);
}
BENCHMARK(BM_NotesFrame)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora::ui

// Supplies main for this file's benchmarks.
BENCHMARK_MAIN();
