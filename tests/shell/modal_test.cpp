/*
 * Drives the shell's dialogs through the fake client. The top bar's action button, or a page's own
 * button, opens the dialog for the current route, and the test types into its fields. The submit
 * button starts the call in the background, and toolkit::WaitAndApply delivers its result on the
 * test thread. A success closes the dialog and marks the lists the call touched, while a failure
 * keeps the dialog with the error text. A result that arrives after a cancel must not reach the
 * next dialog. PipelineRepoID is checked on its own for how typed text becomes a repository
 * identifier.
 */
#include <gmock/gmock.h>

#include "tests/shell/app_fixture.h"

namespace zelmora::ui::testing {
namespace {

// One row per dialog: the route whose action opens it, the dialog type expected, the open and
// submit event details, how to fill it, and the operation and argument list the fake must have
// recorded last; reloaded checks which lists were marked afterwards.
struct DialogCase {
  Route route;
  ModalType type;
  const char* openDetail;
  std::function<void(Modal&)> fill;
  const char* call;
  std::vector<std::string> args;
  const char* submitDetail;
  std::function<bool(App&)> reloaded;
};

TEST_F(AppTest, EachDialogSendsItsTextsAndMarksItsListOnSuccess) {
  // The single repository's identifier differs from its name, so the pipeline row shows the typed
  // name "web" going out as "r9".
  fake->Repos = {repo("r9", "web")};
  signIn();
  // The task dialog sends this project as its first argument, as the expected {"p-first", "T",
  // "D"} shows.
  app->kanban.projectID = "p-first";
  const std::vector<DialogCase> cases = {
      {RouteRepos,
       ModalRepo,
       "create_repo",
       [](Modal& m) {
         // The padded name reaches both the event detail and the call unchanged, so the dialog
         // does not trim it.
         m.repoName.Text = " web ";
         m.repoDesc.Text = "d";
       },
       "CreateRepo",
       {" web ", "d", "false"},
       "create_repo name= web ",
       [](App& a) { return AppTest::marked(a.repos); }},
      {RouteDashboard,
       ModalProject,
       "create_project",
       [](Modal& m) {
         m.projName.Text = "P";
         // Only the last methodology click counts: index 1 then 3 gives "pmbok" in the arguments,
         // and the untyped description goes as "".
         m.projMethodBtns[1].Click();
         m.projMethodBtns[3].Click();
       },
       "CreateProject",
       {"P", "", "false", "pmbok"},
       "create_project name=P methodology=pmbok",
       [](App& a) { return AppTest::marked(a.projects) && !AppTest::marked(a.dashboard); }},
      {RouteKanban,
       ModalTask,
       "create_task",
       [](Modal& m) {
         m.taskTitle.Text = "T";
         m.taskDesc.Text = "D";
       },
       "CreateTask",
       {"p-first", "T", "D"},
       "create_task title=T",
       [](App& a) { return AppTest::marked(a.kanban); }},
      {RoutePipelines,
       ModalPipeline,
       "trigger_pipeline",
       // A repository's name is sent as its identifier.
       [](Modal& m) { m.pipeRepo.Text = "web"; },
       "TriggerPipeline",
       {"r9", "main", "", "manual"},
       "trigger_pipeline repo=web branch=main",
       [](App& a) { return AppTest::marked(a.pipelines); }},
  };
  // All rows run on the one app, so each sets its route directly and clears the events it checks.
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.call);
    app->route = c.route;
    clearEvents();
    app->topbar.actionBtn.Click();
    frame();
    ASSERT_EQ(app->modal.Active, c.type);
    EXPECT_THAT(events(), ::testing::Contains(std::string("modal|open|") + c.openDetail));
    c.fill(app->modal);
    frame();  // the layout takes the methodology clicks
    // Finishes background work left from routing and opening before the flags below are cleared,
    // so a mark seen afterwards can only come from the submission.
    toolkit::WaitAndApply();
    // Every list flag starts false, so reloaded passes only for lists the submission marked; the
    // project row also requires the dashboard to stay unmarked.
    app->dashboard.needLoad = app->repos.needLoad = app->projects.needLoad = false;
    app->kanban.needLoad = app->pipelines.needLoad = false;
    app->modal.submitBtn.Click();
    frame();
    // Between the click and the applied result the dialog shows it is loading.
    EXPECT_TRUE(app->modal.loading);
    EXPECT_THAT(events(), ::testing::Contains(std::string("modal|submit|") + c.submitDetail));
    // Applying the result closes the dialog on success.
    toolkit::WaitAndApply();
    EXPECT_EQ(app->modal.Active, ModalNone);
    EXPECT_TRUE(c.reloaded(*app));
    // The last recorded call must be the one the dialog made, with exactly the listed arguments.
    const auto calls = fake->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().Op, c.call);
    EXPECT_EQ(calls.back().Args, c.args);
  }
}

