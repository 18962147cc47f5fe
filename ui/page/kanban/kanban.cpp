#include "ui/page/kanban/kanban.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

std::vector<kanbanColumn> emptyColumns() {
  std::vector<kanbanColumn> cols;
  for (const auto& d : columnTable()) cols.push_back({d.Name, d.Status, d.Color, {}});
  return cols;
}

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
  if (cardClicks.size() < allTasks.size()) cardClicks.resize(allTasks.size());
  if (cardDrags.size() < allTasks.size()) cardDrags.resize(allTasks.size());
  handleEvents(gtx);
  return Inset(Insets::All(24), [&] {
    if (showCreate)
      layoutCreateTask(gtx, th);
    else if (showDetail && detailTask)
      layoutDetail(gtx, th);
    else
      layoutBoard(gtx, th);
    // Only the cards drawn this frame can take input in the next.
    laidCards.swap(laidNow);
    laidNow.clear();
  });
}

void Kanban::SignOut() {
  startOver(*this, &Kanban::session);
}

void Kanban::Leave() {
  // The board is loaded again when it is shown again.
  loads.Void();
}

// ---- input ----------------------------------------------------------------------

void Kanban::takeCardInput() {
  // Every click is taken, so none waits for a later frame; the first opens.
  const bool canOpen = !showDetail && !showCreate && !dragging;
  for (int i : laidCards) {
    const auto k = static_cast<size_t>(i);
    if (k >= cardClicks.size() || !cardClicks[k].Clicked()) continue;
    if (canOpen && !showDetail && k < allTasks.size())
      openDetail(std::make_shared<api::Task>(allTasks[k]));
  }
  for (int i : laidCards)
    if (i != dragRecognizer) pollDrag(i);
  if (dragRecognizer >= 0) pollDrag(dragRecognizer);
}

void Kanban::pollDrag(int i) {
  const auto k = static_cast<size_t>(i);
  if (k >= cardDrags.size()) return;
  for (const Draggable::Event& e : cardDrags[k].Events()) {
    switch (e.Type) {
      case Draggable::Kind::Press: {
        if (k >= allTasks.size()) break;
        const api::Task& t = allTasks[k];
        dragRecognizer = i;
        dragIdx = i;
        dragStart = dragPos = e.Pos;
        dragTitle = t.Title;
        dragTaskID = t.ID;
        dragNumber = t.Number;
        const int src = columnOf(t.Status);
        dragSrcCol = src < 0 ? 0 : src;
        dragDstCol = dragSrcCol;
        break;
      }
      case Draggable::Kind::Drag:
        if (i != dragRecognizer) break;
        dragPos = e.Pos;
        if (!dragging && passedDragStart(dragPos.x - dragStart.x, dragPos.y - dragStart.y)) {
          dragging = true;
          if (dragIdx >= 0 && static_cast<size_t>(dragIdx) < allTasks.size())
            debug::Logf("kanban", "drag_start", "#%d", dragNumber);
        }
        if (dragging && !columns.empty())
          dragDstCol = previewColumn(dragSrcCol, dragPos.x - dragStart.x, boardWidth,
                                     static_cast<int>(columns.size()));
        break;
      case Draggable::Kind::Release:
      case Draggable::Kind::Cancel:
        if (i != dragRecognizer) break;
        if (dragging) handleDrop();
        dragging = false;
        dragRecognizer = -1;
        break;
    }
  }
}

void Kanban::handleEvents(Context&) {
  takeCardInput();
  if (backBtn.Clicked()) {
    showDetail = false;
    editing = false;
    debug::Log("kanban", "back", "to board");
  }
  if (editBtn.Clicked() && detailTask) {
    editing = true;
    titleEd.SetText(detailTask->Title);
    descEd.SetText(detailTask->Description);
    promptEd.SetText(detailTask->AIPrompt);
    qaPathEd.SetText(detailTask->QAScriptPath);
    qaTypeVal = std::string(shownQAType(detailTask->QAType));
    docsPathEd.SetText(detailTask->DocsPath);
    debug::Log("kanban", "edit", "start");
  }
  if (cancelBtn.Clicked()) editing = false;
  // Every click starts its own action: two quick Saves send two updates.
  while (saveBtn.Clicked())
    if (detailTask) startSave();
  const bool inDetail = showDetail && detailTask;
  for (size_t k = 0; k < statusBtns.size(); ++k) {
    while (statusBtns[k].Clicked()) {
      if (!inDetail) continue;
      const std::string status = taskStatuses[k];
      debug::Logf("kanban", "move_task", "id=%s \xE2\x86\x92 %s", detailTask->ID, status);
      startMove(status);
    }
  }
  while (deleteBtn.Clicked()) {
    if (!inDetail) continue;
    debug::Logf("kanban", "delete_task", "id=%s", detailTask->ID);
    startDelete();
  }
  if (createBtn.Clicked()) openCreate();
  if (createCanc.Clicked()) showCreate = false;
  while (createSave.Clicked())
    if (!newTitleEd.Text.empty()) startCreate();
  for (size_t k = 0; k < qaTypes.size(); ++k) {
    if (newQATypeBtns[k].Clicked()) newQATypeVal = qaTypes[k];
    if (qaTypeBtns[k].Clicked()) qaTypeVal = qaTypes[k];
  }
}

