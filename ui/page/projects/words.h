#pragma once
// The project screens' pure logic: words, colours, byte cuts, counts, form
// parsing and column arithmetic, callable without a window.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"

namespace zelmora::ui::page {

inline constexpr int projectTabCount = 10;
// The tab button's label and the debug name of tab i; any other value is
// the overview.
const char* projectTabLabel(int i);
const char* projectTabName(int i);

// s whole when it has at most limit bytes, else its first keep bytes (backed
// off to a character boundary) and "...".
std::string cutBytes(std::string_view s, size_t limit, size_t keep);

// ---- overview, tasks, members ----
struct TaskCounts {
  int Open = 0, InProgress = 0, Done = 0;
};
TaskCounts countTasks(const std::vector<api::Task>& tasks);
toolkit::Color taskStatusColor(std::string_view status);
toolkit::Color taskPriorityColor(std::string_view priority);
std::string memberName(const api::ProjectMember& m);
std::string memberRole(const api::ProjectMember& m);
toolkit::Color memberRoleColor(const api::ProjectMember& m);

// ---- releases ----
std::string releaseTitle(std::string_view title);
// The notes up to their third line break, then a line break and "...".
std::string releaseNotes(std::string_view notes);
toolkit::Color releaseStatusColor(std::string_view status);

// ---- environments and QA ----
std::pair<std::string, toolkit::Color> deployBadge(std::string_view status);
std::string environmentBranchLine(const api::EnvironmentInfo& e);
std::string environmentRunnersLine(const api::EnvironmentInfo& e);
struct QAGroup {
  const char* Title;
  std::vector<size_t> Gates;  // indices into the gate list, in list order
};
// The stages that have gates, in display order.
std::vector<QAGroup> groupQAGates(const std::vector<api::QAGateInfo>& gates);
std::string qaCheckText(const api::QAGateInfo& g);

// ---- webhooks ----
struct WebhookForm {
  std::string Name, URL, Type;
  std::vector<std::string> Events;
};
// The form's texts as they are sent; the complaint when they cannot be.
std::pair<WebhookForm, std::string> parseWebhookForm(std::string_view name, std::string_view url,
                                                     std::string_view type,
                                                     std::string_view events);
std::string webhookURLCell(std::string_view url);
std::string webhookEventsCell(const std::vector<std::string>& events);

// ---- feedback ----
toolkit::Color feedbackStatusColor(std::string_view status);
toolkit::Color feedbackTypeColor(std::string_view type);
std::string feedbackMessageCell(std::string_view message);
std::string dashWhenEmpty(std::string_view s);

// ---- tables ----
// The widths of columns of these weights sharing total (pixels), each its
// weight's share of their sum.
std::vector<float> columnWidths(const std::vector<float>& weights, float total);

}  // namespace zelmora::ui::page
