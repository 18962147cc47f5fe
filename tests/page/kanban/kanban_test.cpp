/*
 * Tests the kanban board in two layers. The first is the free functions in page that map statuses,
 * drags, colours and task fields to columns, buttons and texts. The second is the page::Kanban
 * screen, driven by real mouse input against a KanbanClient. The screen lists projects, then each
 * project's tasks, lays cards into five columns by exact status, and sends moves, edits, creates
 * and deletes. Late replies must land only on the view of the task they were made for. Tests hold
 * client calls so that reloads, sign-outs and reopened views happen while a reply is in flight,
 * then check calls, fields and debug events.
 */
#include "ui/page/kanban/kanban.h"

#include <gmock/gmock.h>

#include <functional>

#include "tests/page/common/page_fixture.h"
#include "tests/page/kanban/kanban_client.h"
#include "ui/theme/theme.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using Call = StandInClient::Call;

// Builds a task with the fields the board shows. Medium priority gives no priority pill and keeps
// the card plain.
api::Task task(const std::string& id, int64_t number, const std::string& title,
               const std::string& status, const std::string& project = "p1") {
  api::Task t;
  t.ID = id;
  t.ProjectID = project;
  t.Number = number;
  t.Title = title;
  t.Status = status;
  t.Priority = "medium";
  t.Type = "feature";
  return t;
}

// ---- pure rules ----------------------------------------------------------------------

TEST(KanbanWords, EveryStatusSpellingFindsItsColumnOrBacklog) {
  struct Case {
    std::string status;
    int column;
  };
  const std::vector<Case> cases = {
      {"backlog", 0}, {"todo", 1},          {"in_progress", 2}, {"review", 3},
      {"done", 4},    {"blocked", 0},       {"cancelled", 0},   {"Done", 0},
      {"", 0},        {"TODO", 0},          {"in progress", 0}, {" done", 0},
      {"done ", 0},   {"r\xC3\xA9view", 0},
  };
  std::vector<api::Task> tasks;
  // Task i has number i, so each card can be traced back to its case.
  for (size_t i = 0; i < cases.size(); ++i)
    tasks.push_back(task("t" + std::to_string(i), static_cast<int64_t>(i), "x", cases[i].status));
  // assignColumns always makes five columns here. Only the exact lower-case spellings of the five
  // column statuses match. Every other status, including blocked, cancelled, capitalised or padded
  // spellings, falls into Backlog.
  const auto cols = page::assignColumns(tasks);
  ASSERT_EQ(cols.size(), 5u);
  EXPECT_EQ(cols[0].Name, "Backlog");
  EXPECT_EQ(cols[2].Status, "in_progress");
  EXPECT_EQ(cols[3].Color, theme::ColorPurple);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].status);
    EXPECT_EQ(page::cardColumn(cases[i].status), cases[i].column);
    // The card stands in its column, pointing back at its task.
    const auto& cards = cols[static_cast<size_t>(cases[i].column)].Cards;
    const bool found = std::any_of(cards.begin(), cards.end(), [&](const page::kanbanCard& c) {
      return c.TaskIndex == static_cast<int>(i) && c.Number == static_cast<int64_t>(i);
    });
    EXPECT_TRUE(found);
  }
  // Load order within a column.
  const auto& backlog = cols[0].Cards;
  EXPECT_TRUE(std::is_sorted(backlog.begin(), backlog.end(), [](const auto& a, const auto& b) {
    return a.TaskIndex < b.TaskIndex;
  }));
}

