#include <gmock/gmock.h>

#include "tests/e2e/clipboard.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

const std::string cicd = "/zelmora.v1.CICDService/";
const std::string accent = "#58A6FF", danger = "#F85149", surface = "#161B22",
                  surfaceAlt = "#21262D";

class PipelinesE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=pipelines").Body, "ok: navigated to pipelines");
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|loaded|pipes=3 runners=2"); }));
    Settle();
  }
  std::vector<std::string> cicdCalls() {
    std::vector<std::string> out;
    for (const auto& m : srv.Methods())
      if (m.rfind(cicd, 0) == 0) out.push_back(m.substr(cicd.size()));
    return out;
  }
  size_t count(const std::string& method) { return Calls(srv, cicd + method).size(); }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  // "Run Pipeline", at the right end of the list's header row.
  std::optional<Box> runButton() {
    return FindColour(ui.Screenshot("probe"), accent, Box{900, 60, 370, 400}, 8);
  }
  // Opens the first pipeline card, just below the header row.
  void openFirst() {
    const auto run = runButton();
    ASSERT_TRUE(run);
    ClickAt(640, run->Y + run->H + 12 + 28);
  }
};

TEST_F(PipelinesE2E, ListsThePipelinesAndRunners) {
  EXPECT_THAT(cicdCalls(), ElementsAre("ListPipelines"));
  EXPECT_EQ(Calls(srv, cicd + "ListPipelines")[0]["request"],
            json::parse(R"({"repo_id":"","limit":50,"offset":0})"));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.RunnerService/ListRunners").size(), 1u);
  EXPECT_EQ(ui.Screen("count"), "3");
  const json tree = DefaultTree(ui);
  ASSERT_EQ(tree[1]["children"].size(), 1u);
  EXPECT_EQ(tree[1]["children"][0]["name"], "pipelines");
  EXPECT_EQ(tree[1]["children"][0]["props"]["count"], "3");
  EXPECT_TRUE(runButton());
  shots("pipelines");
  EXPECT_EQ(ui.Close(), 0);
}

// A field of the dialog from the tree, by its hint: its box, length and
// whether it has the keyboard.
json field(UIProcess& ui, const std::string& hint) {
  for (const auto& n : AppChildren(ui))
    if (n.value("type", "") == "editor" && n.value("name", "") == hint)
      return n.value("props", json::object());
  return json::object();
}

