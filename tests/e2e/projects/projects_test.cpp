// The project list and the project detail screen driven end to end: the real
// client against the test server, by automation and by the pointer and keys.
#include <gmock/gmock.h>

#include "tests/e2e/security/security_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

const std::string proj = "/zelmora.v1.ProjectService/";
const std::string hooks = "/zelmora.v1.WebhookService/";
const std::string fb = "/zelmora.v1.FeedbackService/";

const char* const tabNames[] = {"overview",     "tasks", "members", "releases", "gitflow",
                                "environments", "qa",    "docs",    "webhooks", "feedback"};

class ProjectsE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "2"; }));
  }
  // Opens the project at index i and waits until its load has ended.
  void open(int i, const std::string& name) {
    quiet();
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/click?target=project:" + std::to_string(i)).Body,
              "ok: opened project " + name);
    ASSERT_TRUE(ui.WaitFor([&] { return loadedFor(name); }));
    Settle();
  }
  // Waits until the server has had no call for a while: the dashboard's
  // load after sign-in lists every project's tasks too.
  void quiet() {
    size_t n = srv.Methods().size();
    for (int i = 0; i < 20; ++i) {
      Settle();
      const size_t now = srv.Methods().size();
      if (now == n) return;
      n = now;
    }
  }
  bool loadedFor(const std::string& name) {
    return HasEventPrefix(ui, "project_detail|loaded|name=" + name + " ");
  }
  void tab(int n) {
    ASSERT_EQ(ui.Post("/cmd/click?target=ptab:" + std::to_string(n)).Body,
              "ok: project tab " + std::to_string(n));
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("tab") == tabNames[n]; }));
  }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }
  // The short names of the calls of one service since the last ClearCalls.
  std::vector<std::string> callsOf(const std::string& service) {
    std::vector<std::string> out;
    for (const auto& m : srv.Methods())
      if (m.rfind(service, 0) == 0) out.push_back(m.substr(service.size()));
    return out;
  }
  // The active tab button: the topmost accent fill of the Docs tab (the open
  // document below it is marked in the accent colour too). Its row is where
  // every tab button lies.
  Box tabRow() {
    tab(7);
    const std::string shot = ui.Screenshot("probe");
    auto b = FindColour(shot, "#58A6FF", ContentArea());
    if (b) b = FindColour(shot, "#58A6FF", Box{221, b->Y, 1059, 32});
    EXPECT_TRUE(b);
    return b ? Box{221, b->Y, 1059, b->H} : Box{};
  }
  // A filled button of this colour in the band below the tab row, where the
  // forms sit.
  std::optional<Box> formButton(const Box& tabs, const std::string& colour) {
    return FindColour(ui.Screenshot("probe"), colour, Box{221, tabs.Y + tabs.H + 6, 1059, 40});
  }
  void typeInto(int x, int y, const std::string& text) {
    Click(x, y);
    XType(text);
    Settle();
  }
};