TEST(KanbanWords, PreviewAndDropFollowTheirOwnThresholds) {
  // A board 1000 pixels wide: columns of 200.
  struct Case {
    float dx;
    int preview;  // from To Do
    int shift;
  };
  // With columns of 200, the drop rounds dx to the nearest column, half away from zero: 100 gives
  // 1, 99 gives 0, -100 gives -1. The preview moves only past 0.7 of a column, so 140 shows To Do
  // plus one and 139 does not. The preview is clamped to columns 0 to 4 (1200 gives 4), but the
  // shift is not clamped (1200 gives 6).
  const std::vector<Case> cases = {
      {0, 1, 0},     {99, 1, 0},    {100, 1, 1},   {120, 1, 1},    {139, 1, 1},
      {140, 2, 1},   {299, 2, 1},   {300, 2, 2},   {340, 3, 2},    {-99, 1, 0},
      {-100, 1, -1}, {-139, 1, -1}, {-140, 0, -1}, {-1000, 0, -5}, {1200, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    EXPECT_EQ(page::previewColumn(1, c.dx, 1000, 5), c.preview);
    EXPECT_EQ(page::dropShift(c.dx, 1000, 5), c.shift);
  }
  // Clamping column 1 plus a shift of 6 lands on the last column, 4.
  EXPECT_EQ(page::clampColumn(1 + 6, 5), 4);
  EXPECT_EQ(page::clampColumn(-3, 5), 0);
  // Before the board was ever drawn a column counts 200 pixels.
  EXPECT_EQ(page::dragColumnWidth(0, 5), 200);
  // A board narrower than five columns of 200 still counts 200 a column; 1500 over 5 gives 300.
  EXPECT_EQ(page::dragColumnWidth(4, 5), 200);
  EXPECT_EQ(page::dragColumnWidth(1000, 5), 200);
  EXPECT_EQ(page::dragColumnWidth(1500, 5), 300);
  // A width of 0 also counts 200 a column, so 100 is half a column and rounds to 1.
  EXPECT_EQ(page::dropShift(100, 0, 5), 1);
  // More than 10 pixels from the press; exactly 10 is not enough.
  EXPECT_FALSE(page::passedDragStart(6, 8));
  EXPECT_FALSE(page::passedDragStart(-10, 0));
  EXPECT_TRUE(page::passedDragStart(10.1f, 0));
  EXPECT_TRUE(page::passedDragStart(0, -10.1f));
}

TEST(KanbanWords, MetaRowsAndStatusButtons) {
  api::Task t;
  // A default task has no metadata rows.
  EXPECT_TRUE(page::metaRows(t).empty());
  t.Branch = "feature/x";
  t.PRNumber = 42;
  // An empty repository name still gets its own row, in list order.
  t.Repos = {"repo-1", ""};
  t.StoryPoints = 5;
  t.AssigneeID = "user-7";
  std::vector<std::string> got;
  for (const auto& r : page::metaRows(t)) got.push_back(r.label + "=" + r.value);
  EXPECT_THAT(got, ElementsAre("Branch=feature/x", "Pull Request=#42", "Repository=repo-1",
                               "Repository=", "Story Points=5", "Assignee=user-7"));
  t = api::Task{};
  t.PRNumber = -3;
  t.StoryPoints = 0;
  // A negative PR number and zero story points give no rows.
  EXPECT_TRUE(page::metaRows(t).empty());

  struct Case {
    std::string status;
    std::vector<int> buttons;
  };
  // The buttons index seven statuses, with review at 3, backlog at 0 and cancelled at 6. The list
  // leaves out the task's current status. A status spelled any other way, empty or capitalised,
  // leaves all seven.
  const std::vector<Case> cases = {
      {"review", {0, 1, 2, 4, 5, 6}},    {"backlog", {1, 2, 3, 4, 5, 6}},
      {"cancelled", {0, 1, 2, 3, 4, 5}}, {"", {0, 1, 2, 3, 4, 5, 6}},
      {"Review", {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(page::statusButtons(c.status), c.buttons);
  }
}

TEST(KanbanWords, ColoursAndTexts) {
  struct Case {
    std::string word;
    toolkit::Color status, priority;
  };
  const std::vector<Case> cases = {
      {"done", theme::ColorSuccess, theme::ColorTextSubtle},
      {"todo", theme::ColorAccent, theme::ColorTextSubtle},
      {"review", theme::ColorPurple, theme::ColorTextSubtle},
      {"blocked", theme::ColorDanger, theme::ColorTextSubtle},
      {"in_progress", theme::ColorWarning, theme::ColorTextSubtle},
      {"cancelled", theme::ColorTextSubtle, theme::ColorTextSubtle},
      {"", theme::ColorTextSubtle, theme::ColorTextSubtle},
      {"high", theme::ColorTextSubtle, theme::ColorWarning},
      {"critical", theme::ColorTextSubtle, theme::ColorDanger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Status colours apply only to status words, and priority colours only to high and critical.
    // Any other word gets the subtle text colour.
    EXPECT_EQ(page::statusColor(c.word), c.status);
    EXPECT_EQ(page::priorityColor(c.word), c.priority);
  }
  EXPECT_FALSE(page::showsPriorityPill("medium"));
  EXPECT_FALSE(page::showsPriorityPill("low"));
  EXPECT_FALSE(page::showsPriorityPill(""));
  EXPECT_TRUE(page::showsPriorityPill("high"));
  // Infra is yellow on the board and blue in the detail view.
  EXPECT_EQ(page::cardTypeColor("infra"), theme::ColorWarning);
  EXPECT_EQ(page::detailTypeColor("infra"), theme::ColorAccent);
  EXPECT_EQ(page::cardTypeColor("bug"), theme::ColorDanger);
  EXPECT_EQ(page::qaTypeColor("smoke"), theme::ColorWarning);
  EXPECT_EQ(page::qaTypeColor("regression"), theme::ColorPurple);
  EXPECT_EQ(page::qaTypeColor("both"), theme::ColorAccent);
  // An empty QA type is shown as both; any other text is shown as stored.
  EXPECT_EQ(page::shownQAType(""), "both");
  EXPECT_EQ(page::shownQAType("custom"), "custom");
  // When the target column is the starting one, the text tells how to drag instead of naming a
  // target.
  EXPECT_EQ(page::dragStatusText(7, "Fix it", "To Do", "To Do"),
            "Moving #7 \"Fix it\"  (drag left/right to change column)");
  EXPECT_EQ(page::dragStatusText(7, "Fix it", "To Do", "Review"),
            "Moving #7 \"Fix it\"  \xE2\x86\x92  Review");
}

// ---- the screen ----------------------------------------------------------------------

class KanbanTest : public PageTest<KanbanClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    client->Projects = {{"p1", "Platform", "platform"}, {"p2", "Website", "website"}};
    // p1 holds one To Do task, one Backlog task and one blocked task, which also lands in Backlog.
    // p2 holds one Review task.
    client->Tasks["p1"] = {task("t1", 1, "First", "todo"), task("t2", 2, "Second", "backlog"),
                           task("t3", 3, "Third", "blocked")};
    client->Tasks["p2"] = {task("t4", 1, "Fourth", "review", "p2")};
    screen.Client = client;
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  void load() {
    screen.Reload();
    draw();
    // An ASSERT inside this helper only returns from the helper. The calling test goes on after a
    // failed load.
    ASSERT_TRUE(toolkit::WaitAndApply());
    // Two more frames lay the loaded board out before a test reads boardWidth or card sizes from
    // it.
    draw();
    draw();
  }
  // The centre of the first card of column c, as the board lays it out in
  // a 1280 x 800 window: inset 24, header 24 and 12 below, column header 32.
  ImVec2 firstCard(int c) {
    // Five columns share 1280 less two insets of 24 and four gaps of 12, so each is 1184 / 5 =
    // 236.8 wide. Column 1's first card is then pressed at x 391.2, y 116.25.
    const float colW = (1280 - 48 - 4 * 12) / 5.0f;
    return ImVec2(24 + c * (colW + 12) + colW / 2, 24 + 24 + 12 + 32.25f + 4 + 20);
  }
  // Presses at from, moves by dx (in steps), releases; a frame each.
  void drag(ImVec2 from, float dx, float dy = 0) {
    hl.MoveMouse(from.x, from.y);
    draw();
    hl.MouseButton(true);
    draw();
    // Four evenly spaced moves, one frame each, let the screen follow the motion frame by frame
    // instead of seeing one jump.
    for (int i = 1; i <= 4; ++i) {
      hl.MoveMouse(from.x + dx * i / 4, from.y + dy * i / 4);
      draw();
    }
    hl.MouseButton(false);
    draw();
  }
  // Keeps only the recorded calls with this op name, in call order.
  std::vector<Call> calls(const std::string& op) {
    std::vector<Call> out;
    for (const auto& c : client->Calls())
      if (c.Op == op) out.push_back(c);
    return out;
  }

  page::Kanban screen;
};

TEST_F(KanbanTest, LoadsEveryProjectsTasksInOrderAndAdoptsTheFirstProject) {
  // Nothing is loaded, and drawing alone starts no call; loading waits for Reload.
  EXPECT_EQ(screen.ColumnCount(), 0);
  draw();
  EXPECT_TRUE(client->Calls().empty());
  load();
  // Projects are listed first, then each project's tasks one after another in list order.
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"ListProjects", {}}, Call{"ListTasks", {"p1"}},
                                           Call{"ListTasks", {"p2"}}));
  EXPECT_EQ(screen.ActiveProjectID(), "p1");
  ASSERT_EQ(screen.ColumnCount(), 5);
  EXPECT_EQ(screen.allTasks.size(), 4u);
  ASSERT_EQ(screen.columns[0].Cards.size(), 2u);  // "backlog" and "blocked"
  EXPECT_EQ(screen.columns[0].Cards[1].Title, "Third");
  // allTasks keeps load order across projects, so p2's task t4 is index 3 and lands in Review.
  EXPECT_EQ(screen.columns[3].Cards[0].TaskIndex, 3);
  EXPECT_THAT(events(), Contains("kanban|loaded|tasks=4"));

  // A later load keeps the project, even when the first one is gone.
  client->Projects = {{"p2", "Website", "website"}};
  load();
  // p1 stays active although it is gone, and allTasks holds only p2's task.
  EXPECT_EQ(screen.ActiveProjectID(), "p1");
  EXPECT_EQ(screen.allTasks.size(), 1u);
}

