/*
 * Runs the kanban board page each frame: Layout starts a load if one is due, sizes the per-task
 * click and drag recognisers, takes input, then draws the create form, the detail view or the
 * board. Loads and task actions each go through GoFor with a session ticket, a lambda that calls
 * the client and a lambda that applies its result to the page's fields. applyLoad replaces
 * allTasks and columns together, and cards refer to tasks by index, so a drag keeps its task's ID
 * and finds the index again after each load. Every successful action ends in Reload, and leaving
 * the board voids the pending load's turn.
 */
#include "ui/page/kanban/kanban.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

// One column per entry of the column table, in its order, each with no cards; assignColumns
// indexes this vector by cardColumn, so it must have as many columns as the table.
std::vector<kanbanColumn> emptyColumns() {
  std::vector<kanbanColumn> cols;
  for (const auto& d : columnTable()) cols.push_back({d.Name, d.Status, d.Color, {}});
  return cols;
}

// Each card's TaskIndex is the task's position in tasks, so it is valid only against that same
// vector. A status with no column, such as "blocked", makes cardColumn return 0, so that card
// lands in the first column.
std::vector<kanbanColumn> assignColumns(const std::vector<api::Task>& tasks) {
  std::vector<kanbanColumn> cols = emptyColumns();
  for (size_t i = 0; i < tasks.size(); ++i) {
    const api::Task& t = tasks[i];
    cols[static_cast<size_t>(cardColumn(t.Status))].Cards.push_back(
        {static_cast<int>(i), t.Number, t.Title, t.AssigneeID, t.Labels, t.Priority, t.Type});
  }
  return cols;
}

Rect Kanban::Layout(Context& gtx, const Theme& th) {
  startLoad();
  // The recogniser vectors only grow: after a load with fewer tasks the surplus ones stay, and
  // every index a card carries stays in range.
  if (cardClicks.size() < allTasks.size()) cardClicks.resize(allTasks.size());
  if (cardDrags.size() < allTasks.size()) cardDrags.resize(allTasks.size());
  // Input is handled before drawing, against laidCards as the previous frame left it.
  handleEvents(gtx);
  return Inset(Insets::All(24), [&] {
    if (create.shown)
      layoutCreateTask(gtx, th);
    else if (showDetail && detailTask)
      layoutDetail(gtx, th);
    else
      layoutBoard(gtx, th);
    // Only the cards drawn this frame can take input in the next.
    laidCards.swap(laidNow);
    // After the swap laidNow holds the older list; it is emptied so the next frame fills it from
    // nothing.
    laidNow.clear();
  });
}

void Kanban::SignOut() {
  startOver(*this);
}

void Kanban::Leave() {
  // The board is loaded again when it is shown again.
  loads.Void();
}

// ---- input ----------------------------------------------------------------------

void Kanban::takeCardInput() {
  // Every click is taken, so none waits for a later frame; the first opens.
  const bool canOpen = !showDetail && !create.shown && !drag.moving;
  for (int i : laidCards) {
    const auto k = static_cast<size_t>(i);
    // An index past either vector is skipped rather than read.
    if (k >= cardClicks.size() || !cardClicks[k].Clicked()) continue;
    if (canOpen && !showDetail && k < allTasks.size())
      openDetail(std::make_shared<api::Task>(allTasks[k]));
  }
  // Every laid card but the holder is polled first, then the holder alone, even if its card was
  // not drawn, so its release still ends the drag and it is polled only once.
  for (int i : laidCards)
    if (i != drag.recognizer) pollDrag(i);
  if (drag.recognizer >= 0) pollDrag(drag.recognizer);
}