TEST_F(ProjectsE2E, TheListShowsCardsReloadsAndShowsAFailedLoadsError) {
  const json kids = DefaultChildren(ui);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]["type"], "list");
  EXPECT_EQ(kids[0]["name"], "projects");
  EXPECT_EQ(kids[0]["props"]["count"], "2");
  shots("projects-list");

  srv.ClearCalls();
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, proj + "ListProjects").size() == 1; }));

  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.ProjectService/ListProjects",
      "code":"Unavailable","message":"database is down"})"),
            200);
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "0"; }));
  Settle();
  // The error's text stands where the empty list's would, in the danger colour.
  const auto err = FindColour(ui.Screenshot("projects-list-error"), "#F85149", ContentArea(), 20);
  EXPECT_TRUE(err);
  EXPECT_EQ(ui.Post("/cmd/click?target=project:0").Body, "error: no project at index");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, OpeningLoadsEverythingInOrderAndEveryTabShows) {
  open(0, "Platform");
  EXPECT_THAT(callsOf(proj), ElementsAre("GetProject", "ListMembers", "ListReleases",
                                         "GetGitFlowConfig", "ListEnvironments", "ListQAGates"));
  std::vector<std::string> order;
  for (const auto& m : srv.Methods()) order.push_back(m.substr(m.rfind('/') + 1));
  order.resize(std::min<size_t>(order.size(), 9));
  EXPECT_THAT(order, ElementsAre("GetProject", "ListTasks", "ListMembers", "ListReleases",
                                 "GetGitFlowConfig", "ListEnvironments", "ListQAGates",
                                 "ListWebhooks", "ListFeedback"));
  EXPECT_EQ(Calls(srv, proj + "GetProject")[0]["request"],
            json::parse(R"({"project_id":"proj-1"})"));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.TaskService/ListTasks")[0]["request"]["project_id"], "proj-1");
  EXPECT_EQ(Calls(srv, fb + "ListFeedback")[0]["request"],
            json::parse(R"({"project_id":"proj-1","status":"","limit":100,"offset":0})"));
  EXPECT_EQ(Calls(srv, hooks + "ListWebhooks")[0]["request"]["project_id"], "proj-1");
  EXPECT_TRUE(HasEvent(ui, "project_detail|load|id=proj-1"));
  EXPECT_TRUE(HasEvent(ui, "cmd|click|params=map[target:project:0]"));
  EXPECT_FALSE(HasEvent(ui, "projects|click|project=Platform id=proj-1"));
  EXPECT_EQ(ui.State("route"), "project_detail");
  EXPECT_EQ(ui.Screen("tab"), "overview");
  EXPECT_EQ(ui.Screen("project_id"), "proj-1");
  const json kids = DefaultChildren(ui);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]["props"], json::parse(R"({"active":"overview","project_id":"proj-1"})"));

  srv.ClearCalls();
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    tab(n);
    shots(std::string("project-tab-") + tabNames[n]);
  }
  // Switching tabs fetches nothing.
  EXPECT_TRUE(callsOf(proj).empty());
  EXPECT_EQ(ui.Post("/cmd/click?target=ptab:10").Body, "error: invalid project tab 10");
  EXPECT_EQ(ui.Screen("tab"), "feedback");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, PointerClicksOpenACardWalkTheTabsAndGoBack) {
  const std::string shot = ui.Screenshot("probe");
  const auto cards = FindColour(shot, "#161B22", ContentArea());
  ASSERT_TRUE(cards);
  ClickAt(cards->X + 60, cards->Y + 20);
  ASSERT_TRUE(ui.WaitFor([&] { return loadedFor("Platform"); }));
  EXPECT_TRUE(HasEvent(ui, "projects|click|project=Platform id=proj-1"));
  EXPECT_EQ(ui.Screen("project_id"), "proj-1");

  const Box row = tabRow();
  tab(0);
  for (int n = 1; n < 10; ++n) {
    SCOPED_TRACE(n);
    const auto active = FindColour(ui.Screenshot("probe"), "#58A6FF", row);
    ASSERT_TRUE(active);
    // The next button starts 4 units right of the active one.
    ClickAt(active->X + active->W + 14, active->CY());
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("tab") == tabNames[n]; }));
    EXPECT_TRUE(ui.WaitFor([&] {
      return !Events(ui).empty() && Events(ui).back().rfind("project_detail|tab|", 0) == 0;
    }));
  }
  // The back button, the top one of the alternate surface, returns to the list.
  srv.ClearCalls();
  const auto back = FindColour(ui.Screenshot("probe"), "#21262D", Box{240, 60, 400, 40});
  ASSERT_TRUE(back);
  ClickAt(back->CX(), back->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "projects"; }));
  EXPECT_TRUE(
      ui.WaitFor([&] { return callsOf(proj) == std::vector<std::string>{"ListProjects"}; }));
  EXPECT_EQ(ui.Close(), 0);
}