TEST_F(PipelinesE2E, RunPipelineOpensTheRunDialogWhichTakesARepositorysName) {
  const auto run = ClickableBox(ui, "Run Pipeline");
  ASSERT_TRUE(run);
  srv.ClearCalls();
  ClickAt(run->CX(), run->CY());
  // The top bar's dialog, its first field with the keyboard; nothing sent yet.
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "modal|open|trigger_pipeline"); }));
  ASSERT_TRUE(ui.WaitFor([&] { return field(ui, "repo-id").value("focused", "") == "true"; }));
  EXPECT_TRUE(cicdCalls().empty());
  shots("run-pipeline-dialog-from-page");
  ASSERT_TRUE(ui.WaitFor([&] { return field(ui, "repo-id").value("focused", "") == "true"; }));
  XType("nope");
  ASSERT_TRUE(ui.WaitFor([&] { return field(ui, "repo-id").value("len", "") == "4"; }));

  // The dialog's own "Run".
  const Box card{420, 150, 440, 500};
  const auto submit = [&] {
    const auto b = ClickableBox(ui, "Run");
    EXPECT_TRUE(b);
    if (b) ClickAt(b->CX(), b->CY());
  };
  submit();
  // A name the list does not hold: the dialog says so, and nothing runs.
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.GitService/ListRepos").empty(); }));
  ASSERT_TRUE(
      ui.WaitFor([&] { return FindColour(ui.Screenshot("probe"), danger, card, 20).has_value(); }));
  ui.Screenshot("run-pipeline-unknown-name");
  EXPECT_EQ(count("TriggerPipeline"), 0u);
  EXPECT_TRUE(HasEvent(ui, "modal|submit|trigger_pipeline repo=nope branch=main"));

  // A name it holds runs on that repository, and the list loads again.
  const json at = field(ui, "repo-id");
  ASSERT_FALSE(at.empty());
  Click(std::stoi(at.value("x", "0")) + 20, std::stoi(at.value("y", "0")) + 6);
  ASSERT_TRUE(ui.WaitFor([&] { return field(ui, "repo-id").value("focused", "") == "true"; }));
  XKey("ctrl+a");
  XType("zelmora-server");
  ASSERT_TRUE(ui.WaitFor([&] { return field(ui, "repo-id").value("len", "") == "14"; }));
  srv.ClearCalls();
  submit();
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListPipelines") == 1; }));
  ASSERT_EQ(count("TriggerPipeline"), 1u);
  EXPECT_EQ(Calls(srv, cicd + "TriggerPipeline")[0]["request"],
            json::parse(R"({"repo_id":"repo-1","branch":"main","commit":"","trigger":"manual"})"));
  EXPECT_TRUE(HasEvent(ui, "modal|submit|trigger_pipeline repo=zelmora-server branch=main"));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(PipelinesE2E, DetailCancelAndLiveLogs) {
  srv.ClearCalls();
  openFirst();
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|detail|id=pl-3 jobs=3"); }));
  EXPECT_EQ(Calls(srv, cicd + "GetPipeline")[0]["request"], json::parse(R"({"id":"pl-3"})"));
  shots("pipeline-detail");

  // The running pipeline can be cancelled; the button goes once it is.
  const auto cancel = FindColour(ui.Screenshot("probe"), danger, ContentArea(), 20);
  ASSERT_TRUE(cancel);
  srv.ClearCalls();
  ClickAt(cancel->CX(), cancel->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return count("ListPipelines") == 1; }));
  EXPECT_THAT(cicdCalls(), ElementsAre("CancelPipeline", "ListPipelines"));
  EXPECT_EQ(Calls(srv, cicd + "CancelPipeline")[0]["request"], json::parse(R"({"id":"pl-3"})"));
  const std::string cancelled = ui.Screenshot("pipeline-detail-cancelled");
  EXPECT_FALSE(FindColour(cancelled, danger, ContentArea(), 20));

  // The first job row lies below the header card.
  const auto header = FindColour(cancelled, surface, ContentArea());
  ASSERT_TRUE(header);
  const auto jobs = FindColour(cancelled, surfaceAlt, Box{240, header->Y + header->H, 1000, 400});
  ASSERT_TRUE(jobs);
  srv.ClearCalls();
  ClickAt(640, jobs->Y + 20);
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|view_logs|job=build"); }));
  EXPECT_EQ(Calls(srv, cicd + "StreamJobLogs")[0]["request"],
            json::parse(R"({"pipeline_id":"pl-3","job_id":"pl-3-build"})"));
  shots("pipeline-logs");
  // The log text, in the success colour, fills the dark card.
  EXPECT_TRUE(FindColour(ui.Screenshot("probe"), "#3FB950", ContentArea(), 20));

  // A stream that breaks off ends with its error.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.CICDService/StreamJobLogs",
      "stream":[{"job_id":"pl-3-test","content":"partial output\n"}],
      "code":"Unavailable","message":"runner lost"})"),
            200);
  const auto logBack = FindColour(ui.Screenshot("probe"), surfaceAlt, Box{240, 40, 300, 60});
  ASSERT_TRUE(logBack);
  ClickAt(logBack->CX(), logBack->CY());
  ClickAt(640, jobs->Y + jobs->H / 2);  // the second of three rows
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|view_logs|job=test"); }));
  ui.Screenshot("pipeline-logs-error");

  // Back twice: the detail, then the list.
  ClickAt(logBack->CX(), logBack->CY());
  EXPECT_TRUE(FindColour(ui.Screenshot("probe"), surface, ContentArea()));
  // "< Back to Pipelines" stands where "< Back to Pipeline" stood.
  ClickAt(logBack->CX(), logBack->CY());
  EXPECT_TRUE(ui.WaitFor([&] { return runButton().has_value(); }));
  EXPECT_EQ(ui.Close(), 0);
}

