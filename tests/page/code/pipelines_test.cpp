/*
 * Drives page::Pipelines frame by frame against ScmClient. A click or Reload takes effect in a
 * drawn frame, toolkit::WaitAndApply lets the background calls finish and hands their results
 * back, and a further draw shows them. Hold, WaitReached and Release pin one call mid-flight so a
 * test can press Back, open another pipeline or sign out before the reply lands, then check that
 * the reply changed nothing. Tests inspect the events log, the client's recorded calls and the
 * screen's fields. The free functions that word, colour and count pipelines, and LogText and
 * LogRows that store and wrap the log, are checked directly.
 */
#include "ui/page/code/pipelines.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "tests/page/code/code_fixture.h"
#include "ui/page/code/log_text.h"
#include "ui/page/code/pipeline_words.h"
#include "ui/theme/theme.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Call = ScmClient::Call;

class PipelinesTest : public ScmTest {
 protected:
  void SetUp() override {
    ScmTest::SetUp();
    // pl-1 is running and so can be cancelled; pl-2 has failed and has no commit, so the two cards
    // and details can be told apart.
    client->Pipes = {{"pl-1", "r1", "server", "main", "running", "", "a1b2c3d4e5", "push"},
                     {"pl-2", "r1", "server", "dev", "failed", "", "", "manual"}};
    client->Runners = {{"rn-1", "alpha", "idle"}};
    // Both details share these two jobs: index 0 is "build" (j-1) and index 1 is "test" (j-2),
    // which is what openJob(1) expects.
    api::PipelineDetail d{
        "pl-1",    "r1",         "server",
        "main",    "a1b2c3d4e5", "msg",
        "running", "push",       {{"j-1", "build", "passed"}, {"j-2", "test", "pending"}}};
    client->Details["pl-1"] = d;
    // The copy keeps everything but ID and status, so a wrong pipeline shows up only through those
    // two fields.
    d.ID = "pl-2";
    d.Status = "failed";
    client->Details["pl-2"] = d;
    // Two chunks, so a held stream stops between them.
    client->Chunks = {"$ make\n", "ok\n"};
    screen.Client = client;
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  }
  // Draws before the wait so the reload's calls are started in a frame, and after it so the
  // applied results are laid out.
  void loaded() {
    screen.Reload();
    draw();
    toolkit::WaitAndApply();
    draw();
  }
  void openPipeline(size_t i) {
    screen.clicks.At(i).Click();
    draw();
    toolkit::WaitAndApply();
    draw();
  }
  // Does not wait, so the stream is still running on return and tests can see the view in its
  // loading state.
  void openJob(size_t i) {
    screen.jobClicks.At(i).Click();
    draw();
  }

  page::Pipelines screen;
};

TEST_F(PipelinesTest, LoadsAllRepositoriesAndTheRunners) {
  // Only the runners fail, yet the pipelines still load: the two lists are fetched and reported
  // separately.
  client->SetFail("ListRunners", "rpc error: code = Unavailable desc = x");
  loaded();
  // An empty repository argument asks for every repository's pipelines, fifty at most.
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"ListPipelines", {"", "50"}}, Call{"ListRunners", {}}));
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_TRUE(screen.runners.empty());
  EXPECT_THAT(events(), ElementsAre("pipelines|loaded|pipes=2 runners=0"));
  EXPECT_FALSE(screen.loading);
}

TEST_F(PipelinesTest, AFailedLoadShowsItsErrorWhereTheEmptyTextWas) {
  const std::string down = "rpc error: code = Unavailable desc = connection refused";
  client->SetFails({{"ListPipelines", down}, {"ListRunners", down}});
  loaded();
  EXPECT_THAT(
      Shown(screen.DebugNotices()),
      ElementsAre("error:runners:Could not load runners: " + down, "error:pipelines:" + down));
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_THAT(events(), ElementsAre("pipelines|loaded|pipes=0 runners=0"));

  // Only the runners failing: the pipelines are listed, the runners' row says why it is empty.
  client->SetFails({{"ListRunners", down}});
  loaded();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:runners:Could not load runners: " + down));

  // Loads that come back clear the errors; empty lists say so.
  client->ClearFails();
  client->Pipes.clear();
  client->Runners.clear();
  // With both lists empty, only the pipelines get an empty notice; an empty runners row shows
  // nothing.
  loaded();
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("empty:pipelines:No pipelines yet. Trigger one to get started."));
}

