/*
 * Maps pipeline and runner status words to colours and glyphs, tallies pipelines, tasks and online
 * runners for the dashboard's figures, and builds the texts of its rows, its version line and its
 * error line. Every function is free and keeps no state between calls. Status words are matched
 * exactly, and an unknown word falls to the subtle text colour.
 */
#include "ui/page/home/dashboard_words.h"

#include "ui/theme/theme.h"
#include "ui/util/text.h"

namespace zelmora::ui::page::dashboard_format {

using namespace theme;

// An unknown status borrows pending's glyph but takes the subtle colour instead of the warning
// one.
StatusLook PipelineLook(std::string_view status) {
  if (status == "success") return {ColorSuccess, "\xE2\x9C\x93"};  // ✓
  if (status == "failed") return {ColorDanger, "\xE2\x9C\x97"};    // ✗
  if (status == "running") return {ColorAccent, "\xE2\x96\xB6"};   // ▶
  if (status == "pending") return {ColorWarning, "\xE2\x97\x8B"};  // ○
  return {ColorTextSubtle, "\xE2\x97\x8B"};
}

toolkit::Color RunnerColor(std::string_view status) {
  if (status == "idle" || status == "online") return ColorSuccess;
  if (status == "busy") return ColorWarning;
  if (status == "offline") return ColorDanger;
  return ColorTextSubtle;
}

// "online" counts as well as the two working states; "offline", an empty status and any unknown
// word do not.
bool RunnerOnline(std::string_view status) {
  return status == "idle" || status == "busy" || status == "online";
}

int CountOnline(const std::vector<api::Runner>& runners) {
  int n = 0;
  for (const auto& r : runners) n += RunnerOnline(r.Status) ? 1 : 0;
  return n;
}

// Listed counts every pipeline, but only success and failed add to the other two, so a running or
// pending pipeline makes Success + Failed fall short of Listed.
PipeTally TallyPipelines(const std::vector<api::Pipeline>& pipes) {
  PipeTally t;
  t.Listed = static_cast<int>(pipes.size());
  for (const auto& p : pipes) {
    t.Success += p.Status == "success" ? 1 : 0;
    t.Failed += p.Status == "failed" ? 1 : 0;
  }
  return t;
}

TaskTally TallyTasks(const std::vector<api::Task>& tasks) {
  TaskTally t;
  t.Listed = static_cast<int>(tasks.size());
  // Any status but "done", an empty one included, counts as open, so Open + Done always equals
  // Listed.
  for (const auto& k : tasks) (k.Status == "done" ? t.Done : t.Open) += 1;
  return t;
}

std::string ShortSHA(std::string_view sha) {
  return util::CutUTF8(sha, 7);
}

std::string PipelineTitle(const api::Pipeline& p) {
  // A pipeline without a repository name shows its repository identifier in its place.
  return (p.RepoName.empty() ? p.RepoID : p.RepoName) + " / " + p.Branch;
}

std::string PipelineSubLine(const api::Pipeline& p) {
  return p.Trigger + " \xC2\xB7 " + ShortSHA(p.CommitSHA);
}

std::string RepoSubLine(const api::Repo& r) {
  return (r.Description.empty() ? std::string("No description") : r.Description) + " \xC2\xB7 " +
         r.DefaultBranch;
}

VersionInfo VersionLine(std::string_view server, std::string_view client) {
  // A missing server version reads "unknown" and a missing client one "dev", and either word turns
  // the warning off; e.g. server "1.2" with client "1.3" sets Mismatch and appends the warning,
  // while an empty server gives no warning.
  const std::string s = server.empty() ? "unknown" : std::string(server);
  const std::string c = client.empty() ? "dev" : std::string(client);
  VersionInfo v;
  v.Text = "Server: " + s + "  |  UI: " + c;
  v.Mismatch = s != c && s != "unknown" && c != "dev";
  if (v.Mismatch) v.Text += "  \xE2\x9A\xA0 version mismatch";
  return v;
}

std::string FailureLine(const LoadFailures& f) {
  // names follows the order of LoadFailures::Part, so names[p] is the name of part p.
  static constexpr const char* names[LoadFailures::Parts] = {
      "server status", "repositories", "runners", "pipelines", "projects", "tasks"};
  std::vector<const char*> failed;
  const std::string* first = nullptr;
  for (int p = 0; p < LoadFailures::Parts; ++p) {
    if (f.Err[static_cast<size_t>(p)].empty()) continue;
    failed.push_back(names[p]);
    if (!first) first = &f.Err[static_cast<size_t>(p)];
  }
  if (!first) return "";
  std::string line = "Could not load ";
  for (size_t i = 0; i < failed.size(); ++i) {
    // Two names are joined by " and ", three or more by commas with " and " before the last, e.g.
    // "repositories, runners and tasks".
    if (i > 0) line += i + 1 == failed.size() ? " and " : ", ";
    line += failed[i];
  }
  // The text quoted belongs to the failed part that comes first in Part order, not to whichever
  // failed first in time.
  return line + ": " + *first;
}

}  // namespace zelmora::ui::page::dashboard_format