void Kanban::pollDrag(int i) {
  const auto k = static_cast<size_t>(i);
  if (k >= cardDrags.size()) return;
  // A Press from any card takes the hold; Drag, Release and Cancel count only from the recogniser
  // that holds it.
  for (const Draggable::Event& e : cardDrags[k].Events()) {
    switch (e.Type) {
      case Draggable::Kind::Press:
        if (k < allTasks.size()) drag.Press(i, e.Pos, allTasks[k]);
        break;
      case Draggable::Kind::Drag:
        if (i != drag.recognizer) break;
        drag.pos = e.Pos;
        // The slop is checked once; after moving is set, later Drag events only update pos and the
        // preview column.
        if (!drag.moving && passedDragStart(drag.pos.x - drag.start.x, drag.pos.y - drag.start.y)) {
          drag.moving = true;
          if (drag.idx >= 0 && static_cast<size_t>(drag.idx) < allTasks.size())
            debug::Logf("kanban", "drag_start", "#%d", drag.number);
        }
        // The preview depends on srcCol and the horizontal offset only; vertical movement never
        // changes it.
        if (drag.moving && !columns.empty())
          drag.dstCol = previewColumn(drag.srcCol, drag.pos.x - drag.start.x, boardWidth,
                                      static_cast<int>(columns.size()));
        break;
      case Draggable::Kind::Release:
      case Draggable::Kind::Cancel:
        if (i != drag.recognizer) break;
        // Only a drag that passed the slop drops; a press released in place just ends.
        if (drag.moving) handleDrop();
        // End resets only moving and recognizer; taskID stays, and applyLoad still uses it to
        // refresh idx.
        drag.End();
        break;
    }
  }
}

void Kanban::Drag::Press(int i, ImVec2 at, const api::Task& t) {
  recognizer = i;
  idx = i;
  start = pos = at;
  title = t.Title;
  taskID = t.ID;
  number = t.Number;
  // A status with no column starts the drag from column 0, where cardColumn drew the card.
  const int src = columnOf(t.Status);
  srcCol = src < 0 ? 0 : src;
  dstCol = srcCol;
}

void Kanban::handleEvents(Context&) {
  takeCardInput();
  if (backBtn.Clicked()) {
    showDetail = false;
    edit.shown = false;
    debug::Log("kanban", "back", "to board");
  }
  // The edit form takes its texts from detailTask, the view's own copy, not from allTasks.
  if (editBtn.Clicked() && detailTask) {
    edit.Open(*detailTask);
    debug::Log("kanban", "edit", "start");
  }
  if (edit.cancelBtn.Clicked()) edit.shown = false;
  // Every click starts its own action: two quick Saves send two updates.
  while (edit.saveBtn.Clicked())
    if (detailTask) startSave();
  const bool inDetail = showDetail && detailTask;
  // Button k sends taskStatuses[k]. Every click is drained even outside the detail view, where it
  // is dropped, so none waits for the view to open.
  for (size_t k = 0; k < statusBtns.size(); ++k) {
    while (statusBtns[k].Clicked()) {
      if (!inDetail) continue;
      const std::string status = taskStatuses[k];
      debug::Logf("kanban", "move_task", "id=%s \xE2\x86\x92 %s", detailTask->ID, status);
      startMove(status);
    }
  }
  // Drained the same way: a click outside the detail view is discarded.
  while (deleteBtn.Clicked()) {
    if (!inDetail) continue;
    debug::Logf("kanban", "delete_task", "id=%s", detailTask->ID);
    startDelete();
  }
  if (createBtn.Clicked()) openCreate();
  if (create.cancelBtn.Clicked()) create.shown = false;
  // A Save with an empty title is used up without starting a creation.
  while (create.saveBtn.Clicked())
    if (!create.titleEd.Text.empty()) startCreate();
  // Button k selects qaTypes[k]; if two of a form's buttons are clicked in one frame, the higher
  // index is kept.
  for (size_t k = 0; k < qaTypes.size(); ++k) {
    if (create.qaTypeBtns[k].Clicked()) create.qaType = qaTypes[k];
    if (edit.qaTypeBtns[k].Clicked()) edit.qaType = qaTypes[k];
  }
}

