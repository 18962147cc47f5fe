/*
 * Tests the projects screen by drawing frames against a recording client. The screen loads its
 * list only when Reload is called, and runs one load at a time with a second Reload queued behind
 * it. Each query reports at most one clicked card, and sign-out forgets the list and any load
 * still out. A load goes through three steps: Reload, a frame that starts the request, then
 * WaitAndApply, which hands the result back to the UI. One more frame then lays out the applied
 * list.
 */
#include "ui/page/projects/projects.h"

#include <gmock/gmock.h>

#include "tests/page/common/page_fixture.h"
#include "tests/page/projects/projects_client.h"

namespace zelmora::ui::testing {
namespace {

class ProjectsTest : public PageTest<ProjectClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Two projects, the second with an empty third field, so a row without that field is laid out
    // in every test.
    client->Projects = {{"p1", "Platform", "platform"}, {"p2", "Website", ""}};
    screen.Client = client;
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // The first frame starts the request that Reload asked for and the second lays out what
  // WaitAndApply applied, so after load() Count and the notices match the client's answer.
  void load() {
    screen.Reload();
    draw();
    toolkit::WaitAndApply();
    draw();
  }

  page::Projects screen;
  // A default context, used only to query ClickedProject outside a frame.
  toolkit::Context ctx;
};

TEST_F(ProjectsTest, LoadsOnlyWhenAskedAndReportsOneClickedCardAFrame) {
  draw();
  // A frame alone never loads: the list is fetched only after Reload.
  EXPECT_TRUE(client->Calls().empty());
  client->Hold("ListProjects");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListProjects"));
  EXPECT_TRUE(screen.loading);
  EXPECT_EQ(screen.Count(), 0);
  client->Release("ListProjects");
  toolkit::WaitAndApply();
  draw();
  EXPECT_FALSE(screen.loading);
  ASSERT_EQ(screen.Count(), 2);
  EXPECT_EQ(screen.ProjectAt(1)->Name, "Website");
  // ProjectAt takes indices from 0 to Count-1, so with two projects both 2 and -1 give no project.
  EXPECT_FALSE(screen.ProjectAt(2));
  EXPECT_FALSE(screen.ProjectAt(-1));
  // One click area per card, grown to the list's length.
  EXPECT_EQ(screen.clicks.Size(), 2u);

  // Two cards clicked before the shell asks: the lower index wins, the other is dropped.
  screen.clicks.At(1).Click();
  screen.clicks.At(0).Click();
  EXPECT_EQ(screen.ClickedProject(ctx), 0);
  // The query consumed every pending click, so a second one in the same frame reports -1.
  EXPECT_EQ(screen.ClickedProject(ctx), -1);
}

TEST_F(ProjectsTest, AFailedReloadEmptiesTheListAndShowsItsError) {
  load();
  ASSERT_EQ(screen.Count(), 2);
  client->SetFail("ListProjects", "rpc error: code = Unavailable desc = down");
  load();
  // A failed load empties the list rather than keeping the two projects from before.
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = down");
  // Its error stands where the empty list's text would.
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ::testing::ElementsAre("error:projects:rpc error: code = Unavailable desc = down"));
  client->ClearFails();
  load();
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_EQ(screen.err, "");
  EXPECT_TRUE(screen.DebugNotices().empty());
  client->Projects.clear();
  // An empty answer that succeeds shows the empty text instead of an error.
  load();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ::testing::ElementsAre("empty:projects:No projects yet"));
}

TEST_F(ProjectsTest, AReloadDuringALoadRunsOnceTheFirstHasEnded) {
  client->Hold("ListProjects");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListProjects"));
  screen.Reload();
  draw();
  // The second Reload waits behind the held one, so only one call has reached the client.
  EXPECT_EQ(client->Ops().size(), 1u);
  client->Release("ListProjects");
  toolkit::WaitAndApply();
  draw();
  toolkit::WaitAndApply();
  // Once the first load has ended, the next frame starts the queued one.
  EXPECT_EQ(client->Ops().size(), 2u);
}

TEST_F(ProjectsTest, AStaleClickBeyondAShorterListOpensNothing) {
  load();
  draw();
  client->Projects.resize(1);
  // Card 1 was clicked while it still existed; after the reload the list has one project, so index
  // 1 matches none.
  screen.clicks.At(1).Click();
  load();
  EXPECT_EQ(screen.clicks.Size(), 2u);  // never shrunk
  EXPECT_EQ(screen.ClickedProject(ctx), -1);
}

TEST_F(ProjectsTest, SignOutForgetsTheListAndALoadStillOut) {
  load();
  client->Hold("ListProjects");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListProjects"));
  screen.clicks.At(0).Click();
  // Sign-out comes between the request and its answer, so the late list and the earlier click are
  // both dropped.
  screen.SignOut();
  client->Release("ListProjects");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_FALSE(screen.loading);
  EXPECT_EQ(screen.ClickedProject(ctx), -1);
}

TEST_F(ProjectsTest, WithoutAClientItNeverLoads) {
  screen.Client.reset();
  screen.Reload();
  draw();
  EXPECT_FALSE(screen.loading);
  // With no client, Reload neither starts a load nor leaves the screen marked as loading.
  EXPECT_TRUE(client->Calls().empty());
}

TEST_F(ProjectsTest, ThousandsOfProjectsWithHostileNamesLayOut) {
  client->Projects.clear();
  for (int i = 0; i < 5000; ++i)
    client->Projects.push_back(
        {"p" + std::to_string(i),
         "%s%d%n \xE2\x80\xAE name " + std::to_string(i) + std::string(300, 'x'),
         "\xF0\x9F\x98\x80 slug %%"});
  load();
  // settle draws until nothing is pending, so the 5000 long rows with format specifiers and
  // multibyte text are all laid out.
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  EXPECT_EQ(screen.Count(), 5000);
}

}  // namespace
}  // namespace zelmora::ui::testing
