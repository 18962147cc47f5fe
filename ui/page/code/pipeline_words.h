#pragma once
// The words, colours and figures of the CI/CD screen, free of any layout.
#include <string>
#include <string_view>
#include <vector>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"

namespace zelmora::ui::page {

// The colour and one-character glyph of a pipeline or job status.
toolkit::Color pipeStatusColor(std::string_view status);
const char* pipeStatusIcon(std::string_view status);
// Busy yellow, idle green, anything else dim.
toolkit::Color runnerStatusColor(std::string_view status);

// A pipeline that runs or waits can be cancelled.
bool canCancel(std::string_view status);

// The figures of the three metric cards, counted in one pass over each list.
struct PipeMetrics {
  int Total = 0, Passed = 0, Failed = 0, Running = 0;
  int Runners = 0, Online = 0, Busy = 0;
};
PipeMetrics countMetrics(const std::vector<api::Pipeline>& pipes,
                         const std::vector<api::Runner>& runners);

// The metric cards' sub-lines.
std::string totalSubLine(const PipeMetrics& m);
std::string runningSubLine(const PipeMetrics& m);
std::string runnersSubLine(const PipeMetrics& m);

// A pipeline card's title, its sub-line (empty when it has none) and its
// short identifier.
std::string pipelineTitle(const api::Pipeline& p);
std::string pipelineSubLine(const api::Pipeline& p);
std::string shortPipelineID(std::string_view id);

// The detail header's title, short identifier and meta line (empty when none).
std::string detailTitle(const api::PipelineDetail& d);
std::string detailShortID(std::string_view id);
std::string detailMetaLine(const api::PipelineDetail& d);

}  // namespace zelmora::ui::page
