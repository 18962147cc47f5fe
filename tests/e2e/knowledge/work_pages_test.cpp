// The AI assistant, the knowledge base and problems, the documentation page
// and a project's documentation tab, driven in the real client.
#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

std::string base64(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
  }
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const unsigned v =
        (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += "=";
  }
  return out;
}

// A document with every block kind, for the screenshots.
const std::string richDoc =
    "# Runbook\n\nThe **platform** keeps its runners healthy; see [the guide](guide.md).\n\n"
    "## Restarting\n\n### On a node\n\n#### Steps\n\n"
    "1. Drain the runner\n2. Restart the service\n3. Check the dashboard\n\n"
    "- logs go to the journal\n- metrics to the cluster view\n\n"
    "> Restarting drops the jobs that run.\n> Drain first.\n\n"
    "```\n┌─────────┐   ▶ runner\n│ server  │\n└─────────┘\n\n$ systemctl restart "
    "zelmora-runner\n```\n\n"
    "---\n\n| Setting | Default | Meaning |\n|---|---|---|\n| slots | 4 | parallel jobs |\n"
    "| labels | none | routing |\n| timeout | 1h | per job |\n";

const std::string ai = "/zelmora.v1.AIService/Chat";
const std::string git = "/zelmora.v1.GitService/";

class WorkPagesE2E : public SignedInTest {
 protected:
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  bool answers() {
    const auto t0 = std::chrono::steady_clock::now();
    const HttpAnswer a = ui.Get("/state");
    return a.Status == 200 && std::chrono::steady_clock::now() - t0 < 2s;
  }
  // Clicks into the question editor at the bottom of the content until it has
  // the focus: a click that lands while the window is still settling after a
  // resize misses it. The move goes without --sync, which stalls when the
  // pointer is already there.
  bool focusEditor() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      RunCommand({"/usr/bin/xdotool", "mousemove", "500", "762"}, std::chrono::seconds(10));
      RunCommand({"/usr/bin/xdotool", "click", "1"}, std::chrono::seconds(10));
      if (ui.WaitFor([&] { return ui.Screen("input_focused") == "true"; }, 3s)) return true;
    }
    return false;
  }
  // Types a question and sends it with Enter once the editor holds all of it,
  // then waits for the conversation to have want messages. Nothing is sent
  // twice: only focusing and typing, which replace the editor's text, are
  // tried again.
  bool ask(const std::string& text, const std::string& want) {
    const std::string len = std::to_string(text.size());
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
      if (!focusEditor()) return false;
      XKey("ctrl+a");
      XType(text);
      typed = ui.WaitFor([&] { return ui.Screen("input_len") == len; }, 5s);
    }
    if (!typed) return false;
    XKey("Return");
    return ui.WaitFor([&] { return ui.Screen("messages") == want; }, 30s);
  }
  // Screenshots until what shows holds of one, for a frame that comes when it
  // comes; the last one taken.
  std::string screenshotWhen(const std::string& name,
                             const std::function<bool(const std::string&)>& shows) {
    std::string shot;
    ui.WaitFor(
        [&] {
          shot = ui.Screenshot(name);
          return shows(shot);
        },
        20s);
    return shot;
  }
  // Opens the first project on its documentation tab, once its load ended.
  void openDocsTab() {
    ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "2"; }));
    ASSERT_EQ(ui.Post("/cmd/click?target=project:0").Body, "ok: opened project Platform");
    ASSERT_EQ(ui.Post("/cmd/click?target=ptab:7").Body, "ok: project tab 7");
    ASSERT_TRUE(ui.WaitFor([&] { return loadedDocs() >= 0; }, 30s));
    Settle();
  }
  // The documentation count of the "loaded" event, -1 before it.
  int loadedDocs() {
    for (const auto& e : EventsWithPrefix(ui, "project_detail|loaded|"))
      if (const auto at = e.find("docs="); at != std::string::npos)
        return std::stoi(e.substr(at + 5));
    return -1;
  }
  std::vector<std::string> readPaths() {
    std::vector<std::string> out;
    for (const auto& c : Calls(srv, git + "GetFileContent"))
      out.push_back(c["request"]["ref"].get<std::string>() + ":" +
                    c["request"]["path"].get<std::string>());
    return out;
  }
  std::vector<std::string> treePaths() {
    std::vector<std::string> out;
    for (const auto& c : Calls(srv, git + "GetTree"))
      out.push_back(c["request"]["path"].get<std::string>());
    return out;
  }
  // The highlighted row of the navigation card: the open document.
  std::optional<Box> openRow() {
    // A strip through the rows' highlights and nothing else: below the back
    // button and the tab buttons, which share the highlight's colour.
    return FindColour(ui.Screenshot("probe"), "#21262D", Box{300, 222, 12, 540});
  }
};