TEST_F(KanbanTest, FailedListingsShowWhatWasFound) {
  const std::string down = "rpc error: code = Unavailable desc = down";
  // Every ListTasks fails, so the error counts 2 of 2 projects while the board still shows five
  // empty columns.
  client->SetFail("ListTasks", down);
  load();
  EXPECT_EQ(screen.ColumnCount(), 5);
  EXPECT_TRUE(screen.allTasks.empty());
  EXPECT_EQ(screen.ActiveProjectID(), "p1");
  EXPECT_EQ(screen.detailErr, "");
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:board:Could not load the tasks of 2 of 2 projects: " + down));

  // One project's tasks: the board shows the other's, under the error line.
  client->SetFails({{"ListTasks:p2", down}});
  load();
  EXPECT_EQ(screen.allTasks.size(), 3u);
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:board:Could not load the tasks of 1 of 2 projects: " + down));
  // The error line belongs to the board, not to a task's view.
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[0]));
  // Opening a task hides the board's notices.
  EXPECT_TRUE(screen.DebugNotices().empty());
  screen.backBtn.Click();
  draw();
  client->ClearFails();
  load();
  // A clean load clears the board's error line.
  EXPECT_TRUE(screen.DebugNotices().empty());
  EXPECT_EQ(screen.allTasks.size(), 4u);

  client->SetFails({{"ListProjects", "rpc error: code = Unavailable desc = down"}});
  // A fresh screen whose ListProjects fails adopts no project, but still draws five columns and
  // logs a load of zero tasks.
  page::Kanban fresh;
  fresh.Client = client;
  fresh.Reload();
  frame([&](toolkit::Context& gtx) { return fresh.Layout(gtx, th); });
  toolkit::WaitAndApply();
  EXPECT_EQ(fresh.ColumnCount(), 5);
  EXPECT_EQ(fresh.ActiveProjectID(), "");
  EXPECT_THAT(Shown(fresh.DebugNotices()),
              ElementsAre("error:board:Could not load the projects: " + down));
  EXPECT_THAT(events(), Contains("kanban|loaded|tasks=0"));
}