// Whether two screenshots are the same, pixel for pixel.
bool samePixels(const std::string& a, const std::string& b) {
  const RunResult r =
      RunCommand({"/usr/bin/compare", "-metric", "AE", a, b, "null:"}, std::chrono::seconds(20));
  return r.Err == "0";
}

TEST_F(ProjectsE2E, ATabTallerThanTheWindowScrollsToItsEndAndTitlesBreakOnlyBetweenWords) {
  open(0, "Platform");
  // The lowest surface fill in the content's left column: the foot of the
  // lowest card.
  const auto lowest = [&](const std::string& shot) {
    const auto rows = ColourRows(shot, "#161B22", Box{256, 46, 4, 454});
    return rows.empty() ? -1 : rows.back().second;
  };
  tab(4);
  Settle();
  // It fits at 1280x800: the wheel changes nothing, pixel for pixel.
  const std::string fits = ui.Screenshot("project-gitflow");
  Wheel(700, 400, 5);
  EXPECT_TRUE(samePixels(fits, ui.Screenshot("project-gitflow-wheeled")));

  WindowSize(800, 500);
  const std::string cut = ui.Screenshot("project-gitflow-800x500");
  // The strategy and prefix cards run past the window's foot...
  EXPECT_GE(lowest(cut), 499);
  Wheel(500, 300, 15);
  // ...and the wheel brings their feet into view, the page's inset below them.
  const std::string end = ui.Screenshot("project-gitflow-end-800x500");
  EXPECT_LT(lowest(end), 490);
  EXPECT_GT(lowest(end), 400);
  // Further down there is nothing: the page stops at its end.
  Wheel(500, 300, 5);
  EXPECT_TRUE(samePixels(end, ui.Screenshot("probe")));
  // Another tab starts at its top.
  tab(0);
  Settle();
  EXPECT_FALSE(FindColour(ui.Screenshot("project-overview-800x500"), "#21262D",
                          Box{240, 50, 200, 60}) == std::nullopt);

  // The Webhooks table's header is one line at both sizes: "Active" is cut
  // with "…" in its narrow column, never broken in two.
  tab(8);
  Settle();
  const auto header = [&](const std::string& shot) {
    const auto rows = ColourRows(shot, "#161B22", Box{256, 46, 4, 700});
    return rows.empty() ? -1 : rows.back().second - rows.back().first;
  };
  const int narrow = header(ui.Screenshot("project-webhooks-header-800x500"));
  WindowSize(1280, 800);
  EXPECT_EQ(header(ui.Screenshot("project-webhooks-header")), narrow);
  EXPECT_GT(narrow, 0);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, TheReleaseFormChecksKeepsItsTextOnFailureAndEmptiesOnSuccess) {
  open(0, "Platform");
  const Box row = tabRow();
  tab(3);
  const auto add = formButton(row, "#3FB950");
  ASSERT_TRUE(add);
  const int y = add->CY();
  const float avail = static_cast<float>(add->X - 8 - 253 - 12);
  const int tagX = 253 + static_cast<int>(avail * 0.25f / 2);
  const int titleX = 253 + static_cast<int>(avail * 0.25f + 6 + avail * 0.375f / 2);
  srv.ClearCalls();
  // Empty: a complaint, nothing sent.
  ClickAt(add->CX(), y);
  EXPECT_TRUE(callsOf(proj).empty());
  EXPECT_TRUE(FindColour(ui.Screenshot("project-release-required"), "#D29922",
                         Box{221, y + 10, 1059, 40}, 20));

  typeInto(tagX, y, " v2.0.0 ");
  typeInto(titleX, y, "Second");
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.ProjectService/CreateRelease",
      "code":"AlreadyExists","message":"tag exists"})"),
            200);
  ClickAt(add->CX(), y);
  ASSERT_TRUE(ui.WaitFor([&] { return callsOf(proj).size() == 1; }));
  ui.Screenshot("project-release-error");
  // The texts stay: the same click sends them again, and now it works.
  ClickAt(add->CX(), y);
  ASSERT_TRUE(ui.WaitFor([&] { return callsOf(proj).size() == 3; }));
  EXPECT_THAT(callsOf(proj), ElementsAre("CreateRelease", "CreateRelease", "ListReleases"));
  const auto sent = Calls(srv, proj + "CreateRelease");
  for (const auto& c : sent) {
    EXPECT_EQ(c["request"]["version"], "v2.0.0");
    EXPECT_EQ(c["request"]["tag"], "v2.0.0");
    EXPECT_EQ(c["request"]["title"], "Second");
    EXPECT_EQ(c["request"]["branch"], "main");
    EXPECT_EQ(c["request"]["project_id"], "proj-1");
  }
  ui.Screenshot("project-release-created");
  // Emptied: another click only complains (once a press on the emptied form
  // is no second press of the click that emptied it).
  srv.ClearCalls();
  ASSERT_TRUE(ui.WaitFor([&] { return !PressesHeld(ui); }));
  ClickAt(add->CX(), y);
  EXPECT_TRUE(callsOf(proj).empty());

  // Verify QA on the first card acts on that release.
  const auto verify = FindColour(ui.Screenshot("probe"), "#D29922", Box{221, y + 40, 1059, 300});
  ASSERT_TRUE(verify);
  ClickAt(verify->X + 10, verify->Y + 5);
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, proj + "VerifyRelease").empty(); }));
  EXPECT_EQ(Calls(srv, proj + "VerifyRelease")[0]["request"]["id"], "rel-1");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, ADoubleClickOnPlusReleaseCreatesOneReleaseAndNoComplaint) {
  open(0, "Platform");
  tab(3);
  const auto tagBox = EditorBox(ui, "Tag (v1.0.0)");
  const auto titleBox = EditorBox(ui, "Release title");
  ASSERT_TRUE(tagBox);
  ASSERT_TRUE(titleBox);
  typeInto(tagBox->CX(), tagBox->CY(), "v3.0.0");
  typeInto(titleBox->CX(), titleBox->CY(), "Third");
  ASSERT_TRUE(ui.WaitFor([&] {
    const json e = json::parse(ui.State("editors"), nullptr, false);
    return e.is_object() && e.value("Release title", "") == "Third";
  }));
  const auto add = ClickableBox(ui, "+ Release");
  ASSERT_TRUE(add);
  srv.ClearCalls();

  const PressCount p = FastClicks(ui, add->CX(), add->CY(), 2);
  EXPECT_EQ(p.Ended, 2);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("message") == "Release v3.0.0 created"; }));
  Settle();
  // The second press met the emptied form: it is dropped, not a complaint.
  EXPECT_EQ(ui.Screen("message"), "Release v3.0.0 created");
  EXPECT_THAT(callsOf(proj), ElementsAre("CreateRelease", "ListReleases"));
  ui.Screenshot("project-release-double-click");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, WebhookAndFeedbackFormsSendWhatWasTypedAndRefresh) {
  open(0, "Platform");
  const Box row = tabRow();
  tab(8);
  const auto add = formButton(row, "#58A6FF");
  ASSERT_TRUE(add);
  const int y = add->CY();
  const float avail = static_cast<float>(add->X - 6 - 253 - 12);
  const float sum = 0.82f;
  const auto fieldX = [&](float before, float w, int gaps) {
    return 253 + static_cast<int>(avail * before / sum + 4 * gaps + avail * w / sum / 2);
  };
  srv.ClearCalls();
  ClickAt(add->CX(), y);
  EXPECT_TRUE(callsOf(hooks).empty());
  typeInto(fieldX(0, 0.2f, 0), y, "  ci  ");
  typeInto(fieldX(0.2f, 0.3f, 1), y, "https://ci.example/hook");
  typeInto(fieldX(0.62f, 0.2f, 3), y, "git.push, task.moved");
  ClickAt(add->CX(), y);
  ASSERT_TRUE(ui.WaitFor([&] { return callsOf(hooks).size() == 2; }));
  EXPECT_THAT(callsOf(hooks), ElementsAre("CreateWebhook", "ListWebhooks"));
  EXPECT_EQ(Calls(srv, hooks + "CreateWebhook")[0]["request"],
            json::parse(R"({"project_id":"proj-1","name":"ci","url":"https://ci.example/hook",
                            "type":"generic","events":["git.push"," task.moved"],"secret":""})"));
  shots("project-webhook-created");

  // The first row's X deletes the first webhook.
  srv.ClearCalls();
  const auto x = FindColour(ui.Screenshot("probe"), "#F85149", Box{221, y + 40, 1059, 300});
  ASSERT_TRUE(x);
  ClickAt(x->CX(), x->Y + 5);
  ASSERT_TRUE(ui.WaitFor([&] { return callsOf(hooks).size() == 2; }));
  EXPECT_EQ(Calls(srv, hooks + "DeleteWebhook")[0]["request"]["id"], "wh-1");

  tab(9);
  const auto submit = formButton(row, "#58A6FF");
  ASSERT_TRUE(submit);
  srv.ClearCalls();
  ClickAt(submit->CX(), submit->CY());
  EXPECT_TRUE(callsOf(fb).empty());
  typeInto(submit->X - 100, submit->CY(), "  spaced out  ");
  ClickAt(submit->CX(), submit->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return callsOf(fb).size() == 2; }));
  EXPECT_EQ(Calls(srv, fb + "SubmitFeedback")[0]["request"],
            json::parse(R"({"project_id":"proj-1","message":"  spaced out  ","source":"ui",
                            "type":"general","author_id":"","author_name":""})"));
  EXPECT_EQ(Calls(srv, fb + "ListFeedback")[0]["request"]["limit"], 50);
  shots("project-feedback-submitted");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, SwitchingProjectsDuringASlowLoadOrCreateShowsOnlyTheNewOne) {
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.ProjectService/ListReleases","delay_ms":4000})"),
            200);
  ASSERT_EQ(ui.Post("/cmd/click?target=project:0").Body, "ok: opened project Platform");
  Settle();
  ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "2"; }));
  open(1, "Website");
  // Platform's load was still waiting for its releases when Website opened.
  std::this_thread::sleep_for(4000ms);
  EXPECT_FALSE(loadedFor("Platform"));
  EXPECT_EQ(ui.Screen("project_id"), "proj-2");
  tab(3);
  // Website has no releases: no Verify QA button may show.
  EXPECT_FALSE(
      FindColour(ui.Screenshot("project-switch-releases"), "#D29922", Box{221, 300, 1059, 450}));

  // A webhook created under Platform that ends after Website is open.
  ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
  open(0, "Platform");
  const Box row = tabRow();
  tab(8);
  const auto add = formButton(row, "#58A6FF");
  ASSERT_TRUE(add);
  const float avail = static_cast<float>(add->X - 6 - 253 - 12);
  typeInto(253 + static_cast<int>(avail * 0.1f / 0.82f), add->CY(), "slow");
  typeInto(253 + static_cast<int>(avail * 0.35f / 0.82f) + 4, add->CY(), "https://slow");
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.WebhookService/CreateWebhook","gate":"create",
      "reply":{"id":"wh-9","name":"slow"}})"),
            200);
  ClickAt(add->CX(), add->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, hooks + "CreateWebhook").empty(); }));
  ASSERT_EQ(ui.Post("/cmd/navigate?route=projects").Body, "ok: navigated to projects");
  open(1, "Website");
  tab(8);
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, hooks + "ListWebhooks").size() == 1; }));
  // The create ends only now, with Website's table shown.
  ASSERT_EQ(srv.Open("create"), 200);
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, hooks + "ListWebhooks").size() >= 2; }));
  Settle();
  // The refresh was for Platform; Website's table stays without rows.
  const auto calls = Calls(srv, hooks + "ListWebhooks");
  EXPECT_EQ(calls.front()["request"]["project_id"], "proj-2");
  EXPECT_EQ(calls.back()["request"]["project_id"], "proj-1");
  EXPECT_FALSE(FindColour(ui.Screenshot("project-switch-webhooks"), "#F85149",
                          Box{221, add->CY() + 60, 1059, 300}));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(ProjectsE2E, HostileRepliesNeitherCrashNorStallTheWindow) {
  std::string projects =
      R"({"method":"/zelmora.v1.ProjectService/ListProjects","reply":{"projects":[)";
  for (int i = 0; i < 3000; ++i)
    projects += std::string(i ? "," : "") + R"({"id":"proj-1","name":"%s%d%n \u202e )" +
                std::to_string(i) + R"( \u00e9\u00e9\u00e9","slug":"\ud83d\ude00"})";
  projects += "]}}";
  ASSERT_EQ(srv.Script(projects), 200);
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3000"; }));
  ui.Screenshot("projects-hostile");

  const std::string euro = "\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac";
  const std::string longText = std::string(45, 'a') + euro + euro;
  const auto rows = [](const std::string& row, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + row;
    return out;
  };
  const std::vector<std::string> scripts = {
      R"({"method":"/zelmora.v1.ProjectService/GetProject","reply":{"id":"proj-1","name":"%s%n)" +
          longText + R"(","description":")" + longText + longText + R"(","repos":[]}})",
      R"({"method":"/zelmora.v1.TaskService/ListTasks","reply":{"tasks":[)" +
          rows(
              R"({"id":"t","number":-1,"title":")" + longText + R"(","status":"%s","priority":99})",
              1000) +
          "]}}",
      R"({"method":"/zelmora.v1.ProjectService/ListMembers","reply":{"members":[)" +
          rows(R"({"user_id":")" + euro + R"(","role":"admin"})", 1000) + "]}}",
      R"({"method":"/zelmora.v1.ProjectService/ListReleases","reply":{"releases":[)" +
          rows(R"({"id":"r","version":")" + longText + R"(","title":")" + longText + longText +
                   R"(","notes":"a\nb\nc\nd"})",
               1000) +
          "]}}",
      R"({"method":"/zelmora.v1.ProjectService/GetGitFlowConfig","reply":{"strategy":77}})",
      R"({"method":"/zelmora.v1.ProjectService/ListEnvironments","reply":{"environments":[)" +
          rows(R"({"name":")" + longText + R"(","deploy_status":"%d"})", 1000) + "]}}",
      R"({"method":"/zelmora.v1.ProjectService/ListQAGates","reply":{"gates":[)" +
          rows(R"({"name":"gate","stage":1,"check_type":42,"threshold":"NaN"},
                  {"name":"huge","stage":3,"threshold":3.4e38},{"name":"x","stage":99})",
               400) +
          "]}}",
      R"({"method":"/zelmora.v1.WebhookService/ListWebhooks","reply":{"webhooks":[)" +
          rows(R"({"id":"w","name":"%s","url":")" + longText + R"(","events":[")" + longText +
                   R"("]})",
               1000) +
          "]}}",
      R"({"method":"/zelmora.v1.FeedbackService/ListFeedback","reply":{"entries":[)" +
          rows(R"({"id":"f","message":")" + longText + longText + R"(","status":"pending"})",
               1000) +
          "]}}",
  };
  for (const auto& s : scripts) ASSERT_EQ(srv.Script(s), 200) << s.substr(0, 80);
  ASSERT_EQ(ui.Post("/cmd/click?target=project:5").Body.rfind("ok: opened project %s%d%n", 0), 0u);
  ASSERT_TRUE(ui.WaitFor([&] {
    for (const auto& e : EventsWithPrefix(ui, "project_detail|loaded|"))
      if (e.find("tasks=1000 members=1000") != std::string::npos) return true;
    return false;
  }));
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    tab(n);
    ui.Screenshot(std::string("project-hostile-") + tabNames[n]);
  }
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
