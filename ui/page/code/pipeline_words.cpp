/*
 * Turns pipeline and runner records into the words, colours and glyphs the CI/CD screen draws.
 * Statuses are matched exactly against one small table, so colour and icon come from the same
 * lookup, and an unknown status falls back to a dim colour and "?". countMetrics walks each list
 * once, and the sub-line helpers format its figures. The title and meta helpers shorten
 * identifiers and join only the non-empty parts with the shared separator.
 */
#include "ui/page/code/pipeline_words.h"

#include "ui/theme/theme.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {
namespace {

const char* const dot = " \xC2\xB7 ";

// Empty parts are dropped before joining, so a missing field leaves no doubled separator: {"push",
// "", "ann"} joins as "push", separator, "ann".
std::string joinPresent(std::initializer_list<std::string> parts) {
  std::vector<std::string> present;
  for (const auto& p : parts)
    if (!p.empty()) present.push_back(p);
  return util::Join(present, dot);
}

struct StatusWord {
  std::string_view Word;
  toolkit::Color Col;
  const char* Icon;
};

// Matching is an exact, case-sensitive comparison; "passed" and "success" share one look, so
// either word for a finished run draws the same.
constexpr StatusWord statusWords[] = {
    {"failed", theme::ColorDanger, "x"},     {"passed", theme::ColorSuccess, "v"},
    {"success", theme::ColorSuccess, "v"},   {"running", theme::ColorAccent, "~"},
    {"cancelled", theme::ColorWarning, "o"},
};

// A linear scan over the five entries where the first match wins; nullptr tells each caller to use
// its own fallback.
const StatusWord* find(std::string_view status) {
  for (const auto& w : statusWords)
    if (w.Word == status) return &w;
  return nullptr;
}

}  // namespace

toolkit::Color pipeStatusColor(std::string_view status) {
  const StatusWord* w = find(status);
  return w ? w->Col : theme::ColorTextSubtle;
}

const char* pipeStatusIcon(std::string_view status) {
  const StatusWord* w = find(status);
  return w ? w->Icon : "?";
}

toolkit::Color runnerStatusColor(std::string_view status) {
  if (status == "busy") return theme::ColorWarning;
  if (status == "idle") return theme::ColorSuccess;
  return theme::ColorTextSubtle;
}

bool canCancel(std::string_view status) {
  return status == "running" || status == "pending";
}

// Each status adds to at most one bucket, so a pipeline that is, for example, "pending" counts
// only toward Total. A runner is online when idle or busy, so Busy never exceeds Online.
PipeMetrics countMetrics(const std::vector<api::Pipeline>& pipes,
                         const std::vector<api::Runner>& runners) {
  PipeMetrics m;
  m.Total = static_cast<int>(pipes.size());
  for (const auto& p : pipes) {
    if (p.Status == "passed" || p.Status == "success") ++m.Passed;
    if (p.Status == "failed") ++m.Failed;
    if (p.Status == "running") ++m.Running;
  }
  m.Runners = static_cast<int>(runners.size());
  for (const auto& r : runners) {
    if (r.Status == "idle" || r.Status == "busy") ++m.Online;
    if (r.Status == "busy") ++m.Busy;
  }
  return m;
}

std::string totalSubLine(const PipeMetrics& m) {
  return util::Format("%d passed \xC2\xB7 %d failed", m.Passed, m.Failed);
}

std::string runningSubLine(const PipeMetrics& m) {
  return m.Running == 0 ? "idle" : "in progress";
}

std::string runnersSubLine(const PipeMetrics& m) {
  if (m.Runners == 0) return "no runners";
  return util::Format("%d busy / %d total", m.Busy, m.Runners);
}

std::string pipelineTitle(const api::Pipeline& p) {
  std::string repo = p.RepoName;
  // A missing repository name is replaced by the ID only when the ID is longer than 8; a shorter
  // ID leaves repo empty, so the title starts with the separator.
  if (repo.empty() && p.ID.size() > 8) repo = util::CutUTF8(p.ID, 8);
  return repo + dot + p.Branch;
}

std::string pipelineSubLine(const api::Pipeline& p) {
  // The commit SHA goes through CutUTF8 at 7 before joining; an absent trigger, SHA or author is
  // simply left out.
  return joinPresent({p.Trigger, util::CutUTF8(p.CommitSHA, 7), p.Author});
}

std::string shortPipelineID(std::string_view id) {
  return "#" + util::CutUTF8(id, 8);
}

std::string detailTitle(const api::PipelineDetail& d) {
  return d.RepoName.empty() ? "Pipeline" : "Pipeline" + std::string(dot) + d.RepoName;
}

std::string detailShortID(std::string_view id) {
  // The detail header uses 12 here, where the list cards cut at 8.
  return util::CutUTF8(id, 12);
}

std::string detailMetaLine(const api::PipelineDetail& d) {
  return joinPresent({d.Branch, util::CutUTF8(d.CommitSHA, 7), d.Trigger});
}

}  // namespace zelmora::ui::page