TEST_F(KanbanTest, ActionResultsFollowTheirTaskIntoAViewOpenedAgain) {
  load();
  const auto open = [&](size_t i) {
    screen.openDetail(std::make_shared<api::Task>(screen.allTasks[i]));
    draw();
  };
  // A move whose reply comes after the task was left and opened again.
  open(0);
  client->Hold("MoveTask");
  screen.statusBtns[3].Click();  // "Review"
  draw();
  ASSERT_TRUE(client->WaitReached("MoveTask"));
  // open(0) builds a new copy of t1, so the reply must find the view by its task rather than by
  // the copy it started from.
  screen.backBtn.Click();
  draw();
  open(0);
  client->Release("MoveTask");
  // applyUntil keeps applying results until the reopened view shows review.
  ASSERT_TRUE(applyUntil([&] { return screen.detailTask->Status == "review"; }));
  toolkit::WaitAndApply();

  // Its failure reaches the view opened again too.
  client->SetFail("DeleteTask", "rpc error: code = PermissionDenied desc = no");
  client->Hold("DeleteTask");
  screen.deleteBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("DeleteTask"));
  // t2 and then t1 are opened again before the failure lands, and the failure still reaches t1's
  // view.
  open(1);
  open(0);
  client->Release("DeleteTask");
  ASSERT_TRUE(applyUntil([&] { return !screen.detailErr.empty(); }));
  EXPECT_EQ(screen.detailErr, "rpc error: code = PermissionDenied desc = no");
  EXPECT_TRUE(screen.showDetail);
  toolkit::WaitAndApply();

  // A result for another task never writes the open view, failed or not.
  for (const char* failure : {"late", ""}) {
    SCOPED_TRACE(failure);
    client->SetFails({{"MoveTask", failure}});
    client->Hold("MoveTask");
    open(0);
    screen.statusBtns[4].Click();  // "Done" for t1
    draw();
    ASSERT_TRUE(client->WaitReached("MoveTask"));
    open(1);
    client->Release("MoveTask");
    toolkit::WaitAndApply();
    draw();
    // t2's view keeps its own status and shows no error.
    EXPECT_EQ(screen.detailTask->ID, "t2");
    EXPECT_EQ(screen.detailTask->Status, "backlog");
    EXPECT_EQ(screen.detailErr, "");
    EXPECT_TRUE(screen.showDetail);
  }
}

TEST_F(KanbanTest, AReloadDuringALoadMakesExactlyOneMore) {
  // The first load is held in ListProjects, so the two further Reloads arrive while it runs.
  client->Hold("ListProjects");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListProjects"));
  screen.Reload();
  screen.Reload();
  draw();
  client->Release("ListProjects");
  toolkit::WaitAndApply();
  // Extra frames give any further queued load the chance to start. Two ListProjects in all means
  // the two Reloads led to one more load.
  for (int i = 0; i < 3; ++i) {
    draw();
    toolkit::WaitAndApply();
  }
  EXPECT_EQ(calls("ListProjects").size(), 2u);
}

