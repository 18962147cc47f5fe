/*
 * End-to-end tests of the repositories screen, each driving a signed-in window against a scripted
 * test server. Navigating loads the list once, and the test checks the request, the tree and a
 * click that opens a card's detail. A reload the server fails keeps the last load's cards, with
 * the error above them. Three fast clicks on the new-repository dialog's Create make one
 * repository and open no card beneath it. Calls are cleared or scripted before each step, so every
 * count that follows starts from a known point.
 */
#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;

const std::string listRepos = "/zelmora.v1.GitService/ListRepos";

using Repos = SignedInTest;

// One repository object for a scripted reply; 3 gives {"id":"r-3","name":"repo-3"}, so each such
// name holds "repo-", which the check on the card under the pointer looks for.
std::string repoJSON(int i) {
  const std::string n = std::to_string(i);
  return R"({"id":"r-)" + n + R"(","name":"repo-)" + n + R"("})";
}

TEST_F(Repos, ListsTheServersRepositoriesAndOpensTheOneClicked) {
  // The dashboard's load finishes before the calls are cleared, so its calls never reach the
  // counts below.
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "dashboard|loaded|"); }));
  srv.ClearCalls();

  EXPECT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  // One list call, with no owner, limit or offset, carrying the token.
  const auto calls = Calls(srv, listRepos);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["request"], nlohmann::json::parse(R"({"owner_id":"","limit":0,"offset":0})"));
  // rfind from position 0 returning 0 means the header begins with "Bearer ".
  EXPECT_EQ(calls[0]["authorization"].get<std::string>().rfind("Bearer ", 0), 0u);

  const auto tree = DefaultTree(ui);
  ASSERT_EQ(tree.size(), 2u);
  const auto& kids = tree[1]["children"];
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0]["props"]["text"], "Repositories");
  EXPECT_EQ(kids[1]["name"], "repo:0");
  EXPECT_EQ(kids[1]["props"]["name"], "zelmora-server");
  EXPECT_EQ(kids[3]["props"]["id"], "repo-3");

  const std::string shot = ui.Screenshot("repos");
  WindowSize(800, 500);
  ui.Screenshot("repos-800x500");
  WindowSize(1280, 800);

  // A click on the second card, found by its name in the tree, opens it.
  Settle();
  const auto card = ClickableBox(ui, "zelmora-ui", true);
  ASSERT_TRUE(card);
  ClickAt(card->CX(), card->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repo_detail"; }));
  EXPECT_EQ(ui.Screen("repo_id"), "repo-2");
  EXPECT_TRUE(HasEvent(ui, "repos|click|repo=zelmora-ui id=repo-2"));
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.GitService/GetTree").empty(); }));
  EXPECT_EQ(Calls(srv, "/zelmora.v1.GitService/GetRepo")[0]["request"]["repo_id"], "repo-2");

  // Esc leads back; the list loads again.
  XKey("Escape");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repos"; }));
  // Two list calls: the load on arrival and the one after Escape.
  EXPECT_TRUE(ui.WaitFor([&] { return Calls(srv, listRepos).size() == 2; }));
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(Repos, AFailedReloadShowsItsErrorAboveTheCardsOfTheLastLoad) {
  EXPECT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "3"; }));
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.GitService/ListRepos","code":"Unavailable",
                           "message":"store offline"})"),
            200);
  XKey("F5");
  // Either the key's event or a second list call shows the reload was asked for, whichever is seen
  // first.
  ASSERT_TRUE(ui.WaitFor(
      [&] { return HasEvent(ui, "keys|F5|reload repos") || Calls(srv, listRepos).size() >= 2; }));
  Settle();
  // The count stays at 3 after the failure, because the cards of the earlier load are kept.
  EXPECT_EQ(ui.Screen("count"), "3");
  const std::string shot = ui.Screenshot("repos-error");
  // The error line in the danger colour stands above the first card.
  const auto err = FindColour(shot, "#F85149", ContentArea(), 20);
  const auto cards = FindColour(shot, "#161B22", Box{240, 60, 1000, 700});
  ASSERT_TRUE(err);
  ASSERT_TRUE(cards);
  // The error's bottom edge lies above the first card's top edge.
  EXPECT_LT(err->Y + err->H, cards->Y);
  EXPECT_EQ(ui.Close(), 0);
}

// The clickable area that holds the point, from the tree's detail form; its
// name, empty when there is none.
std::string ClickableAt(UIProcess& ui, int x, int y) {
  for (const auto& n : Tree(ui)) {
    if (n.value("type", "") != "clickables" || !n.contains("children")) continue;
    for (const auto& c : n["children"]) {
      const json p = c.value("props", json::object());
      // A missing prop reads as 0, and the box is half-open: x=10, w=5 holds x from 10 to 14.
      const auto at = [&](const char* k) { return std::stoi(p.value(k, "0")); };
      if (x >= at("x") && x < at("x") + at("w") && y >= at("y") && y < at("y") + at("h"))
        return c.value("name", "");
    }
  }
  return "";
}

TEST_F(Repos, ATripleClickOnCreateMakesOneRepositoryAndOpensNothingBehindTheDialog) {
  // A list long enough that a card lies behind the dialog's buttons.
  std::string repos;
  // A comma goes before each entry but the first, giving fourteen entries.
  for (int i = 1; i <= 14; ++i) repos += (i > 1 ? "," : "") + repoJSON(i);
  ASSERT_EQ(srv.Script(R"({"method":")" + listRepos + R"(","times":0,"reply":{"repos":[)" + repos +
                       "]}}"),
            200);
  EXPECT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "14"; }));
  const auto add = ClickableBox(ui, "+ New Repo");
  ASSERT_TRUE(add);
  ClickAt(add->CX(), add->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return EditorBox(ui, "my-project").has_value(); }));
  // The dialog gives its first field the keyboard.
  XType("fast-clicks");
  ASSERT_TRUE(ui.WaitFor([&] {
    const json e = json::parse(ui.State("editors"), nullptr, false);
    return e.is_object() && e.value("my-project", "") == "fast-clicks";
  }));
  const auto create = ClickableBox(ui, "Create");
  ASSERT_TRUE(create);
  srv.ClearCalls();

  // Three presses close together on Create; all three must end for the check below.
  const PressCount p = FastClicks(ui, create->CX(), create->CY(), 3);
  EXPECT_EQ(p.Ended, 3);
  // After the calls were cleared, this single list call is the reload that follows the create.
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, listRepos).size() == 1; }));
  Settle();
  // Closed, on the list, a card under the pointer, and that card not opened.
  EXPECT_FALSE(ClickableBox(ui, "Create"));
  EXPECT_EQ(ui.State("route"), "repos");
  // Where Create stood a card now lies, so a press that fell through would have opened it; no
  // GetRepo call and no click event show that none did.
  EXPECT_NE(ClickableAt(ui, create->CX(), create->CY()).find("repo-"), std::string::npos);
  const auto made = Calls(srv, "/zelmora.v1.GitService/CreateRepo");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]["request"].value("name", ""), "fast-clicks");
  EXPECT_TRUE(Calls(srv, "/zelmora.v1.GitService/GetRepo").empty());
  EXPECT_THAT(EventsWithPrefix(ui, "repos|click|"), ::testing::IsEmpty());
  ui.Screenshot("repos-triple-click-create");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
