// What the debug server answers for the shell's state and tree, byte for byte,
// on every route and in the situations a harness meets there; and the detail
// form, which holds the same with the extras the project's own tests read.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shell/detail_request.h"
#include "tests/shell/session_fixture.h"
#include "ui/debug/debug.h"
#include "ui/debug/handler.h"
#include "ui/util/format.h"

namespace zelmora::ui::testing {
namespace {

using nlohmann::json;

// The screens of the first wave answer for alice; the users screen lists two
// users and opens a profile; everything else fails as a client without a
// connection does.
class PublishedClient : public SessionClient {
 public:
  // Two users at list positions 0 and 1, so clicking "user:1" opens the second; a SetFail on
  // ListUsers empties the list, as the users case with count 0 expects.
  util::Result<std::vector<api::AdminUser>> ListUsers() override {
    return answer(
        "ListUsers", {},
        std::vector<api::AdminUser>{{"u-1", 1, "alice", "", {}}, {"u-2", 2, "bob", "", {}}});
  }
  // Any identifier other than "u-2" gets the first user's name; the profile case expects the
  // second name after clicking "user:1".
  util::Result<api::UserDetail> GetUser(const std::string& id) override {
    return answer("GetUser", {id},
                  api::UserDetail{id, id == "u-2" ? "bob" : "alice", "", {}, "", ""});
  }
};

// The sidebar as published with the entry at active highlighted: the entries
// in table order, with their groups.
std::string sidebar(int active) {
  // The order fixes the sidebar_active indices used in the cases, for example 3 is "CI / CD", 10
  // "Users" and 17 "Messages"; a group is named only on the first entry of each group.
  static const std::vector<std::pair<const char*, const char*>> entries = {
      {"Dashboard", "Main"}, {"Cluster", ""},      {"Repositories", ""},      {"CI / CD", ""},
      {"Projects", "Work"},  {"Kanban", ""},       {"Knowledge", ""},         {"Problems", ""},
      {"AI Assistant", ""},  {"Audit Log", "Ops"}, {"Users", "Admin"},        {"Backup", ""},
      {"Security", ""},      {"Vault", ""},        {"Documentation", "Help"}, {"Organizations", ""},
      {"AI Agents", ""},     {"Messages", ""}};
  std::string out = "sidebar [nav]\n";
  // Only the entry at active gets active=true, and an index outside 0 to 17 highlights none.
  for (size_t i = 0; i < entries.size(); ++i)
    out += util::Format("  nav_item [%s] {active=%s, group=%s, index=%d}\n", entries[i].first,
                        static_cast<int>(i) == active ? "true" : "false", entries[i].second, i);
  return out;
}

// The text dump's state lines for a state as "/state" answers it, and the
// start of its tree section.
std::string dumpHead(const std::string& state) {
  // The head is rebuilt from the parsed state, so it does not depend on the order of members in
  // the JSON text.
  const json s = json::parse(state);
  std::string out = "=== ZELMORA UI DEBUG ===\n";
  out += "Route:    " + s["route"].get<std::string>() + "\n";
  out += util::Format("Sidebar:  %d (%s)\n", s["sidebar_active"].get<int>(),
                      s["sidebar_label"].get<std::string>());
  // The user and error members are absent when nobody is signed in or nothing failed; the dump
  // still prints their labels with empty values.
  out += "User:     " + s.value("user", "") + "\n";
  out += std::string("Loading:  ") + (s["loading"].get<bool>() ? "true" : "false") + "\n";
  out += "Error:    " + s.value("error", "") + "\n";
  if (s.contains("screen")) {
    out += "Screen:\n";
    // Plain json keeps keys sorted, so the screen lines come in alphabetical order, each key
    // padded to 16 columns.
    for (const auto& [key, value] : s["screen"].items())
      out += util::Format("  %-16s = %s\n", key,
                          value.is_string() ? value.get<std::string>() : value.dump());
  }
  return out + "\n=== WIDGET TREE ===\n";
}

// The JSON tree in the text form, failing on members out of order, an empty
// name left out, or empty properties or children written. Read in the order
// written, so the members' order can be seen.
std::string treeText(const nlohmann::ordered_json& nodes, int depth = 0) {
  std::string out;
  for (const auto& n : nodes) {
    std::vector<std::string> members;
    // ordered_json keeps members in the order the server wrote them, which is what the order check
    // needs.
    for (const auto& [key, value] : n.items()) members.push_back(key);
    std::vector<std::string> expected = {"type", "name"};
    if (n.contains("props")) expected.push_back("props");
    if (n.contains("children")) expected.push_back("children");
    EXPECT_EQ(members, expected) << n;
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + n["type"].get<std::string>();
    // A node with an empty name prints just its type, and a named one prints, for example,
    // "sidebar [nav]".
    if (!n["name"].get<std::string>().empty()) out += " [" + n["name"].get<std::string>() + "]";
    if (n.contains("props")) {
      EXPECT_FALSE(n["props"].empty()) << n;
      std::string props;
      for (const auto& [key, value] : n["props"].items())
        props += (props.empty() ? "" : ", ") + key + "=" + value.get<std::string>();
      out += " {" + props + "}";
    }
    out += "\n";
    if (n.contains("children")) {
      EXPECT_FALSE(n["children"].empty()) << n;
      // Children are indented two more spaces per level, as in the text tree.
      out += treeText(n["children"], depth + 1);
    }
  }
  return out;
}

// SetUp runs one frame, so every case starts from an app that has published once.
class Published : public SessionAppTest<PublishedClient> {
 protected:
  void SetUp() override {
    SessionAppTest::SetUp();
    frame();
  }
  void signIn() { SessionAppTest::signIn("alice"); }
  void click(const std::string& target) {
    // A handled click answers with a text starting "ok: "; the frame and settle let the loads it
    // starts land before anything is read.
    ASSERT_EQ(app->handleClick(target).rfind("ok: ", 0), 0u) << target;
    frame();
    settle();
  }

