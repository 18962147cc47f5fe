/*
 * Drives the project detail screen: each test loads a project from ProjectClient's per-project
 * maps, lays out frames with draw, and then checks the screen's fields, the client's recorded
 * calls and the logged events. Background work is steered per operation with Hold, WaitReached and
 * Release. Replies are applied on the UI side by toolkit::WaitAndApply or ApplyFinished. This lets
 * a test slip a second Load, a sign-out or a list replacement between a request and its answer.
 * The helpers open, show and click bundle the usual order: act, lay out, apply finished tasks, lay
 * out again.
 */
#include "ui/page/projects/detail.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "tests/page/common/page_fixture.h"
#include "tests/page/projects/projects_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Call = ProjectClient::Call;

// Seeds two projects. p1 has one of everything. p2 has no repositories and no entry in any list
// map or in Flows, so loading p2 takes the empty paths and its git flow fetch fails with NotFound.
class ProjectDetailTest : public PageTest<ProjectClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    client->Details["p1"] = {"p1",       "Platform", "The platform", "platform",
                             {"repo-1"}, false,      "admin",        "scrum"};
    client->Details["p2"] = {"p2", "Website", "", "website", {}, true, "dev", ""};
    client->Tasks["p1"] = {task(1, "Cluster", "in_progress"), task(2, "Keys", "todo")};
    client->Members["p1"] = {{"user-1", "admin", "admin", "Owner"}};
    // rel-1 is listed first, so release row 0 addresses rel-1 and row 1 addresses rel-2 in the
    // release tests.
    client->Releases["p1"] = {{"rel-1", "v1.0.0", "First", "- a\n- b", "v1.0.0", "published"},
                              {"rel-2", "v1.1.0", "", "", "", "draft"}};
    client->Flows["p1"] = {"GitFlow", "main",     "develop", "feature/",
                           "bugfix/", "release/", "hotfix/"};
    client->Environments["p1"] = {{"env-1",
                                   "Production",
                                   "production",
                                   1,
                                   "main",
                                   {"prod"},
                                   "env/p",
                                   true,
                                   "v1.0.0",
                                   "deployed"}};
    client->Gates["p1"] = {{"qa-1", "on_pr", "coverage", "Coverage", true, true, 80}};
    // wh-1 comes first, so deleteBtns.At(0) deletes wh-1 in the webhook test.
    client->Webhooks["p1"] = {
        {"wh-1", "chat", "https://chat/hook", "slack", {"git.push"}, true, "p1"},
        {"wh-2", "ops", "https://ops/hook", "generic", {}, false, "p1"}};
    client->Feedback["p1"] = {{"fb-1", "p1", "ui", "dev", "Nice", "bug", "pending", "", ""}};
    // Every load and action of the screen goes through this client, including those of its
    // documentation tab.
    screen.Client = client;
  }
  // Builds a task with ID "t<n>", number n and priority high; the layout test overrides the
  // priority afterwards.
  static api::Task task(int n, const std::string& title, const std::string& status) {
    api::Task t;
    t.ID = "t" + std::to_string(n);
    t.Number = n;
    t.Title = title;
    t.Status = status;
    t.Priority = "high";
    return t;
  }
  // One frame of the screen's layout; clicks registered since the previous frame are handled
  // during it.
  void draw() {
    frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // Load starts the fetches in the background; WaitAndApply waits for them and applies their
  // results, and the frame then draws the loaded project.
  void open(const std::string& id) {
    screen.Load(id);
    toolkit::WaitAndApply();
    draw();
  }
  // Shows a tab and lays it out twice, so its rows are there to be clicked.
  void show(int tab) {
    screen.SetTab(tab);
    draw();
    draw();
  }
  // Clicks, lets the frame act on it and the task finish.
  void click(toolkit::Clickable& c) {
    c.Click();
    draw();
    // The first frame starts the action as a task; its reply is applied only here, and the second
    // frame draws the resulting message.
    toolkit::WaitAndApply();
    draw();
  }
  // A webhook named "late" is being created in p1, its call held at the
  // server.
  void holdWebhookCreation() {
    open("p1");
    show(page::TabWebhooks);
    screen.wh.nameEd.Text = "late";
    screen.wh.urlEd.Text = "https://late";
    // From here the next CreateWebhook blocks inside the client until Release, so the caller can
    // change the screen while it is pending.
    client->Hold("CreateWebhook");
    screen.wh.createBtn.Click();
    draw();
    // An ASSERT failure here returns only from this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so the test stops as well.
    ASSERT_TRUE(client->WaitReached("CreateWebhook"));
  }
  // Keeps only the "loaded" events; rfind from position 0 matches the prefix only at the start of
  // an entry.
  std::vector<std::string> loaded() {
    std::vector<std::string> out;
    for (const auto& e : events())
      if (e.rfind("project_detail|loaded|", 0) == 0) out.push_back(e);
    return out;
  }

  page::ProjectDetail screen;
};

