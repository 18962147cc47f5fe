#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;

const std::string tasks = "/zelmora.v1.TaskService/";

// Where the board puts things in a 1280 x 800 window: the content area
// starts right of the 220-wide sidebar and below the 45-high top bar, the
// board 24 further in; five columns share its width with gaps of 12.
constexpr float boardX = 220 + 24, boardW = 1280 - 220 - 48;
constexpr float colW = (boardW - 4 * 12) / 5;
Box columnBand(int c) {
  return Box{static_cast<int>(boardX + c * (colW + 12)) + 2, 150, static_cast<int>(colW) - 4, 600};
}

// Pointer moves through xdotool without --sync (it waits long when the
// pointer is already there), each followed by a moment for the frame.
void pointer(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunCommand(argv, std::chrono::seconds(10));
  Settle();
}
void moveTo(int x, int y) {
  pointer({"mousemove", std::to_string(x), std::to_string(y)});
}

class KanbanE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    // The dashboard's own load lists projects and tasks too.
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=kanban").Body, "ok: navigated to kanban");
    ASSERT_TRUE(waitLoaded(1));
  }
  // Waits for the n-th "loaded" event since the start, then a frame.
  bool waitLoaded(size_t n) {
    const bool ok = ui.WaitFor([&] { return loads() >= n; });
    Settle();
    return ok;
  }
  size_t loads() { return EventsWithPrefix(ui, "kanban|loaded|").size(); }
  // The single card of column c, by its fill.
  std::optional<Box> card(int c, const std::string& shot = "") {
    return FindColour(shot.empty() ? ui.Screenshot("probe") : shot, "#21262D", columnBand(c));
  }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  // A filled button of this colour in the area, by its fill.
  std::optional<Box> button(const std::string& colour, const Box& area, int fuzz = 8) {
    return FindColour(ui.Screenshot("probe"), colour, area, fuzz);
  }
  std::vector<json> taskCalls(const std::string& m) { return Calls(srv, tasks + m); }
  // Presses on from, drags by dx in steps, and (unless hold) releases.
  void drag(const Box& from, int dx, bool release = true) {
    moveTo(from.CX(), from.CY());
    pointer({"mousedown", "1"});
    for (int i = 1; i <= 6; ++i) moveTo(from.CX() + dx * i / 6, from.CY() + (i % 2));
    if (release) pointer({"mouseup", "1"});
  }
};

