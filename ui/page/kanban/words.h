#pragma once
// The kanban board's tables, colours, texts and drag arithmetic, free of any
// layout so that tests can call them without a window.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"

namespace zelmora::ui::page {

struct columnDef {
  const char* Name;
  const char* Status;
  toolkit::Color Color;
};
// The board's five columns, in their order.
const std::array<columnDef, 5>& columnTable();

// The seven statuses the Move-To buttons send, and their labels.
inline constexpr std::array<const char*, 7> taskStatuses{
    "backlog", "todo", "in_progress", "review", "done", "blocked", "cancelled"};
inline constexpr std::array<const char*, 7> taskStatusLabels{
    "Backlog", "To Do", "In Progress", "Review", "Done", "Blocked", "Cancelled"};

// The QA types, in the order the selectors offer them.
inline constexpr std::array<const char*, 3> qaTypes{"smoke", "regression", "both"};

// The column whose status is exactly this one, or -1.
int columnOf(std::string_view status);
// The column a task's card stands in: its own, else Backlog.
int cardColumn(std::string_view status);

toolkit::Color statusColor(std::string_view status);
toolkit::Color priorityColor(std::string_view priority);
// A card shows a priority pill except for these words.
bool showsPriorityPill(std::string_view priority);
// The type pill of a card (bug red, infra yellow, else blue) and of the
// detail view (bug red, else blue).
toolkit::Color cardTypeColor(std::string_view type);
toolkit::Color detailTypeColor(std::string_view type);
toolkit::Color qaTypeColor(std::string_view qaType);

// The width of one column for the drag arithmetic: the board's width shared
// by n columns, 200 when that is below 1 (pixels).
float dragColumnWidth(float boardWidth, int n);
// Whether the pointer has moved far enough from the press to drag: more
// than 10 pixels.
bool passedDragStart(float dx, float dy);
// The column the preview points at: one over from 0.7 of a column width,
// clamped to the board.
int previewColumn(int srcCol, float dx, float boardWidth, int n);
// How many columns a drop moves, before clamping: rounded to the nearest.
int dropShift(float dx, float boardWidth, int n);
int clampColumn(int col, int n);

// The detail view's label and value rows that apply to the task.
struct metaRow {
  std::string label;
  std::string value;
};
std::vector<metaRow> metaRows(const api::Task& t);
// The indices of the status buttons drawn for a current status: all but the
// one equal to it.
std::vector<int> statusButtons(std::string_view current);
// The QA type a selector highlights: the value, or "both" when empty.
std::string_view shownQAType(std::string_view value);

// The drag status bar's text.
std::string dragStatusText(int64_t number, std::string_view title, std::string_view srcName,
                           std::string_view dstName);

}  // namespace zelmora::ui::page