void Kanban::handleDrop() {
  if (columns.empty()) return;
  // By identity: the list may have been replaced since the press.
  const api::Task* t = nullptr;
  if (drag.idx >= 0 && static_cast<size_t>(drag.idx) < allTasks.size() &&
      allTasks[static_cast<size_t>(drag.idx)].ID == drag.taskID)
    t = &allTasks[static_cast<size_t>(drag.idx)];
  if (!t) {
    debug::Logf("kanban", "drop_err", "task #%d is no longer on the board", drag.number);
    return;
  }
  // The source is the task's status now, not drag.srcCol, so a load that moved the task during the
  // drag counts; a status with no column drops nothing.
  const int src = columnOf(t->Status);
  if (src < 0) return;
  const int n = static_cast<int>(columns.size());
  const float dx = drag.pos.x - drag.start.x;
  // Example: boardWidth 1000 over five columns gives w = 200; dx = 250 gives (250 + 100) / 200 =
  // 1.75, shift 1, so a card from column 1 goes to column 2. Clamping puts a drag past the edge in
  // the last column.
  const int shift = dropShift(dx, boardWidth, n);
  const int target = clampColumn(src + shift, n);
  if (target == src) {
    debug::Logf("kanban", "drop_same", "#%d stayed in %s", t->Number, t->Status);
    return;
  }
  const std::string& status = columns[static_cast<size_t>(target)].Status;
  debug::Logf("kanban", "drop", "#%d \xE2\x86\x92 %s (dx=%.0f shift=%d)", t->Number, status, dx,
              shift);
  // The status sent is the target column's own, so a drop can only set one of the five column
  // statuses.
  startDrop(t->ID, status);
}

void Kanban::openDetail(std::shared_ptr<api::Task> t) {
  // The view keeps this copy; the changes made to it after a save or move never reach allTasks,
  // which only a load replaces.
  detailTask = std::move(t);
  showDetail = true;
  edit.shown = false;
  // Cleared so an error left by another task or by a creation is not shown for this one.
  detailErr = {};
  debug::Logf("kanban", "open_task", "#%d %s", detailTask->Number, detailTask->Title);
}

void Kanban::openCreate() {
  create.Open();
  detailErr = {};
}

// Copies only the form's six fields; ID, ProjectID and status are left unset for the caller.
api::Task Kanban::TaskForm::Typed() const {
  api::Task t;
  t.Title = titleEd.Text;
  t.Description = descEd.Text;
  t.AIPrompt = promptEd.Text;
  t.QAScriptPath = qaPathEd.Text;
  t.QAType = qaType;
  t.DocsPath = docsPathEd.Text;
  return t;
}

void Kanban::EditForm::Open(const api::Task& t) {
  shown = true;
  titleEd.SetText(t.Title);
  descEd.SetText(t.Description);
  promptEd.SetText(t.AIPrompt);
  qaPathEd.SetText(t.QAScriptPath);
  // An empty QA type is shown as "both", so saving without touching the selector sends "both"
  // rather than an empty value.
  qaType = std::string(shownQAType(t.QAType));
  docsPathEd.SetText(t.DocsPath);
}

// Emptied in place, not made anew: a field made anew would be another one to
// the window, which would forget what it kept of it.
void Kanban::CreateForm::Open() {
  shown = true;
  for (Editor* e : {&titleEd, &descEd, &promptEd, &qaPathEd, &docsPathEd}) e->Text.clear();
  qaType = "both";
  titleEd.Focus();
  // Voiding the turn makes a creation started from an earlier opening find form.Current() false,
  // so its result can no longer close or mark this form.
  opened.Void();
}

// ---- background ---------------------------------------------------------------------

namespace {

// What a load of the board found, or that it stopped before its end.
struct boardLoad {
  // Set when the turn went stale mid-load; the receiving side then only clears loading and keeps
  // the old board.
  bool stopped = false;
  std::string first;  // the first project's
  std::vector<api::Task> tasks;
  std::vector<kanbanColumn> cols;
  std::string err;
};

}  // namespace