  // The body the server answers to a GET of path with the query. A request
  // for the detail form waits for a frame: the one run here once it asks.
  std::string get(const std::string& path, const std::string& query = "") {
    // The request is answered on this thread, with no headers and no body.
    const debug::Request req{"GET", path, query, "HTTP/1.0", {}, {}};
    if (query.find("detail=1") == std::string::npos) return debug::Handle(req, 1).Body;
    return WithDetailFrame([req] { return debug::Handle(req, 1).Body; }, [this] { frame(); });
  }
};

// The error a client without a connection gives, expected wherever PublishedClient does not answer
// a method itself.
const char* const noRows = api::NoConnectionError;

// One situation: how to reach it and what both published forms must say there.
struct Case {
  std::string name;
  std::function<void()> setup;      // from a client just started, nobody signed in
  std::string state;                // the "/state" answer, without its line end
  int active;                       // the sidebar's highlight
  std::string app;                  // the app node and its children in "/tree"
  std::vector<std::string> extras;  // what the detail form's state or tree holds besides
};

// The detail form is the published one with properties and nodes added: the
// state with its editors and a few figures more; the sidebar with its
// connection line; the app node with its load, its children as published
// followed by notices and fields; then every clickable.
void expectPublishedWithin(const std::string& state, const std::string& detailState,
                           const std::string& tree, const std::string& detailTree) {
  // Once the editors and the listed screen extras are removed, the detail state must equal the
  // published one.
  json s = json::parse(detailState);
  s.erase("editors");
  if (s.contains("screen")) {
    for (const char* extra : {"focus", "input_len", "input_focused", "list_offset", "list_end",
                              "log_bytes", "log_streaming", "message"})
      s["screen"].erase(extra);
    // A screen made only of extras is removed entirely, because the published state then has no
    // screen member.
    if (s["screen"].empty()) s.erase("screen");
  }
  EXPECT_EQ(s, json::parse(state));

  json d = json::parse(detailTree);
  const json t = json::parse(tree);
  // The detail tree has three top nodes: the sidebar, the app and the clickables.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2]["type"], "clickables");
  // The detail sidebar has exactly one property that the published sidebar lacks.
  EXPECT_EQ(d[0]["props"].size(), 1u);
  d[0].erase("props");
  EXPECT_EQ(d[0], t[0]);
  json& app = d[1];
  for (const char* extra : {"loading", "reloads", "org_answers", "presses", "dropped", "holding"})
    EXPECT_EQ(app["props"].erase(extra), 1u);
  EXPECT_EQ(app["props"], t[1]["props"]);
  const json published = t[1].value("children", json::array());
  json kids = app.value("children", json::array());
  // The published children come first and in the same order; anything beyond them is one of the
  // four extra kinds.
  ASSERT_GE(kids.size(), published.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    if (i >= published.size()) {
      EXPECT_TRUE(kids[i]["type"] == "notice" || kids[i]["type"] == "editor" ||
                  kids[i]["type"] == "chip_row" || kids[i]["type"] == "metric")
          << kids[i];
      continue;
    }
    // Detail editors add a focused property, which is removed before comparing with the published
    // child.
    if (kids[i].contains("props")) kids[i]["props"].erase("focused");
    EXPECT_EQ(kids[i], published[i]);
  }
}

TEST_F(Published, EveryRouteAndSituationAnswersThePublishedFormAndTheDetailFormAddsToIt) {
  // Returns a setup that signs in and goes to r when a case runs, not when the list is built.
  const auto signedIn = [this](Route r) {
    return [this, r] {
      signIn();
      go(r);
    };
  };
  // The four repository tabs, nested two levels under the app node.
  const std::string repoTabs =
      "    tab [files]\n    tab [branches]\n    tab [commits]\n    tab [prs]\n";
  std::vector<Case> cases = {
      {"signed out",
       [] {},
       R"({"route":"login","sidebar_active":0,"sidebar_label":"Dashboard","loading":false,)"
       R"("screen":{"password_len":0,"username_len":0}})",
       0,
       "app [login] {user=(none)}\n  editor [username] {len=0}\n  editor [password] {len=0}\n"
       "  button [sign_in]\n  button [create_account]\n",
       {R"("focus":"")", "editor [username] {focused=false, len=0}",
        "clickable [Sign In] {h=", "clickable [Create Account] {h="}},
      {"signed out, fields typed into and a sign-in running",
       [this] {
         // Typed texts and a running sign-in set directly; the published form shows only the
         // lengths 5 and 7, never the texts.
         app->login.username.SetText("alice");
         app->login.password.SetText("hunter2");
         app->login.loading = true;
         frame();
       },
       R"({"route":"login","sidebar_active":0,"sidebar_label":"Dashboard","loading":true,)"
       R"("screen":{"password_len":7,"username_len":5}})",
       0,
       "app [login] {user=(none)}\n  editor [username] {len=5}\n  editor [password] {len=7}\n"
       "  button [sign_in]\n  button [create_account]\n",
       {"editor [password] {focused=false, len=7}"}},
      {"signed out, an automation sign-in refused",
       [this] {
         // The command is answered only while frames run, so it is sent from another thread while
         // this one runs frames until the answer is ready.
         auto answer = std::async(std::launch::async, [] {
           return debug::SendCommand("login", {{"user", "a"}, {"pass", "b"}});
         });
         while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) frame();
         // The sign-in fails with the no-connection error, which the state then publishes as its
         // error.
         EXPECT_EQ(answer.get(), std::string("error: ") + noRows);
         settle();
       },
       std::string(R"({"route":"login","sidebar_active":0,"sidebar_label":"Dashboard",)") +
           R"("loading":false,"error":")" + noRows +
           R"(","screen":{"password_len":0,"username_len":0}})",
       0,
       "app [login] {user=(none)}\n  editor [username] {len=0}\n  editor [password] {len=0}\n"
       "  button [sign_in]\n  button [create_account]\n",
       {}},
      {"signed out on another route",
       [this] { click("sidebar:3"); },
       R"({"route":"pipelines","sidebar_active":3,"sidebar_label":"CI / CD","loading":false,)"
       R"("screen":{"count":1}})",
       3,
       "app [pipelines] {user=(none)}\n  list [pipelines] {count=1}\n",
       {"reloads=1"}},
      {"dashboard",
       [this] { signIn(); },
       R"({"route":"dashboard","sidebar_active":0,"sidebar_label":"Dashboard","loading":false,)"
       R"("user":"alice","screen":{"pipelines":1,"repos":1,"tasks":1}})",
       0,
       "app [dashboard] {user=alice}\n  section [metrics]\n    metric [repositories] {value=1}\n"
       "    metric [pipelines] {value=1}\n    metric [tasks] {value=1}\n"
       "    metric [runners] {online=1, total=1}\n  section [recent_pipelines]\n"
       "  section [repositories]\n  section [runners]\n",
       {"{connection=gRPC \xC2\xB7 online}", "loading=false", "clickable [Dashboard] {h="}},
      {"repositories",
       signedIn(RouteRepos),
       R"({"route":"repos","sidebar_active":2,"sidebar_label":"Repositories","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       2,
       "app [repos] {user=alice}\n  label [title] {text=Repositories}\n"
       "  card [repo:0] {id=r-alice, name=alice-repo}\n",
       {"clickable [alice-repo"}},
      {"repositories, their load failed",
       [&] {
         // The failure is set before signing in, so the very first repository load fails; count is
         // 0 and the detail form carries the notice.
         client->SetFail("ListRepos", "rpc error: code = Unavailable desc = down");
         signedIn(RouteRepos)();
       },
       R"({"route":"repos","sidebar_active":2,"sidebar_label":"Repositories","loading":false,)"
       R"("user":"alice","screen":{"count":0}})",
       2,
       "app [repos] {user=alice}\n  label [title] {text=Repositories}\n",
       {"notice [", "kind=error, text=rpc error: code = Unavailable desc = down}"}},
      {"repositories, a dialog open",
       [&] {
         signedIn(RouteRepos)();
         app->modal.Open(ModalRepo);
         app->modal.repoName.SetText("alpha-repo");
         frame();
         frame();
       },
       R"({"route":"repos","sidebar_active":2,"sidebar_label":"Repositories","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       2,
       "app [repos] {user=alice}\n  label [title] {text=Repositories}\n"
       "  card [repo:0] {id=r-alice, name=alice-repo}\n",
       {R"("editors":{)", R"("my-project":"alpha-repo")", "editor [my-project] {focused=", "len=10",
        "clickable [Cancel] {h="}},
      {"pipelines",
       signedIn(RoutePipelines),
       R"({"route":"pipelines","sidebar_active":3,"sidebar_label":"CI / CD","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       3,
       "app [pipelines] {user=alice}\n  list [pipelines] {count=1}\n",
       {}},
      {"projects",
       signedIn(RouteProjects),
       R"({"route":"projects","sidebar_active":4,"sidebar_label":"Projects","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       4,
       "app [projects] {user=alice}\n  list [projects] {count=1}\n",
       {}},
      {"kanban",
       signedIn(RouteKanban),
       R"({"route":"kanban","sidebar_active":5,"sidebar_label":"Kanban","loading":false,)"
       R"("user":"alice","screen":{"columns":5}})",
       5,
       "app [kanban] {user=alice}\n  board [kanban] {columns=5}\n",
       {}},
      {"ai",
       signedIn(RouteAI),
       R"({"route":"ai","sidebar_active":8,"sidebar_label":"AI Assistant","loading":false,)"
       R"("user":"alice","screen":{"messages":1}})",
       8,
       "app [ai] {user=alice}\n  chat [ai_chat] {messages=1}\n",
       {R"("input_focused":false)", R"("input_len":0)", R"("list_end":0)", R"("list_offset":0)"}},
      {"users",
       signedIn(RouteAdmin),
       R"({"route":"admin","sidebar_active":10,"sidebar_label":"Users","loading":false,)"
       R"("user":"alice","screen":{"count":2,"profile":false,"profile_user":""}})",
       10,
       "app [admin] {user=alice}\n  list [users] {count=2}\n",
       {}},
      {"users, a profile open",
       [&] {
         signedIn(RouteAdmin)();
         // Opens the profile of the second listed user.
         click("user:1");
       },
       R"({"route":"admin","sidebar_active":10,"sidebar_label":"Users","loading":false,)"
       R"("user":"alice","screen":{"count":2,"profile":true,"profile_user":"bob"}})",
       10,
       "app [admin] {user=alice}\n  list [users] {count=2}\n",
       {}},
      {"users, a profile open whose load failed",
       [&] {
         // A failed profile load still publishes profile=true, but with no user name.
         client->SetFail("GetUser", "rpc error: code = Unavailable desc = down");
         signedIn(RouteAdmin)();
         click("user:1");
       },
       R"({"route":"admin","sidebar_active":10,"sidebar_label":"Users","loading":false,)"
       R"("user":"alice","screen":{"count":2,"profile":true,"profile_user":""}})",
       10,
       "app [admin] {user=alice}\n  list [users] {count=2}\n",
       {}},
      {"users, their load failed",
       [&] {
         client->SetFail("ListUsers", "rpc error: code = Unavailable desc = down");
         signedIn(RouteAdmin)();
       },
       R"({"route":"admin","sidebar_active":10,"sidebar_label":"Users","loading":false,)"
       R"("user":"alice","screen":{"count":0,"profile":false,"profile_user":""}})",
       10,
       "app [admin] {user=alice}\n  list [users] {count=0}\n",
       {"desc = down}"}},
      {"backup",
       signedIn(RouteBackup),
       R"({"route":"backup","sidebar_active":11,"sidebar_label":"Backup","loading":false,)"
       R"("user":"alice","screen":{"busy":false,"history":0}})",
       11,
       "app [backup] {user=alice}\n  panel [backup] {busy=false, history=0}\n",
       {}},
      {"security, its load failed",
       signedIn(RouteSecurity),
       R"({"route":"security","sidebar_active":12,"sidebar_label":"Security","loading":false,)"
       R"("user":"alice","screen":{"keys":0,"mtls":0}})",
       12,
       "app [security] {user=alice}\n  list [ssh_keys] {count=0}\n",
       {std::string("kind=error, text=") + noRows}},
      {"vault",
       signedIn(RouteVault),
       R"({"route":"vault","sidebar_active":13,"sidebar_label":"Vault","loading":false,)"
       R"("user":"alice","screen":{"secrets":0}})",
       13,
       "app [vault] {user=alice}\n  panel [vault] {secrets=0}\n",
       {}},
      {"docs",
       signedIn(RouteDocs),
       R"({"route":"docs","sidebar_active":14,"sidebar_label":"Documentation","loading":false,)"
       R"("user":"alice"})",
       14,
       "app [docs] {user=alice}\n  list [docs] {scrollable=true}\n",
       {}},
      {"signed in, the sign-in screen shown",
       [this] {
         // The user is set without signing in, then the sign-in screen is shown with that user
         // published.
         app->user = api::User{"u-alice", 1, "alice", "alice@x", {}};
         go(RouteLogin);
       },
       R"({"route":"login","sidebar_active":0,"sidebar_label":"Dashboard","loading":false,)"
       R"("user":"alice","screen":{"password_len":0,"username_len":0}})",
       0,
       "app [login] {user=alice}\n  editor [username] {len=0}\n  editor [password] {len=0}\n"
       "  button [sign_in]\n  button [create_account]\n",
       {}},
      {"signed out from the repositories",
       [&] {
         signedIn(RouteRepos)();
         // Logging out returns to the sign-in screen but keeps the sidebar highlight on
         // Repositories; the user member disappears.
         app->topbar.LogoutHit = true;
         frame();
         settle();
       },
       R"({"route":"login","sidebar_active":2,"sidebar_label":"Repositories","loading":false,)"
       R"("screen":{"password_len":0,"username_len":0}})",
       2,
       "app [login] {user=(none)}\n  editor [username] {len=0}\n  editor [password] {len=0}\n"
       "  button [sign_in]\n  button [create_account]\n",
       {}},
      {"dashboard, its load failed",
       [&] {
         // All three dashboard loads fail: every metric is 0 and a single notice names all three.
         for (const char* m : {"ListRepos", "ListRunners", "ListProjects"})
           client->SetFail(m, "rpc error: code = Unavailable desc = down");
         signIn();
       },
       R"({"route":"dashboard","sidebar_active":0,"sidebar_label":"Dashboard","loading":false,)"
       R"("user":"alice","screen":{"pipelines":0,"repos":0,"tasks":0}})",
       0,
       "app [dashboard] {user=alice}\n  section [metrics]\n    metric [repositories] {value=0}\n"
       "    metric [pipelines] {value=0}\n    metric [tasks] {value=0}\n"
       "    metric [runners] {online=0, total=0}\n  section [recent_pipelines]\n"
       "  section [repositories]\n  section [runners]\n",
       {"notice [load] {kind=error, text=Could not load repositories, runners and projects: "
        "rpc error: code = Unavailable desc = down}"}},
      {"pipelines, the run dialog open",
       [&] {
         signedIn(RoutePipelines)();
         app->modal.Open(ModalPipeline);
         app->modal.pipeBranch.SetText("release-7");
         frame();
         frame();
       },
       R"({"route":"pipelines","sidebar_active":3,"sidebar_label":"CI / CD","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       3,
       "app [pipelines] {user=alice}\n  list [pipelines] {count=1}\n",
       {R"("main":"release-7")", "editor [repo-id] {focused="}},
      {"projects, a dialog open",
       [&] {
         signedIn(RouteProjects)();
         app->modal.Open(ModalProject);
         app->modal.projName.SetText("gamma");
         frame();
         frame();
       },
       R"({"route":"projects","sidebar_active":4,"sidebar_label":"Projects","loading":false,)"
       R"("user":"alice","screen":{"count":1}})",
       4,
       "app [projects] {user=alice}\n  list [projects] {count=1}\n",
       {R"("Project name":"gamma")"}},
      {"kanban, a dialog open",
       [&] {
         signedIn(RouteKanban)();
         app->modal.Open(ModalTask);
         app->modal.taskTitle.SetText("fix it");
         frame();
         frame();
       },
       R"({"route":"kanban","sidebar_active":5,"sidebar_label":"Kanban","loading":false,)"
       R"("user":"alice","screen":{"columns":5}})",
       5,
       "app [kanban] {user=alice}\n  board [kanban] {columns=5}\n",
       {R"("Task title":"fix it")"}},
      {"ai, a question typed",
       [&] {
         signedIn(RouteAI)();
         app->ai.inputEd.SetText("how?");
         frame();
       },
       R"({"route":"ai","sidebar_active":8,"sidebar_label":"AI Assistant","loading":false,)"
       R"("user":"alice","screen":{"messages":1}})",
       8,
       "app [ai] {user=alice}\n  chat [ai_chat] {messages=1}\n",
       {R"("input_len":4)"}},
      {"repository detail, its load failed",
       [&] {
         // The detail screen still publishes its repository and first tab when the repository
         // itself fails to load.
         client->SetFail("GetRepo", "rpc error: code = Unavailable desc = down");
         signedIn(RouteRepos)();
         click("repo:0");
       },
       R"({"route":"repo_detail","sidebar_active":2,"sidebar_label":"Repositories",)"
       R"("loading":false,"user":"alice","screen":{"repo_id":"r-alice","tab":"files"}})",
       2,
       "app [repo_detail] {user=alice}\n  button [back]\n"
       "  tabs [repo_tabs] {active=files, repo_id=r-alice}\n" +
           repoTabs,
       {"notice [repository] {kind=error, text=Could not load the repository: rpc error: "
        "code = Unavailable desc = down}"}},
  };
  // The routes without figures or nodes of their own.
  for (const auto& [route, index, label] :
       std::vector<std::tuple<Route, int, std::string>>{{RouteAudit, 9, "Audit Log"},
                                                        {RouteOrgs, 15, "Organizations"},
                                                        {RouteAgents, 16, "AI Agents"},
                                                        {RouteMessages, 17, "Messages"},
                                                        {RouteCluster, 1, "Cluster"},
                                                        {RouteNotes, 6, "Knowledge"},
                                                        {RouteProblems, 7, "Problems"}}) {
    // These routes publish no screen member and an app node without children.
    const std::string key(RouteKey(route));
    cases.push_back({key,
                     signedIn(route),
                     R"({"route":")" + key + R"(","sidebar_active":)" + std::to_string(index) +
                         R"(,"sidebar_label":")" + label + R"(","loading":false,"user":"alice"})",
                     index,
                     "app [" + key + "] {user=alice}\n",
                     {}});
  }
  // Each tab of the two detail screens.
  const char* const repoTab[] = {"files", "branches", "commits", "prs"};
  // The click "tab:t" selects the tab at that index in repoTab.
  for (int t = 0; t < 4; ++t)
    cases.push_back({std::string("repository detail, tab ") + repoTab[t],
                     [&, t] {
                       signedIn(RouteRepos)();
                       click("repo:0");
                       click("tab:" + std::to_string(t));
                     },
                     std::string(R"({"route":"repo_detail","sidebar_active":2,)") +
                         R"("sidebar_label":"Repositories","loading":false,"user":"alice",)" +
                         R"("screen":{"repo_id":"r-alice","tab":")" + repoTab[t] + R"("}})",
                     2,
                     std::string("app [repo_detail] {user=alice}\n  button [back]\n") +
                         "  tabs [repo_tabs] {active=" + repoTab[t] + ", repo_id=r-alice}\n" +
                         repoTabs,
                     {}});
  // Each tab of the vault, which publishes the same whatever it shows.
  for (int t = 0; t < 4; ++t)
    cases.push_back({"vault, tab " + std::to_string(t),
                     [&, t] {
                       signedIn(RouteVault)();
                       // The tab is set directly; state and tree are the same for each of the
                       // four.
                       app->vault.tab = t;
                       frame();
                       settle();
                     },
                     R"({"route":"vault","sidebar_active":13,"sidebar_label":"Vault",)"
                     R"("loading":false,"user":"alice","screen":{"secrets":0}})",
                     13,
                     "app [vault] {user=alice}\n  panel [vault] {secrets=0}\n",
                     {}});
  const char* const projectTab[] = {"overview",     "tasks", "members", "releases", "gitflow",
                                    "environments", "qa",    "docs",    "webhooks", "feedback"};
  // The ten project tabs, selected by index through "ptab:t".
  for (int t = 0; t < 10; ++t)
    cases.push_back({std::string("project detail, tab ") + projectTab[t],
                     [&, t] {
                       signedIn(RouteProjects)();
                       click("project:0");
                       click("ptab:" + std::to_string(t));
                     },
                     std::string(R"({"route":"project_detail","sidebar_active":4,)") +
                         R"("sidebar_label":"Projects","loading":false,"user":"alice",)" +
                         R"("screen":{"project_id":"p-1","tab":")" + projectTab[t] + R"("}})",
                     4,
                     std::string("app [project_detail] {user=alice}\n") +
                         "  tabs [project_tabs] {active=" + projectTab[t] + ", project_id=p-1}\n",
                     {}});

  // TearDown then SetUp gives each case a fresh app, so nothing carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.setup();
    // Both forms share the tree: the sidebar with this case's highlight, then the app subtree.
    const std::string tree = sidebar(c.active) + c.app;
    EXPECT_EQ(get("/state"), c.state + "\n");
    EXPECT_EQ(get("/tree"), tree);
    // The JSON tree, rendered back to text, must equal the text tree, which checks the member
    // order too.
    EXPECT_EQ(treeText(nlohmann::ordered_json::parse(get("/tree", "format=json"))), tree);
    // Only the start of the dump is fixed, since the events after the header change from case to
    // case.
    EXPECT_EQ(get("/").rfind(dumpHead(c.state) + tree + "\n=== LAST 20 EVENTS ===\n", 0), 0u);
    const std::string detailState = get("/state", "detail=1");
    const std::string detailTree = get("/tree", "detail=1");
    expectPublishedWithin(c.state, detailState, get("/tree", "format=json"),
                          get("/tree", "format=json&detail=1"));
    // Each extra only has to appear somewhere in the detail state or the detail tree.
    for (const std::string& extra : c.extras)
      EXPECT_NE((detailState + detailTree).find(extra), std::string::npos)
          << extra << "\n"
          << detailState << detailTree;
    // Nothing typed into the sign-in card is published, in either form.
    const std::string dump = get("/", "detail=1");
    // The typed password text never appears in the detail dump, and the dump holds the detail tree
    // right after its tree header.
    EXPECT_EQ(dump.find("hunter2"), std::string::npos);
    EXPECT_NE(dump.find("\n=== WIDGET TREE ===\n" + detailTree), std::string::npos);
  }
}