// Superseded while it lists one project's tasks, a load makes no further
// call and shows no board of what it found so far.
TEST_F(KanbanTest, ASupersededLoadStopsBeforeItsNextProjectAndShowsNothing) {
  struct Case {
    const char* name;
    std::function<void(page::Kanban&)> supersede;
    bool loadsAgain;
  };
  const std::vector<Case> cases = {
      {"reload", [](page::Kanban& k) { k.Reload(); }, true},
      {"screen left", [](page::Kanban& k) { k.Leave(); }, false},
      {"sign-out", [](page::Kanban& k) { k.SignOut(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    debug::ResetForTest();
    debug::Enable();
    // A fresh screen and a cleared, re-enabled debug log each round keep the call and event checks
    // to this case.
    screen = page::Kanban{};
    screen.Client = client;
    client->ClearCalls();
    client->Hold("ListTasks");
    screen.Reload();
    draw();
    ASSERT_TRUE(client->WaitReached("ListTasks"));
    // Superseding happens while p1's ListTasks is held, so the load must not go on to p2.
    c.supersede(screen);
    client->Release("ListTasks");
    toolkit::WaitAndApply();
    EXPECT_THAT(client->Calls(), ElementsAre(Call{"ListProjects", {}}, Call{"ListTasks", {"p1"}}));
    EXPECT_FALSE(screen.loading);
    EXPECT_EQ(screen.ColumnCount(), 0);
    EXPECT_EQ(screen.ActiveProjectID(), "");
    // Only the stopped event is recorded, with the two calls made so far.
    EXPECT_THAT(events(), ElementsAre("kanban|stopped|calls=2"));
    draw();
    toolkit::WaitAndApply();
    // Only a reload starts a new load on the next frame. Its three calls (projects, p1, p2) make
    // 5, and all four tasks appear.
    EXPECT_EQ(client->Calls().size(), c.loadsAgain ? 5u : 2u);
    EXPECT_EQ(screen.allTasks.size(), c.loadsAgain ? 4u : 0u);
  }
}

TEST_F(KanbanTest, WithoutAClientTheBoardShowsEmptyColumnsAndCreatesNothing) {
  screen.Client.reset();
  screen.Reload();
  // Even without a client, Reload builds five empty columns.
  draw();
  EXPECT_EQ(screen.ColumnCount(), 5);
  screen.createBtn.Click();
  draw();
  screen.create.titleEd.Text = "A task";
  screen.create.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());
  // The create form stays open, since nothing was saved.
  EXPECT_TRUE(screen.create.shown);
}

TEST_F(KanbanTest, ARealDragMovesTheTaskByTheDropRule) {
  load();
  client->ClearCalls();
  // From To Do, 0.6 of a column to the right: the preview stays, the drop
  // rounds to the next column.
  const float colPx = screen.boardWidth / 5;
  drag(firstCard(1), colPx * 0.6f);
  toolkit::WaitAndApply();
  EXPECT_THAT(calls("MoveTask"), ElementsAre(Call{"MoveTask", {"t1", "in_progress"}}));
  EXPECT_THAT(events(), Contains("kanban|drag_start|#1"));
  EXPECT_FALSE(screen.drag.moving);
  // The card stays where it was until the reload that the drop asked for.
  EXPECT_EQ(screen.columns[1].Cards.size(), 1u);
  EXPECT_TRUE(screen.needLoad);
  // No click opened the task on the way.
  EXPECT_FALSE(screen.showDetail);

  // Released in place: a short wobble beyond the threshold, back home.
  client->ClearCalls();
  draw();
  toolkit::WaitAndApply();
  // 15 by 15 is about 21 pixels from the press, past the 10-pixel threshold, so this is a drag. It
  // is well under half a column, so the drop shift is 0.
  drag(firstCard(1), 15, 15);
  EXPECT_TRUE(calls("MoveTask").empty());
  EXPECT_THAT(events(), Contains("kanban|drop_same|#1 stayed in todo"));

  // A task outside the five columns drags from Backlog but drops nowhere.
  client->ClearCalls();
  const std::vector<std::string> before = events();
  // Removing t2's card from the column makes t3 the first Backlog card; its status, blocked, has
  // no column of its own. allTasks is unchanged.
  screen.columns[0].Cards.erase(screen.columns[0].Cards.begin());
  drag(firstCard(0), colPx * 2);
  toolkit::WaitAndApply();
  EXPECT_TRUE(calls("MoveTask").empty());
  EXPECT_THAT(events(), Contains("kanban|drag_start|#3"));
  // The drag start is the only new event, so the drop logs nothing.
  EXPECT_EQ(events().size(), before.size() + 1);
}

TEST_F(KanbanTest, APressWithinTheSlopIsAClickThatOpensTheTask) {
  load();
  // 3 pixels is within the 10-pixel threshold, so the press and release count as a click on t1.
  drag(firstCard(1), 3);
  draw();
  ASSERT_TRUE(screen.showDetail);
  EXPECT_EQ(screen.detailTask->ID, "t1");
  EXPECT_THAT(events(), Contains("kanban|open_task|#1 First"));
  // A separate copy: the board's task is not touched through it.
  screen.detailTask->Title = "changed";
  EXPECT_EQ(screen.allTasks[0].Title, "First");
}

TEST_F(KanbanTest, ALoadDuringADragKeepsTheDropOnItsTask) {
  load();
  client->ClearCalls();
  const ImVec2 from = firstCard(1);
  const float colPx = screen.boardWidth / 5;
  hl.MoveMouse(from.x, from.y);
  draw();
  hl.MouseButton(true);
  draw();
  // 0.3 of a column is past the drag threshold, so the card is moving while the preview still
  // shows the same column.
  hl.MoveMouse(from.x + colPx * 0.3f, from.y);
  draw();
  ASSERT_TRUE(screen.drag.moving);
  // The reload puts another task first: t1 now sits at index 1.
  client->SetTasks("p1", {task("t9", 9, "Newcomer", "todo"), task("t1", 1, "First", "todo")});
  client->SetTasks("p2", {});
  screen.Reload();
  draw();
  toolkit::WaitAndApply();
  // The drag follows t1 to its new index instead of staying on index 0, which now holds t9.
  EXPECT_EQ(screen.drag.idx, 1);
  // Two columns right of To Do is Review.
  hl.MoveMouse(from.x + colPx * 2, from.y);
  draw();
  hl.MouseButton(false);
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(calls("MoveTask"), ElementsAre(Call{"MoveTask", {"t1", "review"}}));

  // When the task is gone by the drop, nothing moves and the failure is logged.
  client->ClearCalls();
  // A frame and a wait let the reload asked for by the successful drop finish first.
  draw();
  toolkit::WaitAndApply();
  draw();
  hl.MoveMouse(from.x, from.y);
  draw();
  hl.MouseButton(true);
  draw();
  hl.MoveMouse(from.x + colPx * 0.3f, from.y);
  draw();
  ASSERT_TRUE(screen.drag.moving);
  // taskID is kept only to print in the failure message.
  const std::string gone = screen.drag.taskID;
  // This reload drops t1; p2 is still empty from the first part.
  client->SetTasks("p1", {task("t8", 8, "Other", "todo")});
  screen.Reload();
  draw();
  toolkit::WaitAndApply();
  hl.MoveMouse(from.x + colPx * 2, from.y);
  draw();
  hl.MouseButton(false);
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(calls("MoveTask").empty());
  bool logged = false;
  // rfind at position 0 checks that the event starts with the drop_err prefix.
  for (const auto& e : events()) logged = logged || e.rfind("kanban|drop_err|", 0) == 0;
  EXPECT_TRUE(logged) << gone;
}

TEST_F(KanbanTest, AFailedDropIsOnlyLogged) {
  load();
  client->SetFail("MoveTask", "rpc error: code = Internal desc = boom");
  // One column to the right rounds to a shift of 1, so a MoveTask is sent and fails.
  drag(firstCard(1), screen.boardWidth / 5);
  toolkit::WaitAndApply();
  draw();
  EXPECT_THAT(events(), Contains("kanban|drop_err|rpc error: code = Internal desc = boom"));
  EXPECT_EQ(screen.detailErr, "");
  // A failed drop asks for no reload, unlike a successful one.
  EXPECT_FALSE(screen.needLoad);
}

TEST_F(KanbanTest, EditAndSaveSendTheEditorsAndUpdateOnlyTheirOwnView) {
  load();
  auto t = std::make_shared<api::Task>(screen.allTasks[0]);
  // The edit form shows an empty QA type as both.
  t->QAType = "";
  t->Description = "Old";
  screen.openDetail(t);
  screen.editBtn.Click();
  draw();
  ASSERT_TRUE(screen.edit.shown);
  EXPECT_EQ(screen.edit.titleEd.Text, "First");
  EXPECT_EQ(screen.edit.descEd.Text, "Old");
  EXPECT_EQ(screen.edit.qaType, "both");
  screen.edit.titleEd.Text = "Renamed";
  // Button 0 selects smoke.
  screen.edit.qaTypeBtns[0].Click();
  draw();
  EXPECT_EQ(screen.edit.qaType, "smoke");
  // Two quick saves send two updates, with the texts as typed.
  screen.edit.saveBtn.Click();
  screen.edit.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  const Call want{"UpdateTaskFull", {"t1", "Renamed", "Old", "", "", "smoke", ""}};
  // Unlike sign-in, saves are not merged: both clicks send an update.
  EXPECT_THAT(calls("UpdateTaskFull"), ElementsAre(want, want));
  EXPECT_FALSE(screen.edit.shown);
  EXPECT_EQ(screen.detailTask->Title, "Renamed");
  EXPECT_EQ(screen.detailTask->QAType, "smoke");
  // A successful save updates the open view's copy and asks for a board reload.
  EXPECT_TRUE(screen.needLoad);

  // A failed save keeps the form with its input and shows the error.
  draw();
  toolkit::WaitAndApply();
  screen.editBtn.Click();
  draw();
  screen.edit.titleEd.Text = "Typed";
  client->SetFail("UpdateTaskFull", "rpc error: code = InvalidArgument desc = no");
  screen.edit.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(screen.edit.shown);
  EXPECT_EQ(screen.edit.titleEd.Text, "Typed");
  EXPECT_EQ(screen.detailErr, "rpc error: code = InvalidArgument desc = no");
  // Cancel closes the form but leaves the error on the detail view.
  screen.edit.cancelBtn.Click();
  draw();
  EXPECT_FALSE(screen.edit.shown);
  EXPECT_EQ(screen.detailErr, "rpc error: code = InvalidArgument desc = no");

  // A slow save of this task lands after another task was opened: it
  // touches neither that view nor its error line.
  client->ClearFails();
  client->Hold("UpdateTaskFull");
  screen.editBtn.Click();
  draw();
  screen.edit.saveBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("UpdateTaskFull"));
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[1]));
  screen.editBtn.Click();
  draw();
  // The held save is made to fail, so a result routed to the wrong view would show in detailErr.
  client->SetFail("UpdateTaskFull", "late");
  client->Release("UpdateTaskFull");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.detailTask->ID, "t2");
  EXPECT_EQ(screen.detailTask->Title, "Second");
  EXPECT_TRUE(screen.edit.shown);
  EXPECT_EQ(screen.detailErr, "");
}

