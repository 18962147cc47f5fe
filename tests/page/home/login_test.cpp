/*
 * Drives the sign-in card frame by frame against a HomeClient. Buttons and Enter start at most one
 * Login or Register call at a time, the fields go out exactly as typed, and an error line shows
 * until the next attempt starts. A click takes effect on the next draw(), and
 * toolkit::WaitAndApply() lets the call finish and applies its result. Tests therefore click,
 * draw, then wait.
 */
#include "ui/page/home/login.h"

#include <gmock/gmock.h>
#include <imgui.h>

#include "tests/page/home/home_fixture.h"

namespace zelmora::ui::testing {
namespace {

using Call = HomeClient::Call;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LoginTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // The screen shares the fixture's client, so the calls it makes show up in client->Calls().
    login.Client = client;
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& g) { return login.Layout(g, th); });
  }
  // Presses Enter in an editor the way a keyboard does: focus, then the key.
  void enterIn(toolkit::Editor& ed) {
    ImGuiIO& io = ImGui::GetIO();
    // Enter is mapped to its own slot in KeysDown, so the test can set that slot to press it.
    io.KeyMap[ImGuiKey_Enter] = enterIndex;
    ed.Focus();
    draw();
    draw();
    // The key is down for exactly one frame and up the next, which the editor sees as one press.
    io.KeysDown[enterIndex] = true;
    draw();
    io.KeysDown[enterIndex] = false;
    draw();
  }

  static constexpr int enterIndex = 300;
  page::Login login;
};

TEST_F(LoginTest, CardIsCentredAndExactlyItsWidth) {
  const toolkit::Rect r = settle([&](toolkit::Context& g) { return login.Layout(g, th); });
  EXPECT_FLOAT_EQ(r.W(), 380);
  // 640 by 400 is the centre of the 1280 by 800 test window.
  EXPECT_NEAR((r.Min.x + r.Max.x) / 2, 640, 0.5);
  EXPECT_NEAR((r.Min.y + r.Max.y) / 2, 400, 0.5);
  // The error line takes room only while there is an error.
  login.err = "rpc error: code = Unauthenticated desc = invalid credentials";
  const toolkit::Rect withErr = settle([&](toolkit::Context& g) { return login.Layout(g, th); });
  EXPECT_GT(withErr.H(), r.H());
  EXPECT_FLOAT_EQ(withErr.W(), 380);
}

TEST_F(LoginTest, ButtonsSendTheFieldsExactlyAsTyped) {
  struct Case {
    const char* name;
    std::string user, pass;
    bool create;
    Call want;
  };
  const std::vector<Case> cases = {
      {"sign in", "alice", "s3cret", false, {"Login", {"alice", "s3cret"}}},
      {"blanks kept", " bob ", " pw ", false, {"Login", {" bob ", " pw "}}},
      {"empty fields", "", "", false, {"Login", {"", ""}}},
      {"create account", "carol", "pw", true, {"Register", {"carol", "carol@zelmora.local", "pw"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case clears the recorded calls first, so a call from an earlier case cannot satisfy
    // ElementsAre.
    client->ClearCalls();
    login.username.Text = c.user;
    login.password.Text = c.pass;
    (c.create ? login.regBtn : login.loginBtn).Click();
    draw();
    // Loading is true from the first frame after the click until WaitAndApply delivers the reply.
    EXPECT_TRUE(login.IsLoading());
    toolkit::WaitAndApply();
    EXPECT_FALSE(login.IsLoading());
    EXPECT_THAT(client->Calls(), ElementsAre(c.want));
    ASSERT_TRUE(login.LoggedInUser());
    // The reply's user becomes the signed-in user, not the typed name, so every case expects the
    // client's fixed user.
    EXPECT_EQ(login.LoggedInUser()->Username, "alice");
    // Signing out between cases lets the next button press start a fresh attempt.
    login.ClearUser();
  }
  // None of these attempts records an event.
  EXPECT_THAT(events(), IsEmpty());
}

TEST_F(LoginTest, OneCallAtATime) {
  login.username.Text = "alice";
  client->Hold("Login");
  // Two clicks before a single frame still start only one call.
  login.loginBtn.Click();
  login.loginBtn.Click();
  draw();
  // reached() confirms that the held Login is in flight before the further presses.
  ASSERT_TRUE(reached("Login"));
  // While it runs, neither button nor Enter starts another.
  login.loginBtn.Click();
  login.regBtn.Click();
  draw();
  enterIn(login.password);
  client->Release("Login");
  toolkit::WaitAndApply();
  // Ops lists operation names only. A single Login shows that the extra clicks and the Enter press
  // started nothing.
  EXPECT_EQ(client->Ops(), std::vector<std::string>{"Login"});

  client->ClearCalls();
  login.ClearUser();
  client->Hold("Register");
  login.regBtn.Click();
  draw();
  ASSERT_TRUE(reached("Register"));
  login.loginBtn.Click();
  draw();
  client->Release("Register");
  toolkit::WaitAndApply();
  EXPECT_EQ(client->Ops(), std::vector<std::string>{"Register"});
}

TEST_F(LoginTest, EnterSignsInOnlyFromThePasswordField) {
  login.username.Text = "alice";
  login.password.Text = "pw";
  // Enter in the user name field sends nothing, even with both fields filled.
  enterIn(login.username);
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Calls(), IsEmpty());
  enterIn(login.password);
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"Login", {"alice", "pw"}}));
}

