// The CI/CD screen against a server that lists 100,000 runners: the window
// keeps answering, and the chip row keeps to one line inside it, ending in
// "+N more"; back at two runners it shows both and no label.
#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

const std::string listRunners = "/zelmora.v1.RunnerService/ListRunners";
constexpr int flood = 100000;

// The chip row's node from the tree's detail form; null when not laid out.
json chipRow(UIProcess& ui) {
  for (const auto& n : AppChildren(ui))
    if (n.value("type", "") == "chip_row") return n;
  return nullptr;
}

Box boxOf(const json& node) {
  const json p = node.value("props", json::object());
  const auto at = [&](const char* k) { return std::stoi(p.value(k, "0")); };
  return Box{at("x"), at("y"), at("w"), at("h")};
}

int loadsWith(UIProcess& ui, int runners) {
  const std::string want = "pipelines|loaded|pipes=3 runners=" + std::to_string(runners);
  int n = 0;
  for (const auto& e : Events(ui)) n += e == want;
  return n;
}

class RunnerFloodE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    WindowSize(1280, 800);
    // The next list only: the one after it is the sample's two runners.
    ASSERT_EQ(srv.Script(json{{"method", listRunners},
                              {"reply",
                               {{"runners",
                                 {{{"id", "r-a"}, {"name", "build-runner-a"}, {"status", "idle"}},
                                  {{"id", "r-b"}, {"name", "runner-b"}, {"status", "busy"}},
                                  {{"id", "r-c"}, {"name", "c"}, {"status", "offline"}}}}}},
                              {"repeat", {{"runners", flood}}}}
                             .dump()),
              200);
    ASSERT_EQ(ui.Post("/cmd/navigate?route=pipelines").Body, "ok: navigated to pipelines");
    ASSERT_TRUE(ui.WaitFor([&] { return loadsWith(ui, flood) == 1; }, std::chrono::seconds(30)));
    Settle();
  }
};

// One line of chips of one height on one baseline, left to right without
// overlapping, all inside the window, then the label counting the rest.
void expectOneLineInside(const json& row, int windowWidth, int total) {
  ASSERT_TRUE(row.is_object());
  const int shown = std::stoi(row["props"].value("shown", "0"));
  const int hidden = std::stoi(row["props"].value("hidden", "0"));
  EXPECT_EQ(shown + hidden, total);
  std::vector<Box> chips;
  std::optional<Box> more;
  for (const auto& c : row.value("children", json::array())) {
    if (c.value("type", "") == "chip") chips.push_back(boxOf(c));
    if (c.value("type", "") == "more") more = boxOf(c);
  }
  ASSERT_EQ(static_cast<int>(chips.size()), shown);
  ASSERT_FALSE(chips.empty());
  for (size_t i = 0; i < chips.size(); ++i) {
    EXPECT_EQ(chips[i].Y, chips[0].Y) << i;
    EXPECT_EQ(chips[i].H, chips[0].H) << i;
    EXPECT_LE(chips[i].X + chips[i].W, windowWidth) << i;
    if (i > 0) {
      EXPECT_GT(chips[i].X, chips[i - 1].X + chips[i - 1].W) << i;
    }
  }
  if (hidden == 0) {
    EXPECT_FALSE(more);
    return;
  }
  ASSERT_TRUE(more);
  EXPECT_EQ(row["props"].value("more", ""), "+" + std::to_string(hidden) + " more");
  EXPECT_GT(more->X, chips.back().X + chips.back().W);
  EXPECT_LE(more->X + more->W, windowWidth);
  // Centred on the chips' line.
  EXPECT_GE(more->Y, chips[0].Y);
  EXPECT_LE(more->Y + more->H, chips[0].Y + chips[0].H);
}

TEST_F(RunnerFloodE2E, ShowsOneLineOfChipsThenTheCountOfTheRest) {
  // The automation still answers: a command and a tree, each needing a frame.
  EXPECT_EQ(ui.Post("/cmd/navigate?route=pipelines").Body, "ok: navigated to pipelines");
  const json row = chipRow(ui);
  expectOneLineInside(row, 1280, flood);
  EXPECT_GT(std::stoi(row["props"].value("hidden", "0")), flood - 20);
  ui.Screenshot("pipelines-100000-runners");

  // Narrower, the line holds fewer chips and still ends inside the window.
  WindowSize(800, 500);
  const json narrow = chipRow(ui);
  expectOneLineInside(narrow, 800, flood);
  EXPECT_LT(std::stoi(narrow["props"].value("shown", "0")),
            std::stoi(row["props"].value("shown", "0")));
  WindowSize(1280, 800);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(RunnerFloodE2E, BackAtTwoRunnersShowsBothAndNoCount) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=repos").Body, "ok: navigated to repos");
  ASSERT_EQ(ui.Post("/cmd/navigate?route=pipelines").Body, "ok: navigated to pipelines");
  ASSERT_TRUE(ui.WaitFor([&] { return loadsWith(ui, 2) >= 1; }, std::chrono::seconds(30)));
  Settle();
  const json row = chipRow(ui);
  expectOneLineInside(row, 1280, 2);
  EXPECT_EQ(row["props"].value("shown", ""), "2");
  EXPECT_EQ(row["props"].value("more", "x"), "");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