TEST_F(ProjectDetailTest, TheLoadCallsEverythingInOrderAndLogsWhatItStored) {
  // Holding the first call exposes the state between Load and its reply: loading is set and no
  // project is stored yet.
  client->Hold("GetProject");
  screen.Load("p1");
  ASSERT_TRUE(client->WaitReached("GetProject"));
  EXPECT_TRUE(screen.loading);
  EXPECT_FALSE(screen.project);
  client->Release("GetProject");
  toolkit::WaitAndApply();
  draw();
  EXPECT_FALSE(screen.loading);
  ASSERT_TRUE(screen.project);
  EXPECT_EQ(screen.project->Name, "Platform");
  // The documentation's own reads follow; they are its tab's business.
  auto calls = client->Calls();
  ASSERT_GE(calls.size(), 9u);
  // Only the first nine calls are compared.
  calls.resize(9);
  // At load, ListFeedback is asked for 100 entries with an empty status filter.
  EXPECT_THAT(calls, ElementsAre(Call{"GetProject", {"p1"}}, Call{"ListTasks", {"p1"}},
                                 Call{"ListMembers", {"p1"}}, Call{"ListReleases", {"p1"}},
                                 Call{"GetGitFlowConfig", {"p1"}}, Call{"ListEnvironments", {"p1"}},
                                 Call{"ListQAGates", {"p1"}}, Call{"ListWebhooks", {"p1"}},
                                 Call{"ListFeedback", {"p1", "", "100"}}));
  EXPECT_EQ(screen.tasks.size(), 2u);
  EXPECT_TRUE(screen.gitflow);
  // docs=0 because the client has no Trees, so p1's repository yields no document.
  EXPECT_THAT(events(), ElementsAre("project_detail|load|id=p1",
                                    "project_detail|loaded|name=Platform tasks=2 members=1 "
                                    "releases=2 docs=0"));
}

TEST_F(ProjectDetailTest, LoadEmptiesWhatThePreviousProjectLeftButKeepsFormsAndMessages) {
  open("p1");
  show(page::TabWebhooks);
  screen.wh.nameEd.Text = "typed";
  screen.wh.msg = "Webhook 'x' created";
  client->Hold("GetProject");
  // Load resets all data fields synchronously, before any reply arrives, and returns to the
  // overview tab.
  screen.Load("p2");
  EXPECT_EQ(screen.activeTab, page::TabOverview);
  EXPECT_FALSE(screen.project);
  EXPECT_TRUE(screen.tasks.empty());
  EXPECT_TRUE(screen.members.empty());
  EXPECT_TRUE(screen.releases.empty());
  EXPECT_FALSE(screen.gitflow);
  EXPECT_TRUE(screen.environments.empty());
  EXPECT_TRUE(screen.qaGates.empty());
  EXPECT_TRUE(screen.webhooks.empty());
  EXPECT_TRUE(screen.feedbackEntries.empty());
  // Editors and message lines belong to the forms and survive a project switch.
  EXPECT_EQ(screen.wh.nameEd.Text, "typed");
  EXPECT_EQ(screen.wh.msg, "Webhook 'x' created");
  client->Release("GetProject");
  toolkit::WaitAndApply();
  draw();
  ASSERT_TRUE(screen.project);
  EXPECT_EQ(screen.project->Name, "Website");
  // No repositories: nothing read for the documentation, which counts 0.
  EXPECT_EQ(loaded().back(),
            "project_detail|loaded|name=Website tasks=0 members=0 releases=0 "
            "docs=0");
}