TEST_F(WorkPagesE2E, AIAnswersTypedQuestionsChipsAndErrorsAndClearChatKeepsLateAnswers) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=ai").Body, "ok: navigated to ai");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "1"; }));
  shots("ai-greeting");

  ASSERT_TRUE(ask("  status  ", "3"));
  auto calls = Calls(srv, ai);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["request"]["message"], "status");
  ASSERT_EQ(calls[0]["request"]["history"].size(), 2u);
  EXPECT_EQ(calls[0]["request"]["history"][0]["role"], "assistant");
  EXPECT_EQ(calls[0]["request"]["history"][1]["role"], "user");
  EXPECT_EQ(calls[0]["request"]["history"][1]["content"], "status");

  // The first chip, "tasks", sends its word.
  const auto chips = FindColour(ui.Screenshot("probe"), "#21262D", Box{240, 690, 600, 40});
  ASSERT_TRUE(chips);
  ClickAt(chips->X + 15, chips->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "5"; }));
  EXPECT_EQ(Calls(srv, ai).back()["request"]["message"], "tasks");

  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AIService/Chat","code":"Unavailable",
                           "message":"model offline"})"),
            200);
  ASSERT_TRUE(ask("why", "7"));
  shots("ai-conversation");

  // An answer outstanding while "Clear Chat" is clicked lands after the notice.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AIService/Chat","gate":"slow"})"), 200);
  ASSERT_TRUE(ask("slow", "8"));
  const auto clear = FindColour(ui.Screenshot("probe"), "#58A6FF", Box{900, 0, 380, 45}, 5);
  ASSERT_TRUE(clear);
  ClickAt(clear->CX(), clear->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "1"; }));
  EXPECT_TRUE(HasEvent(ui, "ai|clear_chat|"));
  ASSERT_EQ(srv.Open("slow"), 200);
  EXPECT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "2"; }));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(WorkPagesE2E, NotesAndProblemsListAndAFailedLoadShowsItsError) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=notes").Body, "ok: navigated to notes");
  ASSERT_TRUE(
      ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.NotesService/ListNotes").empty(); }));
  Settle();
  // Two rows: the titles in the accent colour.
  const auto rows = FindColour(ui.Screenshot("probe"), "#58A6FF", ContentArea(), 20);
  ASSERT_TRUE(rows);
  EXPECT_GT(rows->H, 30);
  shots("notes");

  ASSERT_EQ(ui.Post("/cmd/navigate?route=problems").Body, "ok: navigated to problems");
  ASSERT_TRUE(
      ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.ProblemService/ListProblems").empty(); }));
  Settle();
  EXPECT_EQ(Calls(srv, "/zelmora.v1.ProblemService/ListProblems")[0]["request"]["project_id"], "");
  shots("problems");

  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.ProblemService/ListProblems",
                           "code":"Unavailable","message":"store down"})"),
            200);
  ASSERT_EQ(ui.Post("/cmd/navigate?route=notes").Body, "ok: navigated to notes");
  ASSERT_EQ(ui.Post("/cmd/navigate?route=problems").Body, "ok: navigated to problems");
  ASSERT_TRUE(ui.WaitFor(
      [&] { return Calls(srv, "/zelmora.v1.ProblemService/ListProblems").size() == 2; }));
  const std::string failed = ui.Screenshot("problems-error");
  EXPECT_TRUE(FindColour(failed, "#F85149", ContentArea(), 20));
  EXPECT_FALSE(FindColour(failed, "#58A6FF", ContentArea(), 20));
  WindowSize(800, 500);
  ui.Screenshot("problems-error-800x500");
  WindowSize(1280, 800);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(WorkPagesE2E, DocumentationPageOpensTheReadmeRowsOpenFilesAndTheSourceToggles) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.AdminService/ListDocs","reply":{"docs":[
      {"name":"README.md","size":100},{"name":"getting-started.md","size":50},
      {"name":"runners.md","size":40}]}})"),
            200);
  const json readme = {{"method", "/zelmora.v1.AdminService/GetDoc"},
                       {"reply", {{"name", "README.md"}, {"content", richDoc}}}};
  ASSERT_EQ(srv.Script(readme.dump()), 200);
  ASSERT_EQ(ui.Post("/cmd/navigate?route=docs").Body, "ok: navigated to docs");
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.AdminService/GetDoc").empty(); }));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.AdminService/GetDoc")[0]["request"]["name"], "README.md");
  EXPECT_FALSE(Calls(srv, "/zelmora.v1.AdminService/GetDoc")[0]["authorization"].is_string() &&
               !Calls(srv, "/zelmora.v1.AdminService/GetDoc")[0]["authorization"].empty());
  // The code block's own fill shows in the rendered view.
  const auto codeFill = [](const std::string& shot) {
    return FindColour(shot, "#14161C", ContentArea()).has_value();
  };
  const std::string rendered = screenshotWhen("docs-rendered", codeFill);
  EXPECT_TRUE(codeFill(rendered));
  shots("docs-rendered");

  // The source toggle sits at the right of the title row.
  const auto toggle = FindColour(rendered, "#21262D", Box{700, 60, 580, 40});
  ASSERT_TRUE(toggle);
  ClickAt(toggle->CX(), toggle->CY());
  const std::string source =
      screenshotWhen("docs-source", [&](const std::string& shot) { return !codeFill(shot); });
  EXPECT_FALSE(codeFill(source));
  shots("docs-source");

  // The open row is highlighted; the next row opens its file, still as source.
  const auto open = FindColour(source, "#21262D", Box{240, 60, 220, 300});
  ASSERT_TRUE(open);
  srv.ClearCalls();
  ClickAt(open->CX(), open->CY() + 25);
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.AdminService/GetDoc").empty(); }));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.AdminService/GetDoc")[0]["request"]["name"],
            "getting-started.md");
  std::optional<Box> moved;
  screenshotWhen("probe", [&](const std::string& shot) {
    moved = FindColour(shot, "#21262D", Box{240, 60, 220, 300});
    return moved && std::abs(moved->CY() - (open->CY() + 25)) <= 3;
  });
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->CY(), open->CY() + 25, 3);
  // Leaving and coming back neither reloads the list nor closes the file.
  ASSERT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  ASSERT_EQ(ui.Post("/cmd/navigate?route=docs").Body, "ok: navigated to docs");
  Settle();
  EXPECT_EQ(Calls(srv, "/zelmora.v1.AdminService/ListDocs").size(), 0u);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(WorkPagesE2E, DocumentationTabTreeFoldingAndRowClicks) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/GetTree","reply":{"entries":[
      {"name":"README.md","type":"blob"},{"name":"guide","type":"tree"},
      {"name":"UPPER.MD","type":"blob"}]}})"),
            200);
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/GetTree","reply":{"entries":[
      {"name":"index.md","type":"blob"},{"name":"api-reference.md","type":"blob"}]}})"),
            200);
  const json index = {{"method", git + "GetFileContent"},
                      {"reply", {{"path", "docs/guide/index.md"}, {"content", base64(richDoc)}}}};
  ASSERT_EQ(srv.Script(index.dump()), 200);
  ASSERT_NO_FATAL_FAILURE(openDocsTab());
  EXPECT_EQ(loadedDocs(), 4);
  EXPECT_THAT(treePaths(), ::testing::ElementsAre("docs", "docs/guide"));
  EXPECT_THAT(readPaths(), ::testing::ElementsAre("HEAD:docs/guide/index.md"));
  shots("project-docs");

  // Rows: Guide, Index (open), Api reference, README.
  const auto open = openRow();
  ASSERT_TRUE(open);
  const int row = 21, y0 = open->CY() - row;
  ClickAt(300, y0 + 3 * row);
  ASSERT_TRUE(ui.WaitFor([&] { return readPaths().size() == 2; }));
  EXPECT_EQ(readPaths()[1], "HEAD:docs/README.md");
  Settle();
  const auto readme = openRow();
  ASSERT_TRUE(readme);
  EXPECT_NEAR(readme->CY(), y0 + 3 * row, 3);

  // Folding Guide moves README up two rows; a click on the open row reads
  // nothing.
  ClickAt(300, y0);
  const auto folded = openRow();
  ASSERT_TRUE(folded);
  EXPECT_NEAR(folded->CY(), y0 + row, 3);
  shots("project-docs-folded");
  ClickAt(300, y0 + row);
  EXPECT_EQ(readPaths().size(), 2u);
  // Unfolded again; Api reference opens.
  ClickAt(300, y0);
  ClickAt(300, y0 + 2 * row);
  ASSERT_TRUE(ui.WaitFor([&] { return readPaths().size() == 3; }));
  EXPECT_EQ(readPaths()[2], "HEAD:docs/guide/api-reference.md");
  EXPECT_EQ(Calls(srv, git + "GetTree").size(), 2u);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(WorkPagesE2E, DocumentationTabSurvivesASelfListingDirectoryAndAHugeBadDocument) {
  // Every directory lists two subdirectories and a file, forever.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/GetTree","times":0,
      "reply":{"entries":[{"name":"a","type":"tree"},{"name":"b","type":"tree"},
                          {"name":"x.md","type":"blob"}]}})"),
            200);
  std::string big = "# Big\n\n";
  std::string cells = "|";
  for (int i = 0; i < 4000; ++i) cells += " c" + std::to_string(i) + " |";
  big += "| h | g |\n" + cells + "\n\n";
  for (int i = 0; i < 300000; ++i) {
    big += "[l](u) ";
    if (i % 1000 == 999) big += std::string("\xFF\xC3\0bad\n", 7);
  }
  ASSERT_GT(big.size(), 2000000u);
  const json doc = {{"method", git + "GetFileContent"},
                    {"reply", {{"path", "docs/x.md"}, {"content", base64(big)}}}};
  ASSERT_EQ(srv.Script(doc.dump()), 200);
  ASSERT_NO_FATAL_FAILURE(openDocsTab());
  // The walk stopped at its bound of directories and still lists a tree.
  EXPECT_EQ(Calls(srv, git + "GetTree").size(), 256u);
  EXPECT_GT(loadedDocs(), 256);
  // The walk's first file: the deepest, as directories come first.
  ASSERT_EQ(readPaths().size(), 1u);
  EXPECT_EQ(readPaths()[0], "HEAD:docs/a/a/a/a/a/a/a/a/x.md");
  // Asked again and again over a second: each answer comes within its bound.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(answers());
    std::this_thread::sleep_for(200ms);
  }
  shots("project-docs-huge");
  // Scrolling the reader keeps the window answering.
  RunCommand({"/usr/bin/xdotool", "mousemove", "800", "500", "click", "--repeat", "30", "5"},
             std::chrono::seconds(20));
  EXPECT_TRUE(answers());
  ui.Screenshot("project-docs-huge-scrolled");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
