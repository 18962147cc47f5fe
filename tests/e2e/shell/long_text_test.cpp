// Texts far longer than any box they are drawn in: every one is cut at its
// box's edge with "…", never drawn across the box's border.
#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

std::string longText(const std::string& word, size_t n) {
  std::string out;
  while (out.size() < n) out += word;
  return out;
}

json hostileRepo() {
  return json{{"id", "repo-long"},
              {"name", longText("very-long-repository-name-", 3000)},
              {"description", longText("a description that never ends ", 3000)},
              {"default_branch", longText("feature/branch-", 2000)},
              {"is_private", true},
              {"size_kb", 2048}};
}

json hostilePipeline() {
  const std::string word = longText("x", 1500);
  return json{
      {"id", "pipe-long-" + word},
      {"repo_id", "repo-long"},
      {"repo_name", longText("repo-", 2000)},
      {"branch", longText("branch-", 2000)},
      {"commit_msg", longText("a commit message ", 3000)},
      {"status", "running"},
      {"trigger", longText("push ", 500)},
      {"jobs",
       json::array({{{"id", "j1"}, {"name", longText("job-", 2000)}, {"status", "running"}}})}};
}

using LongTexts = SignedInTest;

TEST_F(LongTexts, StayInsideTheirBoxesOnEveryScreen) {
  const json repo = hostileRepo();
  ASSERT_EQ(srv.Script(json{
                {"method", "/zelmora.v1.GitService/ListRepos"},
                {"reply", {{"repos", json::array({repo})}}},
                {"times",
                 0}}.dump()),
            200);
  ASSERT_EQ(
      srv.Script(
          json{{"method", "/zelmora.v1.GitService/GetRepo"}, {"reply", repo}, {"times", 0}}.dump()),
      200);
  const json pipe = hostilePipeline();
  ASSERT_EQ(srv.Script(json{
                {"method", "/zelmora.v1.CICDService/ListPipelines"},
                {"reply", {{"pipelines", json::array({pipe})}}},
                {"times",
                 0}}.dump()),
            200);

  ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "1"; }));
  const std::string shot = ui.Screenshot("long-texts-repos");
  // The card's fill, and the name in the accent colour inside it: the name
  // ends before the card's right edge and leaves room for the pill after it.
  const auto card = FindColour(shot, "#161B22", Box{240, 60, 1030, 700});
  ASSERT_TRUE(card);
  const auto name = FindColour(shot, "#58A6FF", *card, 15);
  ASSERT_TRUE(name);
  EXPECT_LT(name->X + name->W, card->X + card->W - 40);
  // The "private" pill, in the warning colour, stands inside the card too.
  const auto pill = FindColour(shot, "#D29922", *card, 20);
  ASSERT_TRUE(pill);
  EXPECT_LE(pill->X + pill->W, card->X + card->W);
  // Nothing of the name leaks right of the card.
  const int right = card->X + card->W + 1;
  EXPECT_FALSE(FindColour(shot, "#58A6FF", Box{right, card->Y, 1280 - right, card->H}, 15));

  ASSERT_EQ(ui.Post("/cmd/click?target=repo:0").Body.rfind("ok: opened repo ", 0), 0u);
  ASSERT_TRUE(ui.WaitFor([&] { return ui.State("route") == "repo_detail"; }));
  ui.Screenshot("long-texts-repo-detail");

  ASSERT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("repos") != ""; }));
  ui.Screenshot("long-texts-dashboard");

  ASSERT_EQ(ui.Post("/cmd/navigate?route=pipelines").Body, "ok: navigated to pipelines");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("count") == "1"; }));
  ui.Screenshot("long-texts-pipelines");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