TEST_F(PipelinesTest, ACardOpensItsPipelineAndACardClickedMeanwhileDoesNothing) {
  loaded();
  client->Hold("GetPipeline");
  screen.clicks.At(0).Click();
  // Both clicks are seen in one frame, so if the second one counted, a second GetPipeline would
  // appear in Ops.
  screen.clicks.At(1).Click();  // the same frame: only the first counts
  draw();
  ASSERT_TRUE(client->WaitReached("GetPipeline"));
  // The detail view opens as soon as the load starts, before GetPipeline answers.
  EXPECT_TRUE(screen.showDetail);
  screen.clicks.At(1).Click();  // while the first one loads
  draw();
  client->Release("GetPipeline");
  toolkit::WaitAndApply();
  draw();
  ASSERT_TRUE(screen.detail);
  EXPECT_EQ(screen.detail->ID, "pl-1");
  EXPECT_EQ(client->Ops(),
            (std::vector<std::string>{"ListPipelines", "ListRunners", "GetPipeline"}));
  EXPECT_EQ(events().back(), "pipelines|detail|id=pl-1 jobs=2");

  screen.backBtn.Click();
  draw();
  EXPECT_FALSE(screen.showDetail);
  EXPECT_FALSE(screen.detail);
  // Nothing left over from the clicks made while it loaded.
  draw();
  // A spare frame and wait would start any click queued during the load; the count staying at
  // three shows none was.
  toolkit::WaitAndApply();
  EXPECT_EQ(client->Ops().size(), 3u);
}

TEST_F(PipelinesTest, AFailedDetailLoadReturnsToTheListWithItsError) {
  loaded();
  client->SetFail("GetPipeline", "rpc error: code = NotFound desc = pipeline");
  openPipeline(0);
  EXPECT_FALSE(screen.showDetail);
  EXPECT_FALSE(screen.detail);
  // A failed detail load falls back to the list and puts its error in listErr, not in detailErr.
  EXPECT_EQ(screen.listErr, "rpc error: code = NotFound desc = pipeline");
  // The cards work again; the next click empties the error.
  client->ClearFails();
  openPipeline(1);
  ASSERT_TRUE(screen.detail);
  EXPECT_EQ(screen.detail->ID, "pl-2");
  EXPECT_EQ(screen.listErr, "");
}

TEST_F(PipelinesTest, CancellingChangesOnlyThePipelineItWasMeantFor) {
  loaded();
  openPipeline(0);
  client->SetFail("CancelPipeline", "rpc error: code = Internal desc = no");
  screen.cancelBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.detailErr, "rpc error: code = Internal desc = no");
  // A failed cancel keeps the old status and asks for no reload.
  EXPECT_EQ(screen.detail->Status, "running");
  EXPECT_FALSE(screen.needLoad);

  client->ClearFails();
  screen.cancelBtn.Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(screen.detail->Status, "cancelled");
  // A successful cancel marks the pipeline "cancelled" at once and sets needLoad so the next frame
  // fetches it again.
  EXPECT_TRUE(screen.needLoad);
  EXPECT_EQ(client->Calls().back(), (Call{"CancelPipeline", {"pl-1"}}));
  // Lets that follow-up reload run before the next part begins.
  draw();
  toolkit::WaitAndApply();

  // Answered only after another pipeline was opened: that one is left alone.
  client->Details["pl-1"].Status = "running";
  screen.backBtn.Click();
  draw();
  openPipeline(0);
  client->Hold("CancelPipeline");
  screen.cancelBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("CancelPipeline"));
  screen.backBtn.Click();
  draw();
  // pl-2 is open when pl-1's held cancel returns. Its status stays "failed", showing the reply was
  // matched to pl-1 and not to whatever was open.
  screen.clicks.At(1).Click();
  draw();
  client->Release("CancelPipeline");
  ASSERT_TRUE(toolkit::WaitAndApply());
  draw();
  EXPECT_EQ(screen.detail->ID, "pl-2");
  EXPECT_EQ(screen.detail->Status, "failed");
}