TEST_F(KanbanTest, MoveAndDeleteFromTheDetailView) {
  load();
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[0]));
  draw();
  screen.statusBtns[5].Click();  // "Blocked"
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(calls("MoveTask"), ElementsAre(Call{"MoveTask", {"t1", "blocked"}}));
  // The view's copy takes the new status on success, and the view stays open.
  EXPECT_EQ(screen.detailTask->Status, "blocked");
  EXPECT_TRUE(screen.showDetail);
  EXPECT_THAT(events(), Contains("kanban|move_task|id=t1 \xE2\x86\x92 blocked"));
  // This frame runs the reload the move asked for.
  draw();
  toolkit::WaitAndApply();
  // After the reload the task sits in Backlog; the view still says blocked.
  EXPECT_EQ(screen.detailTask->Status, "blocked");

  client->SetFail("DeleteTask", "rpc error: code = PermissionDenied desc = no");
  // A failed delete keeps the view open and shows the error.
  screen.deleteBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(screen.showDetail);
  EXPECT_EQ(screen.detailErr, "rpc error: code = PermissionDenied desc = no");
  client->ClearFails();
  screen.deleteBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(calls("DeleteTask"),
              ElementsAre(Call{"DeleteTask", {"t1"}}, Call{"DeleteTask", {"t1"}}));
  // A successful delete closes the view.
  EXPECT_FALSE(screen.showDetail);
  EXPECT_THAT(events(), Contains("kanban|delete_task|id=t1"));

  // Back leads to the board.
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[0]));
  screen.backBtn.Click();
  draw();
  EXPECT_FALSE(screen.showDetail);
  EXPECT_THAT(events(), Contains("kanban|back|to board"));
}