void Kanban::handleDrop() {
  if (columns.empty()) return;
  // By identity: the list may have been replaced since the press.
  const api::Task* t = nullptr;
  if (dragIdx >= 0 && static_cast<size_t>(dragIdx) < allTasks.size() &&
      allTasks[static_cast<size_t>(dragIdx)].ID == dragTaskID)
    t = &allTasks[static_cast<size_t>(dragIdx)];
  if (!t) {
    debug::Logf("kanban", "drop_err", "task #%d is no longer on the board", dragNumber);
    return;
  }
  const int src = columnOf(t->Status);
  if (src < 0) return;
  const int n = static_cast<int>(columns.size());
  const float dx = dragPos.x - dragStart.x;
  const int shift = dropShift(dx, boardWidth, n);
  const int target = clampColumn(src + shift, n);
  if (target == src) {
    debug::Logf("kanban", "drop_same", "#%d stayed in %s", t->Number, t->Status);
    return;
  }
  const std::string& status = columns[static_cast<size_t>(target)].Status;
  debug::Logf("kanban", "drop", "#%d \xE2\x86\x92 %s (dx=%.0f shift=%d)", t->Number, status, dx,
              shift);
  startDrop(t->ID, status);
}

void Kanban::openDetail(std::shared_ptr<api::Task> t) {
  detailTask = std::move(t);
  showDetail = true;
  editing = false;
  detailErr.clear();
  debug::Logf("kanban", "open_task", "#%d %s", detailTask->Number, detailTask->Title);
}

void Kanban::openCreate() {
  showCreate = true;
  for (Editor* e : {&newTitleEd, &newDescEd, &newPromptEd, &newQAPathEd, &newDocsPathEd})
    e->Text.clear();
  newQATypeVal = "both";
  detailErr.clear();
  newTitleEd.Focus();
  ++createGen;
}

// ---- background ---------------------------------------------------------------------

void Kanban::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  Go([c = Client, s = session, turn = loads.Take(), this]() -> Apply {
    // Superseded (a newer load asked for, sign-out, the board left), the load
    // stops before its next call and its board is not shown: the newer load
    // brings a whole one.
    const auto stop = [&](size_t calls) -> Apply {
      debug::Logf("kanban", "stopped", "calls=%d", calls);
      return [this, s] {
        if (s == session) loading = false;
      };
    };
    // A failed listing counts as an empty one: the board shows what was
    // found, and the error line says what was not.
    const auto projects = c->ListProjects();
    size_t calls = 1;
    std::string first;
    std::vector<api::Task> tasks;
    std::string err = projects.Ok() ? "" : "Could not load the projects: " + projects.Err;
    if (projects.Ok()) {
      if (!projects.Value.empty()) first = projects.Value.front().ID;
      size_t failed = 0;
      std::string firstErr;
      for (const auto& p : projects.Value) {
        if (turn.Stale()) return stop(calls);
        auto r = c->ListTasks(p.ID);
        ++calls;
        if (!r.Ok()) {
          if (failed++ == 0) firstErr = r.Err;
          continue;
        }
        for (auto& t : r.Value) tasks.push_back(std::move(t));
      }
      if (failed > 0)
        err = util::Format("Could not load the tasks of %d of %d projects: %s", failed,
                           projects.Value.size(), firstErr);
    }
    auto cols = assignColumns(tasks);
    return [this, s, first = std::move(first), tasks = std::move(tasks), cols = std::move(cols),
            err = std::move(err)]() mutable {
      if (s != session) return;
      if (!first.empty() && projectID.empty()) projectID = first;
      loadErr = std::move(err);
      applyLoad(std::move(tasks), std::move(cols));
    };
  });
}

void Kanban::applyLoad(std::vector<api::Task> tasks, std::vector<kanbanColumn> cols) {
  // Input given to the cards as they were drawn acts on the tasks they showed.
  takeCardInput();
  allTasks = std::move(tasks);
  columns = std::move(cols);
  loading = false;
  ++loadVersion;
  laidCards.clear();
  if (cardClicks.size() < allTasks.size()) cardClicks.resize(allTasks.size());
  if (cardDrags.size() < allTasks.size()) cardDrags.resize(allTasks.size());
  if (!dragTaskID.empty()) {
    dragIdx = -1;
    for (size_t i = 0; i < allTasks.size(); ++i)
      if (allTasks[i].ID == dragTaskID) {
        dragIdx = static_cast<int>(i);
        break;
      }
  }
  debug::Logf("kanban", "loaded", "tasks=%d", allTasks.size());
}