TEST_F(ProjectDetailTest, ALoadOvertakenByAnotherWritesNothing) {
  // Holding ListWebhooks stops p1's load partway through the load order, after GetProject has
  // already answered.
  client->Hold("ListWebhooks");
  screen.Load("p1");
  ASSERT_TRUE(client->WaitReached("ListWebhooks"));
  // p1 is half loaded when p2 is opened.
  toolkit::ApplyFinished();
  ASSERT_TRUE(screen.project);
  screen.Load("p2");
  EXPECT_FALSE(screen.project);
  EXPECT_TRUE(screen.tasks.empty());
  // The released p1 replies must be discarded: otherwise p1's webhooks would show under p2 and a
  // second loaded event would be logged.
  client->Release("ListWebhooks");
  toolkit::WaitAndApply();
  draw();
  ASSERT_TRUE(screen.project);
  EXPECT_EQ(screen.project->ID, "p2");
  EXPECT_TRUE(screen.webhooks.empty());
  EXPECT_TRUE(screen.feedbackEntries.empty());
  EXPECT_FALSE(screen.loading);
  EXPECT_THAT(loaded(), ElementsAre("project_detail|loaded|name=Website tasks=0 members=0 "
                                    "releases=0 docs=0"));

  // A failure of the overtaken project's fetch does not show either.
  client->SetFail("GetProject:p1", "rpc error: code = Unavailable desc = late");
  client->Hold("GetProject");
  screen.Load("p1");
  ASSERT_TRUE(client->WaitReached("GetProject"));
  screen.Load("p2");
  client->Release("GetProject");
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.err, "");
  EXPECT_EQ(screen.project->ID, "p2");
}

TEST_F(ProjectDetailTest, AFailedProjectFetchShowsItsErrorAndLogsNoLoadedEvent) {
  client->SetFail("GetProject", "rpc error: code = NotFound desc = project not found");
  open("p1");
  EXPECT_EQ(screen.err, "rpc error: code = NotFound desc = project not found");
  EXPECT_FALSE(screen.project);
  EXPECT_FALSE(screen.loading);
  // A failed project fetch ends the load: no other list is requested.
  EXPECT_THAT(client->Ops(), ElementsAre("GetProject"));
  EXPECT_TRUE(loaded().empty());

  // Later calls that fail leave their lists empty, without a word.
  client->SetFails({{"ListMembers", "rpc error: code = Internal desc = x"}});
  open("p1");
  EXPECT_EQ(screen.err, "");
  EXPECT_TRUE(screen.members.empty());
  EXPECT_EQ(screen.tasks.size(), 2u);

  // With no client, Load fails at once, with no task to wait for.
  screen.Client.reset();
  screen.Load("p1");
  EXPECT_EQ(screen.err, "No connection");
  EXPECT_FALSE(screen.loading);
}

