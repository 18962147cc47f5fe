#pragma once
// The dashboard's words, colours and counts, free of any layout.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"
#include "ui/util/result.h"

namespace zelmora::ui::page::dashboard_format {

// A pipeline status's colour and glyph.
struct StatusLook {
  toolkit::Color Colour;
  const char* Glyph;
};
StatusLook PipelineLook(std::string_view status);

// A runner status's colour; exact, case-sensitive words.
toolkit::Color RunnerColor(std::string_view status);
bool RunnerOnline(std::string_view status);
int CountOnline(const std::vector<api::Runner>& runners);

// What one repository's pipelines add to the figures.
struct PipeTally {
  int Listed = 0, Success = 0, Failed = 0;
};
PipeTally TallyPipelines(const std::vector<api::Pipeline>& pipes);
// What one project's tasks add to the figures.
struct TaskTally {
  int Listed = 0, Open = 0, Done = 0;
};
TaskTally TallyTasks(const std::vector<api::Task>& tasks);

// The rows' texts.
std::string ShortSHA(std::string_view sha);
std::string PipelineTitle(const api::Pipeline& p);
std::string PipelineSubLine(const api::Pipeline& p);
std::string RepoSubLine(const api::Repo& r);

// The line comparing the server's version with the client's; a mismatch is
// drawn as a warning.
struct VersionInfo {
  std::string Text;
  bool Mismatch = false;
};
VersionInfo VersionLine(std::string_view server, std::string_view client);

// What the last load could not fetch, part by part: the first error text of
// each part, empty for a part that came back.
struct LoadFailures {
  enum Part { Status, Repos, Runners, Pipelines, Projects, Tasks, Parts };
  std::array<util::Error, Parts> Err;

  bool Failed(Part p) const { return !Err[p].empty(); }
  // Keeps the first error of a part that fails more than once in a load.
  void Note(Part p, const util::Error& err) {
    if (Err[p].empty()) Err[p] = err;
  }
};
// The one error line naming every part that failed, with the first failure's
// text: "Could not load repositories and runners: rpc error: …"; empty when
// nothing failed.
std::string FailureLine(const LoadFailures& f);

}  // namespace zelmora::ui::page::dashboard_format
