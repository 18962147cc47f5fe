/*
 * End-to-end tests of the messages screen. Each test signs in, opens the messages route and waits
 * for the channel list. It then clicks the first channel at a fixed position, types into the
 * bottom field and presses the accent-coloured Send button. The tests check the MessageService
 * requests the test server recorded, and that scripted refusals and oversized histories leave the
 * screen working.
 */
#include <gmock/gmock.h>

#include "tests/e2e/collab/collab_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

class MessagesE2E : public ServiceE2E {
 protected:
  MessagesE2E() : ServiceE2E("/zelmora.v1.MessageService/") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    srv.ClearCalls();
    ASSERT_EQ(ui.Post("/cmd/navigate?route=messages").Body, "ok: navigated to messages");
    // The channel list is the screen's first load, so its arrival marks the screen as ready.
    ASSERT_TRUE(ui.WaitFor([&] { return count("ListChannels") == 1; }));
    Settle();
  }
  // The first channel row, below the column's "CHANNELS" caption.
  void openFirstChannel() {
    // Counting from the current value lets this helper run again after earlier history loads, as
    // the hostile test does.
    const size_t before = count("GetHistory");
    // The click is at y 46 + 8 + 19 + 19 = 92, the first row below the "CHANNELS" caption in the
    // left column, at x 330.
    ClickAt(330, 46 + 8 + 19 + 19);
    ASSERT_TRUE(ui.WaitFor([&] { return count("GetHistory") == before + 1; }));
    Settle();
  }
  // Types into the message field at the bottom and presses "Send".
  void send(const std::string& text) {
    // The message field is 800 − 12 − 17 = 771 px down the 800 px tall window, at x 700.
    Click(700, 800 - 12 - 17);
    XType(text);
    // Send is the accent area in the bottom right corner, x 1100 to 1280 and y 730 to 800.
    const auto btn = FindColour(ui.Screenshot("probe"), accent, Box{1100, 730, 180, 70}, 8);
    ASSERT_TRUE(btn);
    ClickAt(btn->CX(), btn->CY());
  }
};

TEST_F(MessagesE2E, OpensAChannelAndSendsAMessage) {
  // With no filter, the list is asked for with an empty type and an empty ref_id.
  EXPECT_EQ(lastRequest("ListChannels"), json::parse(R"({"type":"","ref_id":""})"));
  EXPECT_EQ(firstAuthorization("ListChannels").rfind("Bearer ", 0), 0u);
  shots("messages");
  openFirstChannel();
  // Opening a channel asks for its newest 50 messages, with before empty.
  EXPECT_EQ(lastRequest("GetHistory"),
            json::parse(R"({"channel":"general","limit":50,"before":""})"));
  // The agent's line shows its sender in purple.
  EXPECT_TRUE(FindColour(ui.Screenshot("probe"), purple, Box{480, 80, 400, 80}, 25));
  shots("messages-channel");

  srv.ClearCalls();
  send("hello team");
  // Calls were cleared before sending, so one history load shows that the send has finished and
  // the view was reloaded.
  ASSERT_TRUE(ui.WaitFor([&] { return count("GetHistory") == 1; }));
  const json sent = lastRequest("SendMessage");
  EXPECT_EQ(sent["channel"], "general");
  EXPECT_EQ(sent["content"], "hello team");
  // A plain text message has an empty content type and no reply target.
  EXPECT_EQ(sent["content_type"], "");
  EXPECT_EQ(sent["reply_to"], "");
  shots("messages-sent");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(MessagesE2E, AFailedSendKeepsItsText) {
  openFirstChannel();
  // Only SendMessage is refused; the history loads still succeed.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.MessageService/SendMessage",
      "code":"Unavailable","message":"chat is down"})"),
            200);
  srv.ClearCalls();
  send("do not lose me");
  // The failed send is still followed by a history reload, which is what the wait sees.
  ASSERT_TRUE(ui.WaitFor([&] { return count("GetHistory") == 1; }));
  EXPECT_EQ(lastRequest("SendMessage")["content"], "do not lose me");
  ui.Screenshot("messages-send-failed");
  // The text came back: "Send" alone sends it once more, now accepted.
  const auto btn = FindColour(ui.Screenshot("probe"), accent, Box{1100, 730, 180, 70}, 8);
  ASSERT_TRUE(btn);
  ClickAt(btn->CX(), btn->CY());
  // The count is 2 because calls were cleared before the refused send.
  ASSERT_TRUE(ui.WaitFor([&] { return count("SendMessage") == 2; }));
  EXPECT_EQ(lastRequest("SendMessage")["content"], "do not lose me");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(MessagesE2E, HostileHistoryAndAFailedHistory) {
  std::string huge;
  for (int i = 0; i < 2000; ++i) huge += "話";
  // The scripted history holds an agent message with 2000 wide characters and empty ids, an empty
  // message dated at the end of 9999, and one at the Unix epoch.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.MessageService/GetHistory","reply":{"messages":[
      {"id":"","channel":"","sender_name":")" +
                       huge + R"(","sender_type":"agent","content":")" + huge + R"("},
      {"id":"m2","sender_name":"","content":"","created_at":"9999-12-31T23:59:59Z"},
      {"id":"m3","sender_name":"x","content":"zero","created_at":"1970-01-01T00:00:00Z"}]}})"),
            200);
  openFirstChannel();
  ui.Screenshot("messages-hostile");
  // The client is still on the messages route after drawing that history.
  EXPECT_EQ(ui.State("route"), "messages");
  // The next history load is refused with NotFound, and the second open shows that failure.
  ASSERT_EQ(srv.Script(R"({"method":"/zelmora.v1.MessageService/GetHistory",
      "code":"NotFound","message":"no such channel"})"),
            200);
  openFirstChannel();
  // The failure shows in red where the messages were.
  EXPECT_TRUE(
      FindColour(ui.Screenshot("messages-history-failed"), danger, Box{480, 200, 780, 400}, 20));
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