// The detail view's results are keyed by the task they were started for: a
// task opened again meanwhile still takes them, another task never does.
bool Kanban::showsTask(const std::string& id) const {
  return detailTask && detailTask->ID == id;
}

void Kanban::showError(const std::string& id, const std::string& err) {
  // The create form shows the same line: an action's error is not its own.
  if (showsTask(id) && !showCreate) detailErr = err;
}

void Kanban::startSave() {
  if (!Client) return;
  api::Task sent;
  sent.ID = detailTask->ID;
  sent.Title = titleEd.Text;
  sent.Description = descEd.Text;
  sent.AIPrompt = promptEd.Text;
  sent.QAScriptPath = qaPathEd.Text;
  sent.QAType = qaTypeVal;
  sent.DocsPath = docsPathEd.Text;
  Go([c = Client, sent, s = session, this]() -> Apply {
    const util::Error err = c->UpdateTaskFull(sent.ID, sent.Title, sent.Description, sent.AIPrompt,
                                              sent.QAScriptPath, sent.QAType, sent.DocsPath);
    return [this, err, sent, s] {
      if (s != session) return;
      if (!err.empty()) {
        showError(sent.ID, err);
        return;
      }
      if (showsTask(sent.ID) && showDetail) {
        detailTask->Title = sent.Title;
        detailTask->Description = sent.Description;
        detailTask->AIPrompt = sent.AIPrompt;
        detailTask->QAScriptPath = sent.QAScriptPath;
        detailTask->QAType = sent.QAType;
        detailTask->DocsPath = sent.DocsPath;
        editing = false;
      }
      Reload();
    };
  });
}

void Kanban::startMove(const std::string& status) {
  if (!Client) return;
  Go([c = Client, id = detailTask->ID, status, s = session, this]() -> Apply {
    const util::Error err = c->MoveTask(id, status);
    return [this, err, id, status, s] {
      if (s != session) return;
      if (!err.empty()) {
        showError(id, err);
        return;
      }
      if (showsTask(id) && showDetail) detailTask->Status = status;
      Reload();
    };
  });
}

void Kanban::startDelete() {
  if (!Client) return;
  Go([c = Client, id = detailTask->ID, s = session, this]() -> Apply {
    const util::Error err = c->DeleteTask(id);
    return [this, err, id, s] {
      if (s != session) return;
      if (!err.empty()) {
        showError(id, err);
        return;
      }
      if (showsTask(id)) {
        showDetail = false;
        editing = false;
      }
      Reload();
    };
  });
}

void Kanban::startCreate() {
  if (!Client) return;
  api::Task sent;
  sent.ProjectID = projectID;
  sent.Title = newTitleEd.Text;
  sent.Description = newDescEd.Text;
  sent.AIPrompt = newPromptEd.Text;
  sent.QAScriptPath = newQAPathEd.Text;
  sent.QAType = newQATypeVal;
  sent.DocsPath = newDocsPathEd.Text;
  Go([c = Client, sent, g = createGen, s = session, this]() -> Apply {
    const util::Error err =
        c->CreateTaskFull(sent.ProjectID, sent.Title, sent.Description, sent.AIPrompt,
                          sent.QAScriptPath, sent.QAType, sent.DocsPath);
    return [this, err, g, s] {
      if (s != session) return;
      const bool sameForm = g == createGen && showCreate;
      if (!err.empty()) {
        if (sameForm) detailErr = err;
        return;
      }
      if (sameForm) {
        showCreate = false;
        newQAPathEd.Text.clear();
        newDocsPathEd.Text.clear();
        newQATypeVal = "both";
      }
      Reload();
    };
  });
}

void Kanban::startDrop(const std::string& id, const std::string& status) {
  if (!Client) return;
  Go([c = Client, id, status, s = session, this]() -> Apply {
    const util::Error err = c->MoveTask(id, status);
    if (!err.empty()) {
      debug::Logf("kanban", "drop_err", "%s", err);
      return {};
    }
    return [this, s] {
      if (s == session) Reload();
    };
  });
}

void Kanban::PublishState(DebugState& m) const {
  m["columns"] = Figure(ColumnCount());
}

void Kanban::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("board", "kanban", {{"columns", std::to_string(ColumnCount())}}));
}

}  // namespace zelmora::ui::page
