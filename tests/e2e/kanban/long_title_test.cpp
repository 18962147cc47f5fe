// A task whose title is a megabyte long: its card on the board stays a few
// lines high, inside the window, and the board keeps answering.
#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

TEST_F(SignedInTest, AMegabyteTaskTitleKeepsItsCardAFewLinesHigh) {
  std::string title = "Long title:";
  while (title.size() < (size_t{1} << 20)) title += " word";
  const json task = {{"id", "t-long"},   {"project_id", "proj-1"}, {"number", 77},
                     {"status", "todo"}, {"type", "task"},         {"title", title}};
  ASSERT_EQ(srv.Script(json{
                {"method", "/zelmora.v1.TaskService/ListTasks"},
                {"reply", {{"tasks", {task}}}},
                {"times",
                 0}}.dump()),
            200);
  ASSERT_EQ(ui.Post("/cmd/navigate?route=kanban").Body, "ok: navigated to kanban");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEventPrefix(ui, "kanban|loaded|"); }));
  Settle();
  const auto card = ClickableBox(ui, "#77", true);
  ASSERT_TRUE(card);
  // Its number, three lines of title and the card's insets.
  EXPECT_LT(card->H, 120);
  EXPECT_GT(card->H, 40);
  EXPECT_LE(card->X + card->W, 1280);
  EXPECT_LE(card->Y + card->H, 800);
  EXPECT_EQ(ui.Post("/cmd/navigate?route=kanban").Body, "ok: navigated to kanban");
  ui.Screenshot("kanban-long-title");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
