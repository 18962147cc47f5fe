/*
 * Pure helpers for the kanban page: the column table and status lookup that place cards, colour
 * choices for statuses, priorities, types and QA types, the drag arithmetic that turns a
 * horizontal pointer offset into a column, and the texts of the detail rows and the drag bar. None
 * of them touches layout state; the page calls them with its own values.
 */
#include "ui/page/kanban/words.h"

#include "ui/theme/theme.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

const std::array<columnDef, 5>& columnTable() {
  // Built once, on the first call; this order is the column order everywhere, and columnOf returns
  // positions in it.
  static const std::array<columnDef, 5> t{{{"Backlog", "backlog", theme::ColorTextSubtle},
                                           {"To Do", "todo", theme::ColorAccent},
                                           {"In Progress", "in_progress", theme::ColorWarning},
                                           {"Review", "review", theme::ColorPurple},
                                           {"Done", "done", theme::ColorSuccess}}};
  return t;
}

int columnOf(std::string_view status) {
  const auto& t = columnTable();
  for (size_t i = 0; i < t.size(); ++i)
    if (status == t[i].Status) return static_cast<int>(i);
  return -1;
}

int cardColumn(std::string_view status) {
  const int c = columnOf(status);
  return c < 0 ? 0 : c;
}

toolkit::Color statusColor(std::string_view s) {
  if (s == "done") return theme::ColorSuccess;
  if (s == "todo") return theme::ColorAccent;
  if (s == "review") return theme::ColorPurple;
  // Covers "blocked", which has no column but can be sent by a Move-To button.
  if (s == "blocked") return theme::ColorDanger;
  if (s == "in_progress") return theme::ColorWarning;
  return theme::ColorTextSubtle;
}

toolkit::Color priorityColor(std::string_view p) {
  if (p == "high") return theme::ColorWarning;
  if (p == "critical") return theme::ColorDanger;
  return theme::ColorTextSubtle;
}

bool showsPriorityPill(std::string_view p) {
  return !(p.empty() || p == "medium" || p == "low");
}

toolkit::Color cardTypeColor(std::string_view type) {
  if (type == "bug") return theme::ColorDanger;
  if (type == "infra") return theme::ColorWarning;
  return theme::ColorAccent;
}

toolkit::Color detailTypeColor(std::string_view type) {
  return type == "bug" ? theme::ColorDanger : theme::ColorAccent;
}

toolkit::Color qaTypeColor(std::string_view q) {
  if (q == "smoke") return theme::ColorWarning;
  if (q == "regression") return theme::ColorPurple;
  return theme::ColorAccent;
}

float dragColumnWidth(float boardWidth, int n) {
  const float w = n > 0 ? boardWidth / static_cast<float>(n) : 0.0f;
  // An unmeasured board (width 0) or no columns falls back to 200, so the drag arithmetic never
  // divides by zero; 1000 pixels over 5 columns gives 200.
  return w < 1 ? 200.0f : w;
}

bool passedDragStart(float dx, float dy) {
  // Squared distance against 100, so no square root is taken: dx 6, dy 8 gives exactly 100 and is
  // not yet a drag.
  return dx * dx + dy * dy > 100;
}

int clampColumn(int col, int n) {
  // With n 0 the first step gives -1 and the second 0, so the result is never negative.
  if (col > n - 1) col = n - 1;
  if (col < 0) col = 0;
  return col;
}

int previewColumn(int srcCol, float dx, float boardWidth, int n) {
  const float w = dragColumnWidth(boardWidth, n);
  // Truncation toward zero after adding 0.3 of a width changes column once the offset reaches 0.7
  // of a width: with w 200, dx 140 gives 1.0 and one column right, dx 130 gives 0.95 and none.
  const float shift = dx > 0 ? (dx + 0.3f * w) / w : (dx - 0.3f * w) / w;
  return clampColumn(srcCol + static_cast<int>(shift), n);
}

int dropShift(float dx, float boardWidth, int n) {
  const float w = dragColumnWidth(boardWidth, n);
  // Adding half a width before truncating rounds to the nearest, halves away from zero: with w
  // 200, dx 100 gives 1 and dx -99 gives 0. This threshold is below the preview's 0.7, so a drop
  // can move a card the preview still showed in place.
  const float shift = dx < 0 ? (dx - 0.5f * w) / w : (dx + 0.5f * w) / w;
  return static_cast<int>(shift);
}

std::vector<metaRow> metaRows(const api::Task& t) {
  std::vector<metaRow> rows;
  // Rows come in a fixed order, one per repository, and a row is left out when its value is empty
  // or not positive.
  if (!t.Branch.empty()) rows.push_back({"Branch", t.Branch});
  if (t.PRNumber > 0) rows.push_back({"Pull Request", util::Format("#%d", t.PRNumber)});
  for (const auto& r : t.Repos) rows.push_back({"Repository", r});
  if (t.StoryPoints > 0) rows.push_back({"Story Points", util::Format("%d", t.StoryPoints)});
  if (!t.AssigneeID.empty()) rows.push_back({"Assignee", t.AssigneeID});
  return rows;
}

std::vector<int> statusButtons(std::string_view current) {
  std::vector<int> out;
  for (size_t i = 0; i < taskStatuses.size(); ++i)
    if (current != taskStatuses[i]) out.push_back(static_cast<int>(i));
  return out;
}

std::string_view shownQAType(std::string_view value) {
  return value.empty() ? "both" : value;
}

std::string dragStatusText(int64_t number, std::string_view title, std::string_view srcName,
                           std::string_view dstName) {
  std::string s = util::Format("Moving #%d \"%s\"", number, title);
  // Equal names mean the preview has not left the source column, so the bar tells how to drag.
  if (dstName == srcName)
    s += "  (drag left/right to change column)";
  else
    s += util::Format("  \xE2\x86\x92  %s", dstName);
  return s;
}

}  // namespace zelmora::ui::page