void Kanban::startLoad() {
  // One load runs at a time, and needLoad is cleared as it starts, so setting it again during this
  // load asks for another once loading is cleared.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(),
      [c = Client, turn = loads.Take()] {
        boardLoad out;
        // A failed listing counts as an empty one: the board shows what was
        // found, and the error line says what was not.
        const auto projects = c->ListProjects();
        // Counts client calls, starting at 1 for the project list; logged if the load stops.
        size_t calls = 1;
        if (!projects.Ok()) {
          out.err = "Could not load the projects: " + projects.Err;
        } else {
          // Kept even if later task listings fail; projectID adopts it only while empty.
          if (!projects.Value.empty()) out.first = projects.Value.front().ID;
          size_t failed = 0;
          std::string firstErr;
          for (const auto& p : projects.Value) {
            // Superseded (a newer load asked for, sign-out, the board left),
            // the load stops before its next call and its board is not shown:
            // the newer load brings a whole one.
            if (turn.Stale()) {
              debug::Logf("kanban", "stopped", "calls=%d", calls);
              out.stopped = true;
              return out;
            }
            auto r = c->ListTasks(p.ID);
            ++calls;
            if (!r.Ok()) {
              // Only the first failure's message is kept and the rest are counted: with 2 of 5
              // failing the line reads "Could not load the tasks of 2 of 5 projects: " and the
              // first error.
              if (failed++ == 0) firstErr = r.Err;
              continue;
            }
            for (auto& t : r.Value) out.tasks.push_back(std::move(t));
          }
          if (failed > 0)
            out.err = util::Format("Could not load the tasks of %d of %d projects: %s", failed,
                                   projects.Value.size(), firstErr);
        }
        // Built from the same vector that goes to applyLoad, so each card's TaskIndex matches
        // allTasks.
        out.cols = assignColumns(out.tasks);
        return out;
      },
      [this](boardLoad r) {
        // A stopped load changes only loading, so the next startLoad can run the newer one.
        if (r.stopped) {
          loading = false;
          return;
        }
        // A load never replaces a project already chosen.
        if (!r.first.empty() && projectID.empty()) projectID = r.first;
        // Moved in even when empty, so a complete load clears an older error.
        loadErr = std::move(r.err);
        applyLoad(std::move(r.tasks), std::move(r.cols));
      });
}

void Kanban::applyLoad(std::vector<api::Task> tasks, std::vector<kanbanColumn> cols) {
  // Input given to the cards as they were drawn acts on the tasks they showed.
  takeCardInput();
  allTasks = std::move(tasks);
  columns = std::move(cols);
  loading = false;
  // Bumped on every load, which tells the column offset caches that a load has arrived.
  ++loadVersion;
  // The laid indices pointed into the old list; cleared so they take no input until the board is
  // drawn again.
  laidCards.clear();
  if (cardClicks.size() < allTasks.size()) cardClicks.resize(allTasks.size());
  if (cardDrags.size() < allTasks.size()) cardDrags.resize(allTasks.size());
  // A drag in progress keeps its task: idx becomes its new position, or -1 if the load no longer
  // has it, which handleDrop then reports.
  if (!drag.taskID.empty()) {
    drag.idx = -1;
    for (size_t i = 0; i < allTasks.size(); ++i)
      if (allTasks[i].ID == drag.taskID) {
        drag.idx = static_cast<int>(i);
        break;
      }
  }
  debug::Logf("kanban", "loaded", "tasks=%d", allTasks.size());
}

// The detail view's results are keyed by the task they were started for: a
// task opened again meanwhile still takes them, another task never does.
bool Kanban::showsTask(const std::string& id) const {
  // True while a detail task with that ID exists, whether or not the detail view is shown.
  return detailTask && detailTask->ID == id;
}

void Kanban::showError(const std::string& id, const util::Error& err) {
  // The create form shows the same line: an action's error is not its own.
  if (showsTask(id) && !create.shown) detailErr = err;
}