TEST_F(ProjectDetailTest, TabsSwitchByClickAndSetTabAndLogClicksOnly) {
  open("p1");
  // Resets and enables event logging, so only the events that follow are counted.
  debug::ResetForTest();
  debug::Enable();
  // Tab button 3 is Releases; clicking it again while it is already active still logs.
  screen.tabBtns[3].Click();
  draw();
  // DebugInfo pairs the active tab's key with the project ID.
  EXPECT_EQ(screen.DebugInfo(), std::make_pair(std::string("releases"), std::string("p1")));
  screen.tabBtns[3].Click();
  draw();
  EXPECT_THAT(events(), ElementsAre("project_detail|tab|Releases", "project_detail|tab|Releases"));
  // Tab indices outside 0 to 9 are ignored, so Releases stays active.
  for (int bad : {10, -1}) {
    screen.SetTab(bad);
    EXPECT_EQ(screen.activeTab, page::TabReleases);
  }
  // Every tab lays out, small window or large; no tab fetches anything.
  client->ClearCalls();
  for (int tab = 0; tab < 10; ++tab) {
    screen.SetTab(tab);
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  EXPECT_TRUE(client->Calls().empty());
  // SetTab logs nothing: only the two clicks are in the log.
  EXPECT_EQ(events().size(), 2u);
}

TEST_F(ProjectDetailTest, ReleaseFormChecksSendsTrimmedAndRefreshes) {
  open("p1");
  show(page::TabReleases);
  client->ClearCalls();
  // A whitespace-only tag counts as empty, so the check runs on trimmed text and no call is made.
  screen.rel.tagEd.Text = "   ";
  screen.rel.titleEd.Text = "Title";
  click(screen.rel.createBtn);
  EXPECT_EQ(screen.rel.msg, "Tag and title are required");
  EXPECT_TRUE(client->Calls().empty());

  // On failure the form keeps its untrimmed text for another try, and the list is not refreshed.
  client->SetFail("CreateRelease", "rpc error: code = AlreadyExists desc = tag");
  screen.rel.tagEd.Text = " v2.0.0 ";
  screen.rel.notesEd.Text = " notes ";
  click(screen.rel.createBtn);
  EXPECT_EQ(screen.rel.msg, "rpc error: code = AlreadyExists desc = tag");
  EXPECT_EQ(screen.rel.tagEd.Text, " v2.0.0 ");
  EXPECT_EQ(screen.releases.size(), 2u);

  client->ClearFails();
  client->ClearCalls();
  // The same fields are now sent trimmed: v2.0.0 goes out as both version and tag, with branch
  // main.
  click(screen.rel.createBtn);
  EXPECT_EQ(screen.rel.msg, "Release v2.0.0 created");
  EXPECT_EQ(screen.rel.tagEd.Text, "");
  EXPECT_EQ(screen.rel.titleEd.Text, "");
  EXPECT_EQ(screen.rel.notesEd.Text, "");
  // A success refreshes with ListReleases; the client has appended rel-new, so the count goes from
  // two to three.
  EXPECT_EQ(screen.releases.size(), 3u);
  EXPECT_THAT(
      client->Calls(),
      ElementsAre(Call{"CreateRelease", {"p1", "v2.0.0", "Title", "notes", "v2.0.0", "main"}},
                  Call{"ListReleases", {"p1"}}));

  // Enter in a field sends nothing.
  screen.rel.tagEd.Text = "v3";
  screen.rel.titleEd.Text = "t";
  client->ClearCalls();
  draw();
  EXPECT_TRUE(client->Calls().empty());
}

TEST_F(ProjectDetailTest, VerifyAndNotesReportOnTheMessageLineForTheRowClicked) {
  open("p1");
  show(page::TabReleases);
  client->ClearCalls();
  click(screen.rel.verifyBtns.At(1));
  EXPECT_EQ(screen.rel.msg, "QA pipeline started: pl-9 (status: queued)");
  // The suffix is three bytes, so the reported count is the byte length: 6 for "notes " plus 3
  // gives 9.
  client->Notes = "notes \xE2\x82\xAC";  // bytes, not characters
  click(screen.rel.notesBtns.At(0));
  EXPECT_EQ(screen.rel.msg, "Notes generated (9 chars)");
  // Each call carries the ID of the release on the clicked row.
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"VerifyRelease", {"rel-2"}},
                                           Call{"GenerateReleaseNotes", {"rel-1"}}));
  client->SetFails({{"VerifyRelease", "rpc error: code = Internal desc = v"},
                    {"GenerateReleaseNotes", "rpc error: code = Internal desc = n"}});
  click(screen.rel.verifyBtns.At(0));
  // Each action prefixes its own label to the error on the shared message line.
  EXPECT_EQ(screen.rel.msg, "Verify error: rpc error: code = Internal desc = v");
  click(screen.rel.notesBtns.At(0));
  EXPECT_EQ(screen.rel.msg, "Notes error: rpc error: code = Internal desc = n");
  // The message outlives a tab switch and another project.
  show(page::TabTasks);
  open("p2");
  EXPECT_EQ(screen.rel.msg, "Notes error: rpc error: code = Internal desc = n");
}