TEST_F(LoginTest, ErrorShowsUntilTheNextAttemptStarts) {
  const std::string refused = "rpc error: code = Unauthenticated desc = invalid credentials";
  client->SetFail("Login", refused);
  login.loginBtn.Click();
  draw();
  toolkit::WaitAndApply();
  // The error text is shown exactly as the client returned it.
  EXPECT_EQ(login.err, refused);
  EXPECT_FALSE(login.LoggedInUser());
  EXPECT_FALSE(login.IsLoading());

  client->ClearFails();
  client->Hold("Register");
  login.regBtn.Click();
  draw();
  EXPECT_EQ(login.err, "");  // gone as soon as the attempt starts
  client->Release("Register");
  toolkit::WaitAndApply();
  EXPECT_TRUE(login.LoggedInUser());
}

TEST_F(LoginTest, AReplyWithoutUserStillSignsIn) {
  // An empty User makes the reply carry a blank user. The screen still counts this as a sign-in,
  // with an empty name.
  client->User = api::User{};
  login.loginBtn.Click();
  draw();
  toolkit::WaitAndApply();
  ASSERT_TRUE(login.LoggedInUser());
  EXPECT_EQ(login.LoggedInUser()->Username, "");
}

TEST_F(LoginTest, WithoutAClientNothingHappens) {
  // With no client, neither the clicks nor Enter set loading or an error, and nothing reaches the
  // fixture's client.
  login.Client.reset();
  login.loginBtn.Click();
  login.regBtn.Click();
  draw();
  enterIn(login.password);
  EXPECT_FALSE(login.IsLoading());
  EXPECT_EQ(login.err, "");
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Calls(), IsEmpty());
}

TEST_F(LoginTest, FieldsAndWhatTheShellReads) {
  login.username.Text = "alice";
  login.password.Text = "hunter2";
  draw();
  EXPECT_TRUE(login.password.Mask);
  EXPECT_FALSE(login.username.Mask);
  // EditorText matches names exactly, so other spellings, including a capitalised one, give an
  // empty string.
  EXPECT_EQ(login.EditorText("username"), "alice");
  EXPECT_EQ(login.EditorText("password"), "hunter2");
  for (const char* other : {"", "user", "Password", "email"})
    EXPECT_EQ(login.EditorText(other), "") << other;
  // Sign-out forgets the password and the user but keeps the name.
  login.user = api::User{"u-1", 1, "alice", "", {}};
  login.ClearUser();
  login.ClearPassword();
  EXPECT_FALSE(login.LoggedInUser());
  EXPECT_EQ(login.EditorText("username"), "alice");
  EXPECT_EQ(login.EditorText("password"), "");
  // The registration address is the user name with a fixed domain appended.
  EXPECT_EQ(page::RegisterMail("bob"), "bob@zelmora.local");
}

}  // namespace
}  // namespace zelmora::ui::testing
