#include <gmock/gmock.h>

#include "tests/e2e/security/security_probe.h"

namespace zelmora::tests::e2e {
namespace {

const std::string chat = "/zelmora.v1.AIService/Chat";

class AIE2E : public SignedInTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=ai").Body, "ok: navigated to ai");
    ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "1"; }));
    Settle();
  }
  long screenFigure(const std::string& key) { return std::stol("0" + ui.Screen(key)); }
  bool inputFocused() { return ui.Screen("input_focused") == "true"; }
  // Types into the field that has the keyboard and waits until all of it arrived.
  void typeQuestion(const std::string& text) {
    const long want = screenFigure("input_len") + static_cast<long>(text.size());
    XType(text);
    ASSERT_TRUE(ui.WaitFor([&] { return screenFigure("input_len") == want; }));
  }
  std::vector<std::string> questions() {
    std::vector<std::string> out;
    for (const auto& c : Calls(srv, chat)) out.push_back(c["request"].value("message", ""));
    return out;
  }
};

// Enter sends and leaves the keyboard in the field: the next question is
// typed straight after, with no click.
TEST_F(AIE2E, EnterSendsAndTheFieldKeepsTheKeyboard) {
  const auto field = EditorBox(ui, "Ask about analytics, code, tests...");
  ASSERT_TRUE(field);
  Click(field->CX(), field->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return inputFocused(); }));
  ASSERT_NO_FATAL_FAILURE(typeQuestion("first question"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, chat).size() == 1; }));
  ASSERT_TRUE(ui.WaitFor([&] { return inputFocused() && screenFigure("input_len") == 0; }));
  ASSERT_NO_FATAL_FAILURE(typeQuestion("second"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, chat).size() == 2; }));
  EXPECT_THAT(questions(), ::testing::ElementsAre("first question", "second"));
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "5"; }));
  EXPECT_TRUE(inputFocused());
  EXPECT_EQ(ui.Close(), 0);
}

// A reply longer than the view: the view was at the bottom, so it shows the
// reply's end; scrolled up, it stays where it was when the next one comes.
TEST_F(AIE2E, AtTheBottomTheViewFollowsNewMessages) {
  std::string longReply;
  for (int i = 1; i <= 60; ++i) longReply += "Line " + std::to_string(i) + " of the answer.\n";
  ASSERT_EQ(srv.Script(
                json({{"method", chat}, {"reply", {{"message", longReply}}}, {"times", 2}}).dump()),
            200);
  const auto field = EditorBox(ui, "Ask about analytics, code, tests...");
  ASSERT_TRUE(field);
  Click(field->CX(), field->CY());
  ASSERT_TRUE(ui.WaitFor([&] { return inputFocused(); }));
  ASSERT_NO_FATAL_FAILURE(typeQuestion("status"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "3"; }));
  ASSERT_TRUE(ui.WaitFor([&] {
    const long end = screenFigure("list_end");
    return end > 0 && screenFigure("list_offset") == end;
  })) << ui.Get("/state?detail=1").Body;
  ui.Screenshot("ai-long-reply-end");

  // Scrolled up, the next reply lands below without moving the view.
  Wheel(field->CX(), field->Y - 200, -3);
  ASSERT_TRUE(ui.WaitFor([&] { return screenFigure("list_offset") < screenFigure("list_end"); }));
  const long kept = screenFigure("list_offset");
  ASSERT_TRUE(ui.WaitFor([&] { return inputFocused(); }));
  ASSERT_NO_FATAL_FAILURE(typeQuestion("tasks"));
  XKey("Return");
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("messages") == "5"; }));
  Settle();
  EXPECT_EQ(screenFigure("list_offset"), kept);
  EXPECT_GT(screenFigure("list_end"), kept);
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