TEST_F(ProjectDetailTest, WebhookFormValidatesCreatesAndDeletes) {
  open("p1");
  show(page::TabWebhooks);
  client->ClearCalls();
  // The name is empty and the URL is set, so the form is rejected before any call.
  screen.wh.urlEd.Text = "https://x";
  click(screen.wh.createBtn);
  EXPECT_EQ(screen.wh.msg, "Name and URL are required");
  EXPECT_TRUE(client->Calls().empty());

  screen.wh.nameEd.Text = "  ci  ";
  // Events are split on commas without trimming: " task.moved" keeps its leading space and the
  // trailing comma adds an empty event.
  screen.wh.eventsEd.Text = "git.push, task.moved,";
  client->SetFail("CreateWebhook", "rpc error: code = InvalidArgument desc = bad url");
  click(screen.wh.createBtn);
  EXPECT_EQ(screen.wh.msg, "Error: rpc error: code = InvalidArgument desc = bad url");
  // On failure the typed name stays untrimmed in its editor.
  EXPECT_EQ(screen.wh.nameEd.Text, "  ci  ");

  client->ClearFails();
  client->ClearCalls();
  click(screen.wh.createBtn);
  // The name is trimmed both in the message and in the call, and an empty type is sent as generic.
  EXPECT_EQ(screen.wh.msg, "Webhook 'ci' created");
  for (auto* e : {&screen.wh.nameEd, &screen.wh.urlEd, &screen.wh.typeEd, &screen.wh.eventsEd})
    EXPECT_EQ(e->Text, "");
  EXPECT_EQ(screen.webhooks.size(), 3u);
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"CreateWebhook",
                               {"p1", "ci", "https://x", "generic", "git.push", " task.moved", ""}},
                          Call{"ListWebhooks", {"p1"}}));

  // A frame rebuilds the delete buttons for the three-entry list before one of them is clicked.
  draw();
  client->ClearCalls();
  click(screen.wh.deleteBtns.At(0));
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"DeleteWebhook", {"wh-1"}}, Call{"ListWebhooks", {"p1"}}));
  EXPECT_EQ(screen.webhooks.size(), 2u);
  EXPECT_EQ(screen.wh.msg, "Webhook 'ci' created");  // a deletion says nothing

  // A delete error is shown as it comes, without the "Error: " prefix that a create failure gets.
  client->SetFail("DeleteWebhook", "rpc error: code = NotFound desc = webhook");
  draw();
  click(screen.wh.deleteBtns.At(1));
  EXPECT_EQ(screen.wh.msg, "rpc error: code = NotFound desc = webhook");
  // A failed delete leaves the list as it was.
  EXPECT_EQ(screen.webhooks.size(), 2u);
}

TEST_F(ProjectDetailTest, FeedbackIsSentAsTypedAndRefreshedWithFifty) {
  // p1 now has 121 entries, more than either limit used.
  for (int i = 0; i < 120; ++i)
    client->Feedback["p1"].push_back(
        {"f" + std::to_string(i), "p1", "ui", "", "m", "", "", "", ""});
  open("p1");
  // The load asks for 100, and the client cuts its list to that limit.
  EXPECT_EQ(screen.feedbackEntries.size(), 100u);
  show(page::TabFeedback);
  client->ClearCalls();
  // With an empty message nothing is sent and no message is set.
  click(screen.fb.submitBtn);
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_EQ(screen.fb.msg, "");

  client->SetFail("SubmitFeedback", "rpc error: code = Internal desc = no");
  // Unlike the other forms, a whitespace-only message passes the check and goes out untrimmed.
  screen.fb.messageEd.Text = "   ";
  click(screen.fb.submitBtn);
  EXPECT_EQ(screen.fb.msg, "rpc error: code = Internal desc = no");
  EXPECT_EQ(screen.fb.messageEd.Text, "   ");

  client->ClearFails();
  client->ClearCalls();
  click(screen.fb.submitBtn);
  EXPECT_EQ(screen.fb.msg, "Feedback submitted");
  EXPECT_EQ(screen.fb.messageEd.Text, "");
  // The refresh after submitting asks for only 50, so the list shrinks from 100 to 50.
  EXPECT_EQ(screen.feedbackEntries.size(), 50u);
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"SubmitFeedback", {"p1", "   ", "ui", "general"}},
                                           Call{"ListFeedback", {"p1", "", "50"}}));
}