TEST_F(PipelinesTest, ALogStreamFillsTheViewAndEndsWithItsClosingLine) {
  struct Case {
    std::string streamErr, closing;
  };
  const std::vector<Case> cases = {
      {"", "\n[Stream ended]\n"},
      {"rpc error: code = DeadlineExceeded desc = deadline",
       "\n[Error: rpc error: code = DeadlineExceeded desc = deadline]\n"},
  };
  loaded();
  openPipeline(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    client->StreamErr = c.streamErr;
    openJob(1);
    EXPECT_TRUE(screen.showLogs);
    EXPECT_TRUE(screen.logLoading);
    EXPECT_EQ(screen.logJobName, "test");
    toolkit::WaitAndApply();
    // The view starts with "Connecting...\n", and each chunk is appended exactly as sent, before
    // the closing line.
    EXPECT_EQ(screen.logContent.Text(), "Connecting...\n$ make\nok\n" + c.closing);
    EXPECT_FALSE(screen.logLoading);
    EXPECT_EQ(client->Calls().back(), (Call{"StreamJobLogs", {"pl-1", "j-2"}}));
    EXPECT_EQ(events().back(), "pipelines|view_logs|job=test");
    screen.logBackBtn.Click();
    draw();
    EXPECT_FALSE(screen.showLogs);
    // Back empties the log text but keeps the pipeline's detail loaded.
    EXPECT_EQ(screen.logContent.Text(), "");
    ASSERT_TRUE(screen.detail);
  }
}

TEST_F(PipelinesTest, AStreamLeftBehindNeverWritesIntoTheNextLog) {
  loaded();
  openPipeline(0);
  // The hold applies to every StreamJobLogs call, so job B's stream also pauses after its first
  // chunk until the release.
  client->Hold("StreamJobLogs");  // job A's stream stops after its first chunk
  openJob(0);
  ASSERT_TRUE(client->WaitReached("StreamJobLogs"));
  // By now A's first chunk has been handed to the screen.
  toolkit::ApplyFinished();
  screen.logBackBtn.Click();
  draw();
  // New chunk text so anything written by A's stream can be told from B's.
  client->Chunks = {"B says hi\n"};
  openJob(1);
  // Still "Connecting..." only, because openJob does not wait for B's stream.
  EXPECT_EQ(screen.logContent.Text(), "Connecting...\n");
  client->Release("StreamJobLogs");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.logJobName, "test");
  // Only B's chunk and closing line appear; A's stream finished in the same wait without writing
  // here.
  EXPECT_EQ(screen.logContent.Text(), "Connecting...\nB says hi\n\n[Stream ended]\n");
  EXPECT_FALSE(screen.logLoading);
}

