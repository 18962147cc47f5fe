#pragma once
// The kanban board: every task of every project in five status columns, with
// drag and drop between them, a task detail view with its edit form and
// actions, and a form for new tasks.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/kanban/words.h"
#include "ui/toolkit/offset_list.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

// One card: what the board needs of one task.
struct kanbanCard {
  int TaskIndex = 0;  // into allTasks, and of the card's recognisers
  int64_t Number = 0;
  std::string Title;
  std::string AssigneeID;
  std::vector<std::string> Labels;
  std::string Priority;
  std::string Type;
};

struct kanbanColumn {
  std::string Name;
  std::string Status;
  toolkit::Color Color;
  std::vector<kanbanCard> Cards;
};

// The five columns of the column table, without cards.
std::vector<kanbanColumn> emptyColumns();
// The columns with every task as a card, in load order, a task whose status
// has no column of its own in Backlog.
std::vector<kanbanColumn> assignColumns(const std::vector<api::Task>& tasks);

struct Kanban : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // The board's target project: the first of the server's list, adopted at
  // the first load that finds one; empty before.
  std::string ActiveProjectID() const { return projectID; }
  int ColumnCount() const { return static_cast<int>(columns.size()); }
  // The board's error line, as drawn.
  Notices DebugNotices() const override;
  // Forgets every task, view and text the signed-in user saw; results still
  // on their way are dropped.
  void SignOut() override;
  void Leave() override;

  std::string projectID;
  std::vector<kanbanColumn> columns;
  std::vector<api::Task> allTasks;
  std::array<const char*, 5> colLists{"##col0", "##col1", "##col2", "##col3", "##col4"};
  std::vector<toolkit::Clickable> cardClicks;
  std::vector<toolkit::Draggable> cardDrags;
  float boardWidth = 0;
  toolkit::Clickable createBtn;
  // Why the last load found less than the server holds; empty when it found
  // everything.
  std::string loadErr;

  // A card held by the pointer: a press that becomes a drag once it has
  // moved past the slop.
  struct Drag {
    bool moving = false;  // past the slop: a drag, not a click
    int idx = -1;         // the task's index, found again after each load
    ImVec2 start{0, 0};
    ImVec2 pos{0, 0};
    std::string title;
    int srcCol = 0;
    int dstCol = 0;
    // The task, by identity: a load during the drag may move it to another
    // index or remove it.
    std::string taskID;
    int64_t number = 0;
    int recognizer = -1;  // the recogniser that holds the pointer

    // A press of recogniser i at at on t's card: held, not yet moving.
    void Press(int i, ImVec2 at, const api::Task& t);
    // The pointer let go, or the press was taken away.
    void End() {
      moving = false;
      recognizer = -1;
    }
  };
  Drag drag;

  // The detail view of one task, with its own copy of it.
  bool showDetail = false;
  std::shared_ptr<api::Task> detailTask;
  // The error line of the last action, a task's or a creation's: the detail
  // view and the create form show it, and either clears it as it opens.
  util::Error detailErr;
  toolkit::Clickable backBtn, editBtn;
  std::array<toolkit::Clickable, 7> statusBtns;
  toolkit::Clickable deleteBtn;

  // The fields the edit form and the create form share.
  struct TaskForm {
    bool shown = false;
    toolkit::Clickable saveBtn, cancelBtn;
    toolkit::Editor titleEd, descEd, promptEd, qaPathEd, docsPathEd;
    std::array<toolkit::Clickable, 3> qaTypeBtns;
    std::string qaType;
    // The task as typed, for the call that sends it.
    api::Task Typed() const;
  };

  // The detail view's edit form, filled from the task when it opens.
  struct EditForm : TaskForm {
    // Opens the form on t's texts.
    void Open(const api::Task& t);
  };
  EditForm edit;

  // The form for a new task, in the board's place.
  struct CreateForm : TaskForm {
    // The form as opened: a creation's result closes it only while this is
    // the opening it was started from.
    Turn opened;
    // Opens the form empty, the title taking the keyboard; an opening of its
    // own.
    void Open();
  };
  CreateForm create;

  // ---- input (kanban.cpp) ----
  void handleEvents(Context& gtx);
  void handleDrop();
  void openDetail(std::shared_ptr<api::Task> t);
  void openCreate();

  // ---- drawing ----
  Rect layoutBoard(Context& gtx, const Theme& th);
  Rect layoutColumn(Context& gtx, const Theme& th, int i, const kanbanColumn& col);
  Rect layoutCard(Context& gtx, const Theme& th, const kanbanCard& card);
  Rect layoutDetail(Context& gtx, const Theme& th);
  Rect layoutTaskInfo(Context& gtx, const Theme& th, const api::Task& t);
  Rect layoutSection(const Theme& th, std::string_view title, std::string_view text,
                     toolkit::Color c);
  Rect layoutAIPromptSection(const Theme& th, std::string_view prompt);
  Rect layoutMetaRows(Context& gtx, const Theme& th, const api::Task& t);
  Rect layoutTaskActions(Context& gtx, const Theme& th, const api::Task& t);
  Rect layoutStatusButtons(Context& gtx, const Theme& th, const std::string& current);
  Rect layoutTaskEdit(Context& gtx, const Theme& th, const api::Task& t);
  Rect layoutAIPromptEditor(Context& gtx, const Theme& th);
  // A label over an editor in a box at least minDp high (inside its margin).
  Rect layoutEditorFieldHint(const Theme& th, std::string_view label, toolkit::Editor& ed,
                             bool multiLine, std::string_view hint);
  Rect layoutEditorBox(const Theme& th, toolkit::Editor& ed, bool multiLine, std::string_view hint,
                       float minDp);
  Rect layoutPromptBlock(const Theme& th, toolkit::Editor& ed, std::string_view title,
                         std::string_view explanation, std::string_view hint, float minDp);
  Rect layoutQATypeSelector(const Theme& th, std::array<toolkit::Clickable, 3>& btns,
                            const std::string& value);
  Rect layoutCreateTask(Context& gtx, const Theme& th);
  Rect layoutNewAIPrompt(Context& gtx, const Theme& th);

  // The content width the cards of a column were last laid out at (pixels).
  float lastCardWidth(int col) const { return colTops[static_cast<size_t>(col)].widthPx; }
  // Card k of column col's height in its column's offsets (pixels).
  float storedCardHeight(int col, int k) const {
    return colTops[static_cast<size_t>(col)].heights[static_cast<size_t>(k)];
  }
  // A card's height with its outer inset, for a card content width (pixels).
  static float cardHeight(const Theme& th, const kanbanCard& c, float contentWidthPx);

 private:
  void startLoad();
  void applyLoad(std::vector<api::Task> tasks, std::vector<kanbanColumn> cols);
  bool showsTask(const std::string& id) const;
  void showError(const std::string& id, const util::Error& err);
  void startSave();
  void startMove(const std::string& status);
  void startDelete();
  void startCreate();
  void startDrop(const std::string& id, const std::string& status);
  void takeCardInput();
  void pollDrag(int i);

  // Each column's card offsets, made again only when a load arrives or the
  // width its cards are laid out at changes.
  struct ColumnTops {
    toolkit::RowTops tops;
    std::vector<float> heights;
    unsigned long version = 1;
    unsigned long builtFor = 0;
    float widthPx = -1;
    float scale = 0;
  };
  const std::vector<float>& columnTops(const Theme& th, int i, float contentWidthPx);
  std::array<ColumnTops, 5> colTops;
  unsigned long loadVersion = 1;
  // The cards laid out in the last frame: only they can hold a click or start
  // a drag, so a frame's input is found without going through every card.
  std::vector<int> laidCards, laidNow;
  float detailContentH = 0;
};

}  // namespace zelmora::ui::page