// A job's log is text to select and copy: Ctrl+A and Ctrl+C, or a drag over
// it, copy exactly what streamed, wrapped rows and characters beyond the
// font's reach included.
TEST_F(PipelinesE2E, AJobsLogIsCopiedExactly) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  const std::vector<std::string> chunks = {"$ make all\n",
                                           "caf\xC3\xA9 \xE2\x9C\x93 passed \xF0\x9F\x9A\x80\n",
                                           "  " + words + "\n", "last line, no break"};
  json stream = json::array();
  for (const auto& c : chunks) stream.push_back({{"job_id", "pl-3-build"}, {"content", c}});
  ASSERT_EQ(srv.Script(json({{"method", cicd + "StreamJobLogs"}, {"stream", stream}}).dump()), 200);
  std::string want = "Connecting...\n";
  for (const auto& c : chunks) want += c;
  want += "\n[Stream ended]\n";

  openFirst();
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|detail|id=pl-3 jobs=3"); }));
  const auto header = FindColour(ui.Screenshot("probe"), surface, ContentArea());
  ASSERT_TRUE(header);
  const auto jobs =
      FindColour(ui.Screenshot("probe"), surfaceAlt, Box{240, header->Y + header->H, 1000, 400});
  ASSERT_TRUE(jobs);
  ClickAt(640, jobs->Y + 20);
  ASSERT_TRUE(ui.WaitFor([&] {
    return ui.Screen("log_streaming") == "false" &&
           ui.Screen("log_bytes") == std::to_string(want.size());
  })) << ui.Get("/state?detail=1").Body;
  const auto log = EditorBox(ui, "field");  // a field without a hint
  ASSERT_TRUE(log);
  shots("pipeline-log-copy");

  // The keyboard: everything.
  EXPECT_TRUE(CopiedWithKeys(ui, log->CX(), log->CY(), want)) << Clipboard();

  // The pointer: from the first character to below the last line.
  ASSERT_TRUE(SetClipboard(ui, "before"));
  const auto step = [](const std::vector<std::string>& args) {
    const long shown = FramesShown();
    std::vector<std::string> cmd = {"/usr/bin/xdotool"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    RunCommand(cmd, std::chrono::seconds(10));
    Settle(shown);
  };
  step({"mousemove", std::to_string(log->X + 1), std::to_string(log->Y + 2)});
  step({"mousedown", "1"});
  step({"mousemove", std::to_string(log->X + log->W - 20), std::to_string(log->Y + log->H - 4)});
  RunCommand({"/usr/bin/xdotool", "mouseup", "1"}, std::chrono::seconds(10));
  Settle();
  ui.Screenshot("pipeline-log-selected");
  XKey("ctrl+c");
  EXPECT_TRUE(ui.WaitFor([&] { return Clipboard() == want; })) << Clipboard();
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(PipelinesE2E, AFailedDetailLoadStaysOnTheListWithItsError) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.CICDService/GetPipeline",
                           "code":"NotFound","message":"pipeline gone"})"),
            200);
  const auto run = runButton();
  ASSERT_TRUE(run);
  openFirst();
  ASSERT_TRUE(ui.WaitFor([&] { return count("GetPipeline") == 1; }));
  const std::string shot = ui.Screenshot("pipelines-detail-error");
  EXPECT_TRUE(FindColour(shot, danger, Box{240, run->Y + run->H, 1000, 40}, 20));
  // The cards work again.
  openFirst();
  EXPECT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "pipelines|detail|id=pl-3 jobs=3"); }));
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