TEST_F(KanbanTest, TheCreateFormsRules) {
  load();
  // Opening the create form clears an error left over from the detail view and starts at QA type
  // both.
  screen.detailErr = "left from the detail view";
  screen.createBtn.Click();
  draw();
  ASSERT_TRUE(screen.create.shown);
  EXPECT_EQ(screen.detailErr, "");
  EXPECT_EQ(screen.create.qaType, "both");

  // An empty title sends nothing; blanks are a title.
  screen.create.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  // An empty title sends nothing.
  EXPECT_TRUE(calls("CreateTaskFull").empty());
  screen.create.titleEd.Text = "  ";
  screen.create.descEd.Text = "d";
  screen.create.promptEd.Text = "p\nq";
  screen.create.qaPathEd.Text = "qa/x.sh";
  screen.create.docsPathEd.Text = "docs/x.md";
  // Button 1 selects regression.
  screen.create.qaTypeBtns[1].Click();
  draw();
  client->SetFail("CreateTaskFull", "rpc error: code = InvalidArgument desc = title");
  screen.create.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  // The fields go out untouched, a blank title and a newline in the prompt included, with the
  // active project first.
  EXPECT_THAT(calls("CreateTaskFull"),
              ElementsAre(Call{"CreateTaskFull",
                               {"p1", "  ", "d", "p\nq", "qa/x.sh", "regression", "docs/x.md"}}));
  EXPECT_TRUE(screen.create.shown);
  EXPECT_EQ(screen.detailErr, "rpc error: code = InvalidArgument desc = title");
  // A failure keeps the form open with what was typed.
  EXPECT_EQ(screen.create.titleEd.Text, "  ");

  // Reopened: empty fields, "both", no error.
  screen.create.cancelBtn.Click();
  draw();
  EXPECT_FALSE(screen.create.shown);
  screen.createBtn.Click();
  draw();
  EXPECT_EQ(screen.create.titleEd.Text, "");
  EXPECT_EQ(screen.create.qaType, "both");
  EXPECT_EQ(screen.detailErr, "");

  // A slow creation's success does not close a form opened after it; the
  // board still reloads. Its project is the one at the click.
  client->ClearFails();
  client->Hold("CreateTaskFull");
  screen.create.titleEd.Text = "Slow";
  screen.create.saveBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("CreateTaskFull"));
  // The project changes after the click, but the held call already carries p1.
  screen.projectID = "p-later";
  screen.create.cancelBtn.Click();
  draw();
  screen.createBtn.Click();
  draw();
  screen.create.titleEd.Text = "Next";
  client->Release("CreateTaskFull");
  toolkit::WaitAndApply();
  draw();
  // The late success leaves the newer form open with its text.
  EXPECT_TRUE(screen.create.shown);
  EXPECT_EQ(screen.create.titleEd.Text, "Next");
  EXPECT_EQ(calls("CreateTaskFull").back().Args[0], "p1");
  // The reload may already have started by now, so either flag counts.
  EXPECT_TRUE(screen.needLoad || screen.loading);

  // A creation that lands on its own form closes it.
  draw();
  toolkit::WaitAndApply();
  // This save comes from the form now open and uses the project current at its click, p-later.
  screen.create.saveBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_FALSE(screen.create.shown);
  EXPECT_EQ(calls("CreateTaskFull").back().Args[0], "p-later");
}

TEST_F(KanbanTest, CardHeightsMatchTheCardsAsLaidOut) {
  // Three To Do cards of very different sizes. One has a short title. One has a long title, many
  // labels (one very long, one empty) and an assignee. One has no type.
  client->Tasks["p1"] = {task("a", 1, "Short", "todo")};
  auto& t = client->Tasks["p1"];
  t.push_back(task("b", 2, std::string(400, 'w') + " with words " + std::string(60, 'x'), "todo"));
  t.back().Priority = "critical";
  t.back().Labels = {"backend", std::string(300, 'L'), "ui", "", "\xE4\xB8\xAD\xE6\x96\x87"};
  t.back().AssigneeID = "someone-with-a-long-name";
  t.push_back(task("c", 3, "\xE4\xB8\xAD\xE6\x96\x87 " + std::string(50, 'y'), "todo"));
  t.back().Type = "";
  load();
  for (int i = 0; i < 3; ++i) draw();
  // lastCardWidth is the card width column 1 was last laid out with.
  const float w = screen.lastCardWidth(1);
  ASSERT_GT(w, 0);
  const auto& cards = screen.columns[1].Cards;
  ASSERT_EQ(cards.size(), 3u);
  for (size_t k = 0; k < cards.size(); ++k) {
    SCOPED_TRACE(cards[k].Number);
    // The list places cards by these; a wrong one overlaps cards or gaps them.
    const float stored = screen.storedCardHeight(1, static_cast<int>(k));
    const toolkit::Rect r = frame([&](toolkit::Context& gtx) {
      toolkit::PushRegion(toolkit::Rect{ImVec2(0, 0), ImVec2(w + toolkit::Dp(40), 800)});
      toolkit::SetCursor(ImVec2(0, 0));
      const toolkit::Rect laid = screen.layoutCard(gtx, th, cards[k]);
      toolkit::PopRegion();
      return laid;
    });
    // The stored height must cover the laid-out card, and may be at most one pixel over.
    EXPECT_GE(stored, r.H() - 0.01f);
    EXPECT_LT(stored, r.H() + 1);
    // The static estimate may differ from the stored height by up to 3 pixels.
    EXPECT_NEAR(page::Kanban::cardHeight(th, cards[k], w), stored, 3);
  }
}