void Kanban::startSave() {
  if (!Client) return;
  // sent is captured by value in both lambdas, so later typing changes neither what is sent nor
  // what is applied.
  api::Task sent = edit.Typed();
  sent.ID = detailTask->ID;
  GoFor(
      session.Take(),
      [c = Client, sent] {
        return c->UpdateTaskFull(sent.ID, sent.Title, sent.Description, sent.AIPrompt,
                                 sent.QAScriptPath, sent.QAType, sent.DocsPath);
      },
      [this, sent](util::Error err) {
        if (!err.empty()) {
          showError(sent.ID, err);
          return;
        }
        // The copy is patched at once so the view shows the saved texts before the reload; another
        // task open by then is left alone.
        if (showsTask(sent.ID) && showDetail) {
          detailTask->Title = sent.Title;
          detailTask->Description = sent.Description;
          detailTask->AIPrompt = sent.AIPrompt;
          detailTask->QAScriptPath = sent.QAScriptPath;
          detailTask->QAType = sent.QAType;
          detailTask->DocsPath = sent.DocsPath;
          edit.shown = false;
        }
        Reload();
      });
}

void Kanban::startMove(const std::string& status) {
  if (!Client) return;
  // Copied now, since detailTask may point to another task when the result arrives.
  const std::string id = detailTask->ID;
  GoFor(
      session.Take(), [c = Client, id, status] { return c->MoveTask(id, status); },
      [this, id, status](util::Error err) {
        if (!err.empty()) {
          showError(id, err);
          return;
        }
        if (showsTask(id) && showDetail) detailTask->Status = status;
        Reload();
      });
}

void Kanban::startDelete() {
  if (!Client) return;
  const std::string id = detailTask->ID;
  GoFor(
      session.Take(), [c = Client, id] { return c->DeleteTask(id); },
      [this, id](util::Error err) {
        if (!err.empty()) {
          showError(id, err);
          return;
        }
        // Only the deleted task's view closes; detailTask still holds it until another task opens.
        if (showsTask(id)) {
          showDetail = false;
          edit.shown = false;
        }
        Reload();
      });
}

void Kanban::startCreate() {
  if (!Client) return;
  api::Task sent = create.Typed();
  // Each new task goes to projectID, which stays empty until a load finds a project.
  sent.ProjectID = projectID;
  GoFor(
      session.Take(),
      [c = Client, sent] {
        return c->CreateTaskFull(sent.ProjectID, sent.Title, sent.Description, sent.AIPrompt,
                                 sent.QAScriptPath, sent.QAType, sent.DocsPath);
      },
      // The form the creation was started from, if it is still open, takes
      // its result; the board reloads either way.
      [this, form = create.opened.Take()](util::Error err) {
        // The form may have been reopened, making the turn no longer current, or closed meanwhile.
        const bool sameForm = form.Current() && create.shown;
        if (!err.empty()) {
          if (sameForm) detailErr = err;
          return;
        }
        if (sameForm) {
          create.shown = false;
          // Title, description and prompt are left as typed; Open empties all five editors at the
          // next opening.
          create.qaPathEd.Text.clear();
          create.docsPathEd.Text.clear();
          create.qaType = "both";
        }
        Reload();
      });
}

void Kanban::startDrop(const std::string& id, const std::string& status) {
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, id, status] {
        // The error is only logged; a failed drop leaves the board unchanged and sets no error
        // line.
        const util::Error err = c->MoveTask(id, status);
        if (!err.empty()) debug::Logf("kanban", "drop_err", "%s", err);
        return err.empty();
      },
      [this](bool moved) {
        if (moved) Reload();
      });
}

void Kanban::PublishState(DebugState& m) const {
  m["columns"] = Figure(ColumnCount());
}

void Kanban::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("board", "kanban", {{"columns", std::to_string(ColumnCount())}}));
}

}  // namespace zelmora::ui::page