// An exact identifier is taken first; otherwise the text must equal exactly one name, case and
// spaces included. Any error leaves Value empty.
TEST(PipelineRepoID, TakesAnIdentifierOrANameOfTheList) {
  const auto repo = [](std::string id, std::string name) {
    api::Repo r;
    r.ID = std::move(id);
    r.Name = std::move(name);
    return r;
  };
  // The list holds a name equal to another repository's identifier and two repositories with the
  // same name, for the precedence and ambiguity rows.
  const std::vector<api::Repo> repos = {repo("repo-1", "web"), repo("repo-2", "repo-1"),
                                        repo("repo-3", "infra"), repo("repo-4", "infra")};
  struct Case {
    std::string typed, id, err;
  };
  const std::vector<Case> cases = {
      {"repo-3", "repo-3", ""},
      {"web", "repo-1", ""},
      // An identifier wins over a name that looks like it.
      {"repo-1", "repo-1", ""},
      {"Web", "", "No repository with the ID or name \"Web\""},
      {" web", "", "No repository with the ID or name \" web\""},
      {"infra", "", "Several repositories are named \"infra\": enter its ID"},
      {"", "", "Enter a repository ID or name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto got = PipelineRepoID(repos, c.typed);
    EXPECT_EQ(got.Value, c.id);
    EXPECT_EQ(std::string(got.Err), c.err);
  }
}

// The pipelines page's own run button opens the same dialog as the top bar, with the branch preset
// to "main".
TEST_F(AppTest, RunPipelineOnThePageOpensTheRunDialogAndAnUnknownNameStaysInIt) {
  fake->Repos = {repo("r9", "web")};
  signIn();
  app->navigateTo(RoutePipelines);
  frame();
  clearEvents();
  app->pipelines.triggerBtn.Click();
  frame();
  ASSERT_EQ(app->modal.Active, ModalPipeline);
  EXPECT_THAT(events(), ::testing::Contains("modal|open|trigger_pipeline"));
  EXPECT_EQ(app->modal.PipeBranch(), "main");

  // A name absent from the loaded list is refused before any call, so no TriggerPipeline is
  // recorded.
  app->modal.pipeRepo.Text = "nope";
  app->modal.submitBtn.Click();
  frame();
  toolkit::WaitAndApply();
  EXPECT_EQ(app->modal.Active, ModalPipeline);
  EXPECT_EQ(app->modal.err, "No repository with the ID or name \"nope\"");
  for (const auto& call : fake->Calls()) EXPECT_NE(call.Op, "TriggerPipeline");

  // Without the list the text goes as typed: the server decides.
  fake->FailWith = "rpc error: code = Unavailable desc = down";
  app->modal.submitBtn.Click();
  frame();
  toolkit::WaitAndApply();
  // The client's error text is shown as it came, and the dialog stays open.
  EXPECT_EQ(app->modal.err, "rpc error: code = Unavailable desc = down");
  ASSERT_FALSE(fake->Calls().empty());
  EXPECT_EQ(fake->Calls().back().Op, "TriggerPipeline");
  // The unknown text reached the server as its repository argument.
  EXPECT_EQ(fake->Calls().back().Args[0], "nope");
}

TEST_F(AppTest, FailedSubmissionKeepsTheDialogWithTheError) {
  signIn();
  app->route = RouteRepos;
  app->modal.Open(ModalRepo);
  app->modal.repoName.Text = "x";
  fake->FailWith = "rpc error: code = AlreadyExists desc = exists";
  // The delay keeps the first call running while the second click arrives, so only one CreateRepo
  // may be recorded.
  fake->Delay = std::chrono::milliseconds(300);
  app->modal.submitBtn.Click();
  frame();
  // A second click while "..." shows starts nothing.
  app->modal.submitBtn.Click();
  frame();
  toolkit::WaitAndApply();
  EXPECT_EQ(app->modal.Active, ModalRepo);
  EXPECT_EQ(app->modal.err, "rpc error: code = AlreadyExists desc = exists");
  // After the failure the dialog leaves its loading state and keeps the typed name, so the user
  // can submit again.
  EXPECT_FALSE(app->modal.loading);
  EXPECT_EQ(app->modal.RepoName(), "x");
  int creates = 0;
  for (const auto& call : fake->Calls()) creates += call.Op == "CreateRepo";
  EXPECT_EQ(creates, 1);
}

// Submit, cancel, then reopen the same dialog before the failure of the first submission is
// applied.
TEST_F(AppTest, OutcomeOfACancelledDialogDoesNotReachTheNextOne) {
  signIn();
  app->route = RouteRepos;
  app->modal.Open(ModalRepo);
  fake->FailWith = "late failure";
  app->modal.submitBtn.Click();
  frame();
  app->modal.cancelBtn.Click();
  frame();
  EXPECT_EQ(app->modal.Active, ModalNone);
  app->modal.Open(ModalRepo);
  // Only now is the late failure applied; the new dialog must show no error.
  toolkit::WaitAndApply();
  EXPECT_EQ(app->modal.Active, ModalRepo);
  EXPECT_EQ(app->modal.err, "");
}

// Open clears fields of every dialog type, not only those of the type being opened, and asks for
// focus again.
TEST_F(AppTest, OpenResetsEveryField) {
  app->modal.Open(ModalProject);
  app->modal.projName.Text = "a";
  app->modal.projMethodIdx = 2;
  app->modal.pipeBranch.Text = "dev";
  app->modal.err = "e";
  app->modal.Open(ModalPipeline);
  EXPECT_EQ(app->modal.ProjName(), "");
  // After the reset the methodology reads "mixed" even though the index was set to 2 before.
  EXPECT_EQ(app->modal.ProjMethodology(), "mixed");
  EXPECT_EQ(app->modal.PipeBranch(), "main");
  EXPECT_EQ(app->modal.err, "");
  EXPECT_TRUE(app->modal.needsFocus);
}

TEST_F(AppTest, DialogStaysOpenAcrossAShortcut) {
  signIn();
  app->route = RouteKanban;
  app->modal.Open(ModalTask);
  // A shortcut changes the route underneath while the open task dialog stays.
  key("F1");
  EXPECT_EQ(app->route, RouteDocs);
  EXPECT_EQ(app->modal.Active, ModalTask);
}

// On these routes the action button does its work without a dialog: the chat is reset to one
// greeting, the security form is shown, and the docs route does nothing.
TEST_F(AppTest, TopBarActionsWithoutDialogs) {
  signIn();
  app->route = RouteAI;
  app->ai.messages.push_back({"user", "hi"});
  app->topbar.actionBtn.Click();
  frame();
  ASSERT_EQ(app->ai.MessageCount(), 1);
  EXPECT_EQ(app->ai.messages[0].text, "Chat cleared. How can I help?");
  app->route = RouteSecurity;
  app->topbar.actionBtn.Click();
  frame();
  EXPECT_TRUE(app->security.showForm);
  app->route = RouteDocs;
  app->topbar.actionBtn.Click();
  frame();
  EXPECT_EQ(app->modal.Active, ModalNone);
}

}  // namespace
}  // namespace zelmora::ui::testing