TEST_F(ProjectDetailTest, AnActionThatEndsUnderAnotherProjectReportsButTouchesNoList) {
  ASSERT_NO_FATAL_FAILURE(holdWebhookCreation());
  // p2 gets one webhook of its own, so the list that must survive can be recognized.
  client->Webhooks["p2"] = {{"wh-9", "p2 hook", "https://p2", "generic", {}, true, "p2"}};
  screen.Load("p2");
  // Waits for p2's load to finish while p1's CreateWebhook is still held.
  ASSERT_TRUE(applyUntil([&] { return !screen.loading; }));
  draw();
  ASSERT_EQ(screen.webhooks.size(), 1u);
  client->Release("CreateWebhook");
  toolkit::WaitAndApply();
  draw();
  // The late reply still reports on the shared message line, but p2's list is left untouched.
  EXPECT_EQ(screen.wh.msg, "Webhook 'late' created");
  ASSERT_EQ(screen.webhooks.size(), 1u);
  EXPECT_EQ(screen.webhooks[0].ID, "wh-9");
  // It was created, and listed, for the project it was clicked in.
  const auto calls = client->Calls();
  EXPECT_EQ(calls[calls.size() - 1], (Call{"ListWebhooks", {"p1"}}));
  EXPECT_EQ(client->Webhooks["p1"].back().Name, "late");
}

TEST_F(ProjectDetailTest, ARowClickActsOnlyOnTheListItWasDrawnOn) {
  open("p1");
  show(page::TabWebhooks);
  client->ClearCalls();
  // A click seen on the old list, then the list is replaced before it is handled.
  screen.wh.deleteBtns.At(0).Click();
  client->Webhooks["p1"] = {{"wh-7", "other", "u", "t", {}, true, "p1"}};
  // Reopening replaces the list; the pending click must not delete wh-7, which now sits at row 0.
  open("p1");
  show(page::TabWebhooks);
  toolkit::WaitAndApply();
  for (const auto& c : client->Calls()) EXPECT_NE(c.Op, "DeleteWebhook");

  // A click left pending on a tab that was left does not fire when it is back.
  client->ClearCalls();
  screen.wh.deleteBtns.At(0).Click();
  screen.rel.verifyBtns.Grow(2);
  // Leaving the webhooks tab and coming back must drop the pending delete click.
  show(page::TabFeedback);
  show(page::TabWebhooks);
  toolkit::WaitAndApply();
  draw();
  EXPECT_TRUE(client->Calls().empty());
}