TEST_F(KanbanE2E, LoadsEveryProjectsTasksInOrderWithTheToken) {
  EXPECT_THAT(Names(srv), ElementsAre("ListProjects", "ListTasks", "ListTasks"));
  const auto lists = taskCalls("ListTasks");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]["request"]["project_id"], "proj-1");
  EXPECT_EQ(lists[0]["request"]["limit"], 200);
  EXPECT_EQ(lists[0]["request"]["offset"], 0);
  EXPECT_EQ(lists[1]["request"]["project_id"], "proj-2");
  for (const auto& c : Calls(srv))
    EXPECT_EQ(c.value("authorization", "").rfind("Bearer ", 0), 0u) << c.value("method", "");
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=5"));
  EXPECT_EQ(ui.Screen("columns"), "5");
  const json kids = AppChildren(ui);
  ASSERT_FALSE(kids.empty());
  EXPECT_EQ(kids[0]["type"], "board");
  EXPECT_EQ(kids[0]["props"]["columns"], "5");
  // One card in each column of the sample data.
  const std::string shot = ui.Screenshot("probe");
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(card(c, shot)) << c;
  shots("kanban-board");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, APointerDragMovesACardAndOneReleasedInPlaceStays) {
  const auto todo = card(1);
  ASSERT_TRUE(todo);
  srv.ClearCalls();
  drag(*todo, static_cast<int>(colW * 0.8f), false);
  ui.Screenshot("kanban-drag");
  const std::string held = ui.Screenshot("probe");
  // The dragged card is outlined in the accent colour; the status bar shows.
  EXPECT_TRUE(FindColour(held, "#58A6FF", columnBand(1)));
  EXPECT_TRUE(HasEvent(ui, "kanban|drag_start|#2"));
  WindowSize(800, 500);
  ui.Screenshot("kanban-drag-800x500");
  WindowSize(1280, 800);
  pointer({"mouseup", "1"});
  // Off the cards, so no hover shading changes their colour.
  moveTo(700, 790);
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("MoveTask").empty(); }));
  EXPECT_EQ(taskCalls("MoveTask")[0]["request"],
            json::parse(R"({"task_id":"task-2","status":"in_progress"})"));
  ASSERT_TRUE(waitLoaded(2));
  // To Do is empty now; In Progress holds two cards.
  const std::string after = ui.Screenshot("kanban-after-drop");
  EXPECT_FALSE(card(1, after));
  const auto inProgress = card(2, after);
  ASSERT_TRUE(inProgress);
  EXPECT_GT(inProgress->H, todo->H * 2);
  EXPECT_FALSE(HasEvent(ui, "kanban|open_task|#2 Runner keys"));

  // Dragged a little and let go near where it started: nothing is sent.
  srv.ClearCalls();
  const auto done = card(4);
  ASSERT_TRUE(done);
  drag(*done, 30);
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "kanban|drop_same|#3 stayed in done"); }));
  EXPECT_TRUE(taskCalls("MoveTask").empty());
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, ALoadThatEndsDuringADragLeavesTheDropOnItsTask) {
  const auto todo = card(1);
  ASSERT_TRUE(todo);
  // The reload lists a new task before the dragged one.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.TaskService/ListTasks","reply":{"tasks":[
      {"id":"task-new","project_id":"proj-1","number":9,"title":"Newcomer","status":"todo"},
      {"id":"task-2","project_id":"proj-1","number":2,"title":"Runner keys","status":"todo"}]}})"),
            200);
  // A reload asked for now ends while the card is being dragged.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.ProjectService/ListProjects","gate":"reload"})"),
            200);
  srv.ClearCalls();
  XKey("F5");
  ASSERT_TRUE(
      ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.ProjectService/ListProjects").empty(); }));
  drag(*todo, 40, false);
  ASSERT_TRUE(HasEvent(ui, "kanban|drag_start|#2"));
  ASSERT_EQ(srv.Open("reload"), 200);
  ASSERT_TRUE(waitLoaded(2));
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=3"));
  EXPECT_FALSE(HasEvent(ui, "kanban|drop_same|#2 stayed in todo"));
  for (int i = 1; i <= 4; ++i) moveTo(todo->CX() + 40 + static_cast<int>(colW) * i / 2, todo->CY());
  pointer({"mouseup", "1"});
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("MoveTask").empty(); }));
  EXPECT_EQ(taskCalls("MoveTask")[0]["request"]["task_id"], "task-2");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, OpensACardEditsAndSavesAndAFailedSaveKeepsTheInput) {
  const auto todo = card(1);
  ASSERT_TRUE(todo);
  ClickAt(todo->CX(), todo->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "kanban|open_task|#2 Runner keys"); }));
  shots("kanban-detail");
  const Box topBar{244, 60, 1012, 40};
  const auto edit = button("#58A6FF", topBar);
  ASSERT_TRUE(edit);
  ClickAt(edit->CX(), edit->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "kanban|edit|start"); }));
  shots("kanban-edit");
  // The title field is the first editor box of the form.
  const auto form = FindColour(ui.Screenshot("probe"), "#21262D", Box{260, 130, 560, 80});
  ASSERT_TRUE(form);
  ClickAt(form->CX(), form->CY());
  // The click puts the caret after the short title.
  XType(" v2");
  Settle();
  srv.ClearCalls();
  auto save = button("#3FB950", topBar);
  ASSERT_TRUE(save);
  ClickAt(save->CX(), save->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("UpdateTask").empty(); }));
  const json req = taskCalls("UpdateTask")[0]["request"];
  EXPECT_EQ(req["task_id"], "task-2");
  EXPECT_EQ(req["title"], "Runner keys v2");
  EXPECT_EQ(req["description"], "Details of Runner keys.");
  EXPECT_EQ(req["qa_type"], "both");
  EXPECT_EQ(req["priority"], 0);
  ASSERT_TRUE(waitLoaded(2));
  // Saved: back in read mode, the Edit button again.
  EXPECT_TRUE(button("#58A6FF", topBar));

  // A failed save shows its error and keeps the form with what was typed.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.TaskService/UpdateTask",
      "code":"InvalidArgument","message":"title too long"})"),
            200);
  const auto edit2 = button("#58A6FF", topBar);
  ASSERT_TRUE(edit2);
  ClickAt(edit2->CX(), edit2->CY());
  save = button("#3FB950", topBar);
  ASSERT_TRUE(save);
  ClickAt(save->CX(), save->CY());
  const std::string shot = ui.Screenshot("kanban-save-error");
  EXPECT_TRUE(FindColour(shot, "#F85149", Box{244, 100, 600, 30}, 25));
  EXPECT_TRUE(FindColour(shot, "#3FB950", Box{244, 60, 1012, 40}, 8));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, MovesAndDeletesFromTheDetailView) {
  const auto todo = card(1);
  ASSERT_TRUE(todo);
  ClickAt(todo->CX(), todo->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "kanban|open_task|#2 Runner keys"); }));
  Settle();
  srv.ClearCalls();
  // The actions card's buttons stand one under the other, 28 apart: for a
  // task in To Do the third is "Review".
  const float rightX = 244 + (1012 - 12) * 3 / 5 + 12;
  const auto buttons = FindColour(ui.Screenshot("probe"), "#21262D",
                                  Box{static_cast<int>(rightX) + 40, 140, 300, 300});
  ASSERT_TRUE(buttons);
  ClickAt(buttons->CX(), buttons->Y + 28 * 2 + 12);
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("MoveTask").empty(); }));
  EXPECT_EQ(taskCalls("MoveTask")[0]["request"],
            json::parse(R"({"task_id":"task-2","status":"review"})"))
      << buttons->X << "," << buttons->Y << " " << buttons->W << "x" << buttons->H;
  EXPECT_TRUE(HasEvent(ui, "kanban|move_task|id=task-2 \xE2\x86\x92 review"));
  ASSERT_TRUE(waitLoaded(2));
  const auto del = button("#F85149", Box{static_cast<int>(rightX), 100, 400, 500}, 0);
  ASSERT_TRUE(del);
  ClickAt(del->CX(), del->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("DeleteTask").empty(); }));
  EXPECT_EQ(taskCalls("DeleteTask")[0]["request"], json::parse(R"({"task_id":"task-2"})"));
  ASSERT_TRUE(waitLoaded(3));
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=4"));
  // Back on the board, with Review holding the other project's task only.
  const std::string shot = ui.Screenshot("probe");
  EXPECT_TRUE(card(0, shot));
  EXPECT_FALSE(card(1, shot));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, CreatesTasksWithTheFormAndWithTheShellsDialog) {
  const auto newBtn = button("#58A6FF", Box{1000, 60, 270, 40}, 0);
  ASSERT_TRUE(newBtn);
  ClickAt(newBtn->CX(), newBtn->CY());
  XType("Write the docs");
  shots("kanban-create");
  srv.ClearCalls();
  const auto create = button("#3FB950", Box{1000, 60, 270, 40});
  ASSERT_TRUE(create);
  ClickAt(create->CX(), create->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("CreateTask").empty(); }));
  const json req = taskCalls("CreateTask")[0]["request"];
  const json want = json::parse(R"({"project_id":"proj-1","title":"Write the docs",
      "type":"feature","priority":1,"qa_type":"both","description":"","ai_prompt":""})");
  for (const auto& [k, v] : want.items()) EXPECT_EQ(req.value(k, json()), v) << k;
  ASSERT_TRUE(waitLoaded(2));
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=6"));
  // Back on the board: the form closed.
  EXPECT_FALSE(button("#3FB950", Box{1000, 60, 270, 40}));

  // The top bar's "+ Task" opens the shell's smaller dialog.
  const auto action = button("#58A6FF", Box{1100, 0, 180, 45});
  ASSERT_TRUE(action);
  ClickAt(action->CX(), action->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "modal|open|create_task"); }));
  Settle();
  XType("From the dialog");
  Settle();
  srv.ClearCalls();
  // The dialog's submit button: accent, in the centred card's button row.
  const auto submit = button("#58A6FF", Box{420, 300, 440, 260}, 0);
  ASSERT_TRUE(submit);
  ClickAt(submit->CX(), submit->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !taskCalls("CreateTask").empty(); }));
  EXPECT_EQ(taskCalls("CreateTask")[0]["request"]["project_id"], "proj-1");
  EXPECT_EQ(taskCalls("CreateTask")[0]["request"]["title"], "From the dialog");
  ASSERT_TRUE(waitLoaded(3));
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=7"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(KanbanE2E, HostileListsNeitherCrashNorStallTheWindow) {
  std::string list =
      R"({"method":"/zelmora.v1.TaskService/ListTasks","times":0,"reply":{"tasks":[)";
  const std::string longTitle = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "\xE4\xB8\xAD\xC3\xA9";
    return s;
  }();
  for (int i = 0; i < 3000; ++i) {
    if (i) list += ",";
    const char* status = i % 4 == 0   ? ""
                         : i % 4 == 1 ? "weird-status"
                         : i % 4 == 2 ? "todo"
                                      : "done";
    list += R"({"id":"h)" + std::to_string(i) + R"(","number":)" + std::to_string(2147483647 - i) +
            R"(,"status":")" + status + R"(","title":")" +
            (i % 50 == 0 ? longTitle : "t" + std::to_string(i)) +
            R"(","labels":["x"],"story_points":2147483647,"pr_number":-5})";
  }
  list += "]}}";
  ASSERT_EQ(srv.Script(list), 200);
  XKey("F5");
  ASSERT_TRUE(waitLoaded(2));
  EXPECT_THAT(Events(ui), Contains("kanban|loaded|tasks=6000"));
  // The window still answers and draws.
  EXPECT_EQ(ui.State("route"), "kanban");
  shots("kanban-hostile");
  const auto backlog = card(0);
  ASSERT_TRUE(backlog);
  ClickAt(backlog->CX(), 160);
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "kanban|open_task|"); }));
  ui.Screenshot("kanban-hostile-detail");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