// Before the first frame the stores hold their initial records; the first
// frame publishes before the sidebar has entries to name, the second names
// the highlighted one.
TEST_F(Published, TheFirstFramesPublishTheInitialRecordsThenNoSidebarLabelThenTheLabel) {
  // Pending results are applied and debug publishing is restarted, so the new app's initial
  // records are what the server answers.
  toolkit::WaitAndApply();
  debug::ResetForTest();
  debug::Enable();
  // The connect callback hands back the fixture's client with no error.
  app = NewApp("localhost:9000", false, 0, [this](const std::string&, bool) {
    return util::Result<std::shared_ptr<api::Client>>{client, {}};
  });
  // Before any frame, the route and the label are empty and there is no screen member.
  EXPECT_EQ(get("/state"), R"({"route":"","sidebar_active":0,"sidebar_label":"","loading":false})"
                           "\n");
  EXPECT_EQ(get("/tree"), "(empty tree)\n");
  EXPECT_EQ(get("/tree", "format=json"), "[]\n");
  const std::string login =
      "app [login] {user=(none)}\n  editor [username] {len=0}\n  editor [password] {len=0}\n"
      "  button [sign_in]\n  button [create_account]\n";
  // The state is the same on both frames except for the label, filled in with an empty label first
  // and "Dashboard" next.
  const std::string state =
      R"({"route":"login","sidebar_active":0,"sidebar_label":"%s","loading":false,)"
      R"("screen":{"password_len":0,"username_len":0}})"
      "\n";
  // The first frame publishes the sidebar and the sign-in screen but has no label yet.
  frame();
  EXPECT_EQ(get("/state"), util::Format(state, ""));
  EXPECT_EQ(get("/tree"), sidebar(0) + login);
  // The second frame publishes the same tree, now with the highlighted entry's label.
  frame();
  EXPECT_EQ(get("/state"), util::Format(state, "Dashboard"));
  EXPECT_EQ(get("/tree"), sidebar(0) + login);
}

}  // namespace
}  // namespace zelmora::ui::testing