TEST_F(ProjectDetailTest, HostileRepliesLayOutInEveryTab) {
  const std::string fmt = "%s%d%n%%\xE2\x80\xAE\xF0\x9F\x98\x80";
  const std::string multi = std::string(45, 'a') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
  api::ProjectDetail& d = client->Details["p1"];
  d.Name = fmt + std::string(500, 'n');
  d.Description = multi + multi + multi + multi;
  for (int i = 0; i < 300; ++i) d.Repos.push_back(fmt + std::to_string(i));
  auto& tasks = client->Tasks["p1"];
  auto& members = client->Members["p1"];
  auto& releases = client->Releases["p1"];
  auto& envs = client->Environments["p1"];
  auto& gates = client->Gates["p1"];
  auto& hooks = client->Webhooks["p1"];
  auto& feedback = client->Feedback["p1"];
  // Gate thresholds cycle through NaN, infinity, the float maximum, a negative and an ordinary
  // value, chosen by i % 5.
  const float thresholds[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(), -1, 50};
  for (int i = 0; i < 1000; ++i) {
    const std::string s = std::to_string(i);
    // Odd-numbered tasks get a status outside the usual set.
    api::Task t = task(i, fmt + multi + s, i % 2 ? "weird_status" : "done");
    t.Priority = fmt;
    tasks.push_back(t);
    members.push_back({multi + s, i % 3 ? "" : fmt, "admin", i % 2 ? "" : multi});
    releases.push_back({"r" + s, fmt + multi, multi + multi, multi + "\n\n\n\n" + fmt, fmt, fmt});
    envs.push_back({"e" + s, fmt + multi, "", i, fmt, {fmt, multi}, multi, i % 2 == 0, fmt, fmt});
    // Every seventh gate gets an unknown trigger.
    gates.push_back(
        {"g" + s, i % 7 ? "on_pr" : "bogus", fmt, multi, true, i % 2 == 0, thresholds[i % 5]});
    hooks.push_back({"w" + s, fmt, multi + multi, fmt, {multi, fmt, ""}, i % 2 == 0, "p1"});
    feedback.push_back({"f" + s, "p1", fmt, fmt, multi + multi, "bug", "accepted", fmt, fmt});
  }
  client->Flows["p1"] = {"Trunk-Based", fmt, multi, fmt, "", multi, fmt};
  open("p1");
  // 1000 added tasks plus the fixture's two.
  ASSERT_EQ(screen.tasks.size(), 1002u);
  for (int tab = 0; tab < 10; ++tab) {
    SCOPED_TRACE(tab);
    screen.SetTab(tab);
    settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // Beyond this, only the completion of every tab's layout is required; no layout result is
  // inspected.
  EXPECT_TRUE(client->Calls().size() > 0);
}

TEST_F(ProjectDetailTest, SignOutLeavesNothingOfTheUserWhoSignedOut) {
  open("p1");
  screen.wh.nameEd.Text = "secret-ish";
  screen.rel.msg = "Release v1 created";
  // SignOut arrives while a load is half done, held at ListTasks.
  client->Hold("ListTasks");
  screen.Load("p1");
  ASSERT_TRUE(client->WaitReached("ListTasks"));
  screen.SignOut();
  // The late reply of that load must not refill the screen after sign-out.
  client->Release("ListTasks");
  toolkit::WaitAndApply();
  draw();
  EXPECT_FALSE(screen.project);
  EXPECT_TRUE(screen.tasks.empty());
  // SignOut also clears the project ID, the form editors and the message lines.
  EXPECT_EQ(screen.ProjectID, "");
  EXPECT_EQ(screen.wh.nameEd.Text, "");
  EXPECT_EQ(screen.rel.msg, "");
  EXPECT_FALSE(screen.loading);
}

// An action of the user who signed out, answered after, must not report on
// the next user's message line.
TEST_F(ProjectDetailTest, AnActionAnsweredAfterSignOutReportsNothing) {
  ASSERT_NO_FATAL_FAILURE(holdWebhookCreation());
  screen.SignOut();
  client->Release("CreateWebhook");
  toolkit::WaitAndApply();
  draw();
  // Neither a message nor a refreshed list appears for the next user.
  EXPECT_EQ(screen.wh.msg, "");
  EXPECT_TRUE(screen.webhooks.empty());
}

TEST_F(ProjectDetailTest, AfterSignOutTheNextUserOpensAProjectAndReadsItsDocuments) {
  // Only the docs directory is listed, and every repository sees the same Trees.
  client->Trees["docs"] = {{"README.md", "blob", 10, ""}, {"guide.md", "blob", 10, ""}};
  client->Files["docs/README.md"] = "# Readme\n";
  client->Files["docs/guide.md"] = "# Guide\n";
  open("p1");
  screen.SignOut();
  // The screen was connected once, at start: its documentation tab keeps
  // calling through the same client for the next user.
  open("p1");
  show(page::TabDocs);
  // Loading opens the first document on its own.
  EXPECT_EQ(screen.docs.docPath, "docs/README.md");
  client->ClearCalls();
  click(screen.docs.docClicks.At(1));
  // File reads use the HEAD ref of the project's first repository.
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"GetFileContent", {"repo-1", "HEAD", "docs/guide.md"}}));
  EXPECT_EQ(screen.docs.docPath, "docs/guide.md");
  EXPECT_EQ(screen.docs.docContent, "# Guide\n");
  // docs=2 now that repo-1 has two Markdown files under docs.
  EXPECT_EQ(loaded().back(),
            "project_detail|loaded|name=Platform tasks=2 members=1 releases=2 docs=2");
}

}  // namespace
}  // namespace zelmora::ui::testing