TEST_F(PipelinesTest, WhatIsStillOnItsWayWhenItsViewGoesLandsNowhere) {
  struct Case {
    const char* name;
    const char* op;  // held until the view it was started in is gone
    std::function<void()> start;
    bool signOut;  // else Back, to the list
  };
  const auto click = [this](toolkit::Clickable& c) {
    c.Click();
    draw();
  };
  const Case cases[] = {
      {"the lists", "ListPipelines",
       [&] {
         screen.Reload();
         draw();
       },
       true},
      {"a detail", "GetPipeline",
       [&] {
         loaded();
         click(screen.clicks.At(0));
       },
       true},
      {"a detail left", "GetPipeline",
       [&] {
         loaded();
         click(screen.clicks.At(0));
       },
       false},
      {"a failed cancel", "CancelPipeline",
       [&] {
         loaded();
         openPipeline(0);
         // The failure would set detailErr if the reply landed, so the empty detailErr below shows
         // it was dropped.
         client->SetFail("CancelPipeline", "rpc error: code = Internal desc = no");
         click(screen.cancelBtn);
       },
       true},
      {"a log stream", "StreamJobLogs",
       [&] {
         loaded();
         openPipeline(0);
         openJob(1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hold lasts until Release below, so the reply is answered only after the view is gone.
    client->Hold(c.op);
    c.start();
    ASSERT_TRUE(client->WaitReached(c.op));
    if (c.signOut)
      screen.SignOut();
    else
      click(screen.backBtn);
    // Taken before the release, so any event logged by the late reply shows as a difference.
    const std::vector<std::string> logged = events();
    client->Release(c.op);
    toolkit::WaitAndApply();
    draw();
    EXPECT_EQ(events(), logged);
    // Signing out empties the list; Back keeps the two cards already loaded.
    EXPECT_EQ(screen.Count(), c.signOut ? 0 : 2);
    EXPECT_FALSE(screen.showDetail);
    EXPECT_FALSE(screen.detail);
    EXPECT_FALSE(screen.showLogs);
    EXPECT_EQ(screen.logContent.Text(), "");
    EXPECT_EQ(screen.listErr, "");
    EXPECT_EQ(screen.detailErr, "");
    EXPECT_FALSE(screen.needLoad);
    // c.op is a const char*, so it is turned into a std::string to compare text rather than
    // pointers.
    if (c.op == std::string("StreamJobLogs")) {
      // Leaving the log view must have set the stop handle the stream was given.
      EXPECT_TRUE(client->LastStop()->Stopped());
    }
    // Ends each case signed out with no failures set, so the next case starts from a clean
    // session.
    screen.SignOut();
    client->ClearFails();
  }
  // The next session's own load lands.
  loaded();
  EXPECT_EQ(screen.Count(), 2);
}

TEST_F(PipelinesTest, RunPipelineCallsNothingItselfAndHandsItsClickToTheShell) {
  loaded();
  client->ClearCalls();
  screen.triggerBtn.Click();
  draw();
  toolkit::WaitAndApply();
  // The shell's dialog asks for the repository: the page sends nothing.
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(screen.needLoad);
  // RunClicked reports the click once and then resets, so the shell sees each click only once.
  EXPECT_TRUE(screen.RunClicked());
  EXPECT_FALSE(screen.RunClicked());
}

TEST_F(PipelinesTest, WithoutAClientNothingStarts) {
  screen.Client.reset();
  screen.Reload();
  // Cards are filled in by hand because no load can run, so there are cards to click.
  screen.pipes = client->Pipes;
  draw();
  screen.triggerBtn.Click();
  screen.clicks.At(0).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(screen.showDetail);
}

TEST(PipelineWords, StatusColoursAndGlyphs) {
  struct Case {
    std::string status;
    toolkit::Color col;
    std::string icon;
  };
  const std::vector<Case> cases = {
      {"failed", theme::ColorDanger, "x"},     {"passed", theme::ColorSuccess, "v"},
      {"success", theme::ColorSuccess, "v"},   {"running", theme::ColorAccent, "~"},
      {"cancelled", theme::ColorWarning, "o"}, {"pending", theme::ColorTextSubtle, "?"},
      {"Failed", theme::ColorTextSubtle, "?"}, {"", theme::ColorTextSubtle, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(page::pipeStatusColor(c.status), c.col);
    EXPECT_EQ(page::pipeStatusIcon(c.status), c.icon);
  }
  EXPECT_EQ(page::runnerStatusColor("busy"), theme::ColorWarning);
  EXPECT_EQ(page::runnerStatusColor("idle"), theme::ColorSuccess);
  EXPECT_EQ(page::runnerStatusColor("online"), theme::ColorTextSubtle);
  EXPECT_EQ(page::runnerStatusColor("offline"), theme::ColorTextSubtle);
  for (const char* s : {"running", "pending"}) EXPECT_TRUE(page::canCancel(s));
  // Only "running" and "pending" can be cancelled, and "Running" with a capital letter cannot.
  for (const char* s : {"passed", "success", "failed", "cancelled", "Running"})
    EXPECT_FALSE(page::canCancel(s));
}

TEST(PipelineWords, Metrics) {
  std::vector<api::Pipeline> pipes;
  for (const char* s : {"passed", "success", "failed", "running", "pending", "cancelled"})
    pipes.push_back(api::Pipeline{"id", "", "", "", s, "", "", ""});
  std::vector<api::Runner> runners;
  for (const char* s : {"idle", "busy", "online", "offline"}) runners.push_back({"r", "n", s});
  // Of the six statuses, "passed" and "success" count as passed (2), "failed" as failed (1), and
  // only "running" as running (1), not "pending".
  const page::PipeMetrics m = page::countMetrics(pipes, runners);
  EXPECT_EQ(m.Total, 6);
  EXPECT_EQ(page::totalSubLine(m), "2 passed \xC2\xB7 1 failed");
  EXPECT_EQ(m.Running, 1);
  EXPECT_EQ(page::runningSubLine(m), "in progress");
  // "idle" and "busy" count as online (2). The runners whose status is literally "online" or
  // "offline" are not counted, but all four count toward the total.
  EXPECT_EQ(m.Online, 2);
  EXPECT_EQ(page::runnersSubLine(m), "1 busy / 4 total");

  const page::PipeMetrics none = page::countMetrics({}, {});
  // With nothing running the line reads "idle", and with no runners it reads "no runners" instead
  // of a count.
  EXPECT_EQ(page::runningSubLine(none), "idle");
  EXPECT_EQ(page::runnersSubLine(none), "no runners");
  EXPECT_EQ(page::totalSubLine(none), "0 passed \xC2\xB7 0 failed");
}

TEST(PipelineWords, TitlesAndIdentifiers) {
  const std::string dot = " \xC2\xB7 ";
  api::Pipeline p{"0123456789abcdef", "r", "server", "main", "running", "", "a1b2c3d4e5f6", "push"};
  // The title is repository name, separator, branch. The sub-line is trigger, separator, first
  // seven characters of the commit.
  EXPECT_EQ(page::pipelineTitle(p), "server" + dot + "main");
  EXPECT_EQ(page::pipelineSubLine(p), "push" + dot + "a1b2c3d");
  EXPECT_EQ(page::shortPipelineID(p.ID), "#01234567");
  p.RepoName.clear();
  // Without a repository name, a sixteen-character ID gives its first eight characters as the
  // title's first part.
  EXPECT_EQ(page::pipelineTitle(p), "01234567" + dot + "main");
  p.ID = "pl-1";
  // The four-character ID "pl-1" is not used that way, so the title begins with the separator.
  EXPECT_EQ(page::pipelineTitle(p), dot + "main");
  EXPECT_EQ(page::shortPipelineID(p.ID), "#pl-1");
  p.Trigger.clear();
  p.CommitSHA = "abc";
  // Parts that are empty are left out together with their separator.
  EXPECT_EQ(page::pipelineSubLine(p), "abc");
  p.CommitSHA.clear();
  EXPECT_EQ(page::pipelineSubLine(p), "");
  // A cut never splits a character: "é" takes bytes 7 and 8.
  EXPECT_EQ(page::shortPipelineID("pipelin\xC3\xA9-1"), "#pipelin");

  api::PipelineDetail d{
      std::string(36, 'f'), "r", "", "", std::string(40, 'c'), "", "passed", "", {}};
  EXPECT_EQ(page::detailTitle(d), "Pipeline");
  // The detail keeps twelve characters of the ID, where a card keeps eight.
  EXPECT_EQ(page::detailShortID(d.ID), std::string(12, 'f'));
  EXPECT_EQ(page::detailMetaLine(d), "ccccccc");
  d.RepoName = "server";
  d.Branch = "main";
  d.Trigger = "push";
  // Without a repository name the detail title is just "Pipeline".
  EXPECT_EQ(page::detailTitle(d), "Pipeline" + dot + "server");
  // The meta line joins branch, a seven-character commit and trigger, skipping empty ones.
  EXPECT_EQ(page::detailMetaLine(d), "main" + dot + "ccccccc" + dot + "push");
  d = {};
  EXPECT_EQ(page::detailMetaLine(d), "");
}

TEST(LogText, KeepsTheTextExactlyAsAppended) {
  page::LogText t;
  t.Set("Connecting...\n");
  for (const char* chunk : {"a", "b\n\nc", "", "\n", "d"}) t.Append(chunk);
  // Chunks are joined with nothing added or dropped, and the empty chunk changes nothing.
  EXPECT_EQ(t.Text(), "Connecting...\nab\n\nc\nd");
  EXPECT_EQ(t.Size(), t.Text().size());
  // The line count is newlines plus one: four newlines give five lines.
  EXPECT_EQ(t.LineCount(), 5u);
  t.Clear();
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.Size(), 0u);
  // An empty text still counts as one line.
  EXPECT_EQ(t.LineCount(), 1u);
}

TEST_F(ScmTest, LogRowsWrapOnlyWhatChangedAndMatchAFullWrap) {
  const toolkit::TextStyle s = th.Text(11, theme::ColorSuccess);
  const std::string longLine(400, 'w');
  const auto rowsOf = [&](page::LogRows& rows, const page::LogText& t, float width) {
    std::vector<std::string> out;
    // Update is called between BeginFrame and EndFrame, as it would be inside a frame.
    toolkit::Context& gtx = hl.BeginFrame();
    (void)gtx;
    for (const auto& r : rows.Update(t, s, width))
      out.push_back(std::to_string(r.Line) + ":" + t.Line(r.Line).substr(r.Begin, r.End - r.Begin));
    hl.EndFrame();
    return out;
  };
  page::LogText t;
  page::LogRows live;
  t.Append("first line\nsecond ");
  rowsOf(live, t, 200);
  t.Append("words go on " + longLine + "\nthird");
  rowsOf(live, t, 200);
  t.Append(" and more\n");
  const auto incremental = rowsOf(live, t, 200);
  page::LogRows fresh;
  // Rows updated after three appends must equal rows built from scratch for the same text and
  // width.
  EXPECT_EQ(incremental, rowsOf(fresh, t, 200));
  EXPECT_GT(incremental.size(), 5u);  // the long line took several rows
  EXPECT_EQ(incremental.front(), "0:first line");
  EXPECT_EQ(incremental.back(), "3:");
  // A new width wraps everything anew.
  const auto wide = rowsOf(live, t, 5000);
  // At 5000 wide no line wraps, so there is one row per line: four lines, the last empty.
  EXPECT_EQ(wide.size(), 4u);
  EXPECT_EQ(wide[1], "1:second words go on " + longLine);
}

// The field shows the rows one per line; a copy of any part of it gives the
// log's own bytes, whatever the wrap dropped or added.
TEST_F(ScmTest, LogRowsShowTheRowsAndCopyTheLogItself) {
  const toolkit::TextStyle s = th.Text(11, theme::ColorSuccess);
  const auto update = [&](page::LogRows& rows, const page::LogText& t, float width,
                          std::string& shown) {
    hl.BeginFrame();
    // Passing shown lets Update rewrite the field's text so it holds the rows, each on its own
    // line.
    const auto& r = rows.Update(t, s, width, &shown);
    std::string joined;
    for (size_t i = 0; i < r.size(); ++i) {
      if (i) joined += '\n';
      joined += t.Line(r[i].Line).substr(r[i].Begin, r[i].End - r[i].Begin);
    }
    hl.EndFrame();
    return joined;
  };
  page::LogText t;
  page::LogRows rows;
  std::string shown;
  t.Set("Connecting...\n");
  for (const std::string& chunk : std::vector<std::string>{
           "$ make all   with many words that wrap at a narrow width", "\n\nok \xE2\x9C\x93 ",
           "\xF0\x9F\x9A\x80 done\n", std::string(300, 'x') + "\n[Stream ended]\n"}) {
    t.Append(chunk);
    // After each chunk, the field's text must equal the rows joined by newlines.
    EXPECT_EQ(update(rows, t, 120, shown), shown);
  }
  EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 8);  // wrapped rows
  const std::string log = t.Text();
  // Mapping the whole field back gives the log itself, even though wrapping added newlines the log
  // never had.
  EXPECT_EQ(rows.Original(t, 0, shown.size()), log);
  // Every part: a copy that starts and ends at any byte of a row.
  for (size_t b = 0; b < shown.size(); b += 7) {
    const std::string part = rows.Original(t, b, shown.size());
    ASSERT_LE(part.size(), log.size());
    // A copy from any start byte to the end must be exactly the same-length tail of the log.
    EXPECT_EQ(log.substr(log.size() - part.size()), part) << b;
  }
  // A new width, or a text that is not what the rows wrote, is written anew.
  const std::string wide = update(rows, t, 4000, shown);
  EXPECT_EQ(wide, shown);
  EXPECT_EQ(rows.Original(t, 0, shown.size()), log);
  // The field no longer holds what the rows wrote, so the next Update must rewrite it even at the
  // same width.
  shown = "changed";
  EXPECT_EQ(update(rows, t, 4000, shown), shown);
  t.Clear();
  EXPECT_EQ(update(rows, t, 4000, shown), "");
  EXPECT_EQ(shown, "");
}

TEST_F(PipelinesTest, RowHeightsMatchTheRowsAsLaidOut) {
  loaded();
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  const float card = screen.pipelineCardHeight(th);
  // Heights measured from the laid-out rows are whole pixels and stay within two pixels of the
  // estimate made without layout.
  EXPECT_EQ(card, std::ceil(card));
  EXPECT_NEAR(card, page::Pipelines::estimatePipelineCardHeight(th), 2);
  openPipeline(0);
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  const float job = screen.jobRowHeight(th);
  EXPECT_EQ(job, std::ceil(job));
  EXPECT_NEAR(job, page::Pipelines::estimateJobRowHeight(th), 2);
}

}  // namespace
}  // namespace zelmora::ui::testing
