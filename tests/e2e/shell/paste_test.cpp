// A paste of several lines into a single-line field keeps the words apart,
// and a select-all and paste typed at once both act.
#include "tests/e2e/clipboard.h"

namespace zelmora::tests::e2e {
namespace {

TEST(Paste, LineBreaksBecomeBlanksInASingleLineField) {
  TestServerProcess srv;
  ASSERT_TRUE(srv.Ready());
  UIProcess ui(ClientArgs(srv));
  ASSERT_TRUE(ui.Ready());
  LoginCard card;
  Click(card.x(), card.username());
  struct Case {
    const char* clipboard;
    const char* length;  // glued lines would be one shorter for each break
  };
  const Case cases[] = {
      {"a\r\nb", "3"}, {"x\ry z", "5"}, {"p\n\nq", "4"}, {"line one\nline two", "17"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    ASSERT_TRUE(SetClipboard(ui, c.clipboard));
    XKeysAtOnce({"ctrl+a", "ctrl+v"});
    EXPECT_TRUE(ui.WaitFor([&] { return ui.Screen("username_len") == c.length; }))
        << ui.Screen("username_len");
  }
  ui.Screenshot("paste-one-line");
  // What the field holds goes out as it is.
  Click(card.x(), card.signIn());
  ASSERT_TRUE(ui.WaitFor([&] { return !Calls(srv, "/zelmora.v1.AuthService/Login").empty(); }));
  const json login = Calls(srv, "/zelmora.v1.AuthService/Login").front();
  EXPECT_EQ(login["request"].value("username", ""), "line one line two");
}

}  // namespace
}  // namespace zelmora::tests::e2e