// A card shows a few lines of a megabyte title and two lines of 100,000
// labels, then how many it left out; its height is what it lays out.
TEST_F(KanbanTest, ACardStaysAFewLinesHighWhateverItsTexts) {
  auto& t = client->Tasks["p1"];
  t = {task("a", 1, "Short", "todo")};
  // 2^20 characters: a one-megabyte title with no spaces.
  t.push_back(task("b", 2, std::string(size_t{1} << 20, 'w'), "todo"));
  t.push_back(task("c", 3, "Many labels", "todo"));
  t.back().Labels.assign(100000, "label");
  load();
  for (int i = 0; i < 3; ++i) draw();
  const float w = screen.lastCardWidth(1);
  ASSERT_GT(w, 0);
  const auto& cards = screen.columns[1].Cards;
  ASSERT_EQ(cards.size(), 3u);
  // shortH is the height of a card with a one-line title and no labels, the baseline for the bound
  // below.
  const float shortH = page::Kanban::cardHeight(th, cards[0], w);
  const float caption = toolkit::Sp(th.Caption()), body = toolkit::Sp(th.Body());
  for (size_t k = 1; k < cards.size(); ++k) {
    SCOPED_TRACE(cards[k].Number);
    const float h = page::Kanban::cardHeight(th, cards[k], w);
    // Three lines of title; or two lines of pills with the space above each.
    EXPECT_LE(h, shortH + 2 * body + 2 * (caption + toolkit::Dp(4 + 6)) + 1);
    const toolkit::Rect r = frame([&](toolkit::Context& gtx) {
      toolkit::PushRegion(toolkit::Rect{ImVec2(0, 0), ImVec2(w + toolkit::Dp(40), 800)});
      toolkit::SetCursor(ImVec2(0, 0));
      const toolkit::Rect laid = screen.layoutCard(gtx, th, cards[k]);
      toolkit::PopRegion();
      return laid;
    });
    EXPECT_NEAR(screen.storedCardHeight(1, static_cast<int>(k)), r.H(), 1);
  }
  // Many labels still make a card taller than the short one.
  EXPECT_GT(page::Kanban::cardHeight(th, cards[2], w), shortH);
}

TEST_F(KanbanTest, SignOutForgetsTheUserAndDropsLateResults) {
  load();
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[0]));
  screen.detailErr = "x";
  client->Hold("MoveTask");
  // Button 4 moves t1 to done. The move is held, so it is still running at sign-out.
  screen.statusBtns[4].Click();
  draw();
  ASSERT_TRUE(client->WaitReached("MoveTask"));
  screen.SignOut();
  client->Release("MoveTask");
  toolkit::WaitAndApply();
  draw();
  EXPECT_TRUE(screen.allTasks.empty());
  EXPECT_FALSE(screen.showDetail);
  EXPECT_FALSE(screen.detailTask);
  EXPECT_EQ(screen.detailErr, "");
  // Sign-out clears the view, its error and any pending reload, and the move's late reply changes
  // none of it.
  EXPECT_FALSE(screen.needLoad);
  // The old user's project goes too; the next load adopts one again.
  EXPECT_EQ(screen.ActiveProjectID(), "");
  load();
  EXPECT_EQ(screen.ActiveProjectID(), "p1");
}

TEST_F(KanbanTest, HostileListsDoNotBreakTheBoard) {
  std::vector<api::Task> many;
  for (int i = 0; i < 5000; ++i) {
    // The tasks have numbers near INT64_MAX, a status that is either empty or two bytes matching
    // no column, titles of 20000 characters or 3000 newlines, and up to three 500-character
    // labels.
    api::Task t = task("h" + std::to_string(i), INT64_MAX - i, "", i % 3 ? "" : "\xFF\xFE");
    if (i % 7 == 0) t.Title = std::string(20000, 'Z');
    if (i % 11 == 0) t.Title = std::string(3000, '\n');
    t.Labels.assign(static_cast<size_t>(i % 4), std::string(500, 'l'));
    // INT64_MIN is negative, so the PR number gives no metadata row.
    t.PRNumber = INT64_MIN;
    many.push_back(std::move(t));
  }
  client->Tasks["p1"] = many;
  load();
  for (int i = 0; i < 3; ++i) draw();
  // No status matches a column, so all 5000 cards are in Backlog.
  EXPECT_EQ(screen.columns[0].Cards.size(), 5000u);
  screen.openDetail(std::make_shared<api::Task>(screen.allTasks[7]));
  draw();
  draw();
  // Task 7 has no branch, repositories, points or assignee, and a negative PR number, so it has no
  // rows.
  EXPECT_TRUE(page::metaRows(screen.allTasks[7]).empty());
}

}  // namespace
}  // namespace zelmora::ui::testing
