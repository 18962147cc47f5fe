/*
 * Drives page::Messages through CollabTest frames against CollabClient and checks which calls it
 * makes and what state it keeps. Channels load on Reload, and a chosen channel fetches its
 * history, which is shown newest first. Sending empties the field before the reply arrives and
 * puts the text back on failure. History replies for an earlier choice are dropped. Tests hold a
 * named call, act while it is pending, then release and apply it, so late replies land at a known
 * point; the last tests read ImGui draw data and row heights.
 */
#include "ui/page/collab/messages.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "tests/page/collab/collab_fixture.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

class MessagesTest : public CollabTest<page::Messages> {
 protected:
  void SetUp() override {
    CollabTest::SetUp();
    // c1 and c3 share the name general under different types; since History is keyed by name, both
    // show the three messages below.
    client->Channels = {{"c1", "general", "team", "", 3},
                        {"c2", "random", "team", "", 0},
                        {"c3", "general", "project", "", 0}};
    // Given oldest first; m2 and m3 differ only in the case of their sender kind, which
    // senderColor treats differently.
    client->History["general"] = {{"m1", "c1", "admin", "user", "first", "10:00:00"},
                                  {"m2", "c1", "bot", "agent", "second", "10:01:00"},
                                  {"m3", "c1", "eve", "Agent", "third", ""}};
  }
  // Loads the channels and opens channel i.
  void open(size_t i) {
    screen.Reload();
    // The first step sends ListMsgChannels and applies it; the second draws buttons for the loaded
    // channels, so At(i) exists before the click.
    step();
    step();
    screen.channelBtns.At(i).Click();
    step();
    // Later assertions then see only the test's own calls.
    client->ClearCalls();
  }
};

TEST_F(MessagesTest, ChoosingAChannelShowsItsHistoryNewestFirst) {
  draw();
  // Drawing alone requests nothing; loading starts only after Reload.
  EXPECT_TRUE(client->Calls().empty());
  screen.Reload();
  step();
  EXPECT_THAT(calls(), ElementsAre("ListMsgChannels()"));
  client->ClearCalls();
  step();
  screen.channelBtns.At(0).Click();
  step();
  EXPECT_EQ(screen.selectedCh, "general");
  EXPECT_THAT(calls(), ElementsAre("GetMessageHistory(general,50)"));
  ASSERT_EQ(screen.messages.size(), 3u);
  EXPECT_EQ(screen.rowMessage(0).Content, "third");
  EXPECT_EQ(screen.rowMessage(2).Content, "first");
  EXPECT_EQ(page::Messages::senderColor("agent"), theme::ColorPurple);
  EXPECT_EQ(page::Messages::senderColor("Agent"), theme::ColorAccent);
  EXPECT_EQ(page::Messages::senderColor(""), theme::ColorAccent);

  // A reload refreshes the channels only; the history and selection stay.
  client->ClearCalls();
  client->Channels.pop_back();
  screen.Reload();
  step();
  EXPECT_THAT(calls(), ElementsAre("ListMsgChannels()"));
  EXPECT_EQ(screen.channels.size(), 2u);
  EXPECT_EQ(screen.selectedCh, "general");
  EXPECT_EQ(screen.messages.size(), 3u);
}

TEST_F(MessagesTest, SendEmptiesTheFieldAtOnceAndFetchesTheHistory) {
  open(1);
  struct Case {
    std::string text;
    bool selected;
    std::vector<std::string> want;
  };
  // Empty text or no selected channel sends nothing and leaves the field as it was;
  // whitespace-only text is sent untrimmed, and each sent text is followed by a history fetch of
  // the same channel.
  const std::vector<Case> cases = {
      {"", true, {}},
      {"hi", false, {}},
      {" \n ", true, {"SendMessage(random, \n )", "GetMessageHistory(random,50)"}},
      {"hello", true, {"SendMessage(random,hello)", "GetMessageHistory(random,50)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    client->ClearCalls();
    screen.selectedCh = c.selected ? "random" : "";
    screen.sendEd.SetText(c.text);
    // Holding the send keeps its reply back, so the field is checked in the click's own frame.
    client->Hold("SendMessage");
    screen.sendBtn.Click();
    draw();
    // Emptied in the frame of the click, before the server answers.
    EXPECT_EQ(screen.sendEd.Text, c.want.empty() ? c.text : "");
    client->Release("SendMessage");
    toolkit::WaitAndApply();
    // WaitAndApply lands the send; the next step issues and applies the history fetch it started.
    step();
    EXPECT_EQ(calls(), c.want);
  }
}

TEST_F(MessagesTest, AFailedSendPutsItsTextBack) {
  open(0);
  struct Case {
    std::string typedSince, want;
  };
  // restoreText puts the failed text first and what was typed since after a newline: lost? and
  // more give lost?\nmore.
  const std::vector<Case> cases = {{"", "lost?"}, {"more", "lost?\nmore"}};
  client->SetFail("SendMessage", "rpc error: code = Unavailable desc = down");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedSince);
    screen.sendEd.SetText("lost?");
    client->Hold("SendMessage");
    screen.sendBtn.Click();
    draw();
    // The edit must happen while the request is in flight, so the test waits until the call is
    // reached.
    ASSERT_TRUE(client->WaitReached("SendMessage"));
    screen.sendEd.SetText(c.typedSince);
    client->Release("SendMessage");
    toolkit::WaitAndApply();
    EXPECT_EQ(screen.sendEd.Text, c.want);
    step();
  }
  EXPECT_EQ(page::Messages::restoreText("a", ""), "a");
  EXPECT_EQ(page::Messages::restoreText("a", "b"), "a\nb");

  // After sign-out the text of the old session never comes back.
  screen.sendEd.SetText("private");
  client->Hold("SendMessage");
  screen.sendBtn.Click();
  draw();
  ASSERT_TRUE(client->WaitReached("SendMessage"));
  screen.SignOut();
  client->Release("SendMessage");
  toolkit::WaitAndApply();
  // The failure arrives after SignOut; restoring it would bring back private.
  EXPECT_EQ(screen.sendEd.Text, "");
}

TEST_F(MessagesTest, OnlyTheLatestHistoryOfTheShownChannelLands) {
  open(0);
  client->History["random"] = {{"r1", "c2", "a", "user", "from random", ""}};
  // general's history is slow; random is chosen meanwhile and answers first.
  client->Hold("GetMessageHistory:general");
  screen.channelBtns.At(0).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("GetMessageHistory:general"));
  screen.channelBtns.At(1).Click();
  draw();
  // random's single message lands while general's reply is still held.
  ASSERT_TRUE(applyUntil([&] { return screen.messages.size() == 1; }));
  client->Release("GetMessageHistory:general");
  toolkit::WaitAndApply();
  ASSERT_EQ(screen.selectedCh, "random");
  ASSERT_EQ(screen.messages.size(), 1u);
  EXPECT_EQ(screen.messages[0].Content, "from random");

  // Two requests for one channel: the earlier one, answering last, is dropped.
  const std::string first = client->NextCall("GetMessageHistory");
  client->Hold(first);
  screen.channelBtns.At(1).Click();
  draw();
  ASSERT_TRUE(client->WaitReached(first));
  client->History["random"] = {};
  screen.channelBtns.At(1).Click();
  draw();
  ASSERT_TRUE(applyUntil([&] { return screen.messages.empty(); }));
  client->Release(first);
  toolkit::WaitAndApply();
  // The released earlier reply would have brought back that one message.
  EXPECT_TRUE(screen.messages.empty());
}

TEST_F(MessagesTest, AFailedHistorySaysSoAndDuplicateNamesShareIt) {
  open(0);
  client->SetFail("GetMessageHistory", "rpc error: code = NotFound desc = no channel");
  screen.channelBtns.At(2).Click();  // another channel called "general"
  step();
  EXPECT_TRUE(screen.messages.empty());
  EXPECT_EQ(screen.historyErr, "rpc error: code = NotFound desc = no channel");
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:history:rpc error: code = NotFound desc = no channel"));
  client->ClearFails();
  screen.channelBtns.At(2).Click();
  step();
  EXPECT_EQ(screen.historyErr, "");
  // c3 shows general's three messages because history is fetched by name, as both recorded calls
  // show.
  EXPECT_EQ(screen.messages.size(), 3u);
  EXPECT_THAT(calls(),
              ElementsAre("GetMessageHistory(general,50)", "GetMessageHistory(general,50)"));

  // A failed channel load keeps the column and its error is kept for it.
  client->SetFail("ListMsgChannels", "rpc error: code = Unavailable desc = down");
  screen.Reload();
  step();
  EXPECT_EQ(screen.err, "rpc error: code = Unavailable desc = down");
  // The three channels loaded earlier stay beside the error.
  EXPECT_EQ(screen.channels.size(), 3u);
  EXPECT_THAT(Shown(screen.DebugNotices()),
              ElementsAre("error:channels:rpc error: code = Unavailable desc = down"));
}

// The box of the glyphs drawn last in colour c.
toolkit::Rect drawnIn(toolkit::Color c) {
  // Starts inverted so the first match sets both corners; with no match Min stays above Max, which
  // the caller checks.
  toolkit::Rect r{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f)};
  const ImDrawData* d = ImGui::GetDrawData();
  for (int l = 0; l < d->CmdListsCount; ++l)
    for (const ImDrawVert& v : d->CmdLists[l]->VtxBuffer)
      if (v.col == c.U32()) {
        r.Min = ImVec2(std::min(r.Min.x, v.pos.x), std::min(r.Min.y, v.pos.y));
        r.Max = ImVec2(std::max(r.Max.x, v.pos.x), std::max(r.Max.y, v.pos.y));
      }
  return r;
}

TEST_F(MessagesTest, ALongHistoryErrorWrapsInsideThePane) {
  std::string longErr = "rpc error: code = Internal desc =";
  // Sixty repetitions make a line longer than the pane, forcing a wrap.
  for (int i = 0; i < 60; ++i) longErr += " history unavailable";
  open(0);
  client->SetFail("GetMessageHistory", longErr);
  screen.channelBtns.At(2).Click();
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  ASSERT_EQ(screen.historyErr, longErr);
  const toolkit::Rect err = drawnIn(theme::ColorDanger);
  ASSERT_LT(err.Min.x, err.Max.x) << "the error is drawn";
  EXPECT_GT(err.Min.x, toolkit::Dp(250)) << "right of the channel column";
  EXPECT_LT(err.Max.x, 1280);
  EXPECT_GT(err.H(), 1.5f * toolkit::Sp(th.Body())) << "wrapped";
  frame([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  // A further frame draws the error at the same x, so the layout no longer moves.
  EXPECT_EQ(drawnIn(theme::ColorDanger).Min.x, err.Min.x) << "settled";
}

TEST_F(MessagesTest, RowHeightsMatchTheRowsAsLaidOut) {
  std::string longText;
  for (int i = 0; i < 600; ++i) longText += "word ";
  std::string hugeName;
  for (int i = 0; i < 3000; ++i) hugeName += "é";
  client->History["general"] = {{"m1", "c1", "a", "user", longText, "10:00:00"},
                                {"m2", "c1", hugeName, "agent", "short", ""},
                                {"m3", "c1", "b", "user", "two\nlines", "10:00:01"}};
  open(0);
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
  const auto& h = screen.rowHeights();
  ASSERT_EQ(h.size(), 3u);
  const float line = toolkit::Sp(th.Caption());
  // Newest first: two lines, the huge sender's one line, the long text.
  EXPECT_NEAR(h[0], toolkit::Dp(4) + 2 * line, 1.01);
  EXPECT_NEAR(h[1], toolkit::Dp(4) + line, 1.01) << "a long sender name is cut, not wrapped";
  // 600 words wrap to more than five lines at the pane's width.
  EXPECT_GT(h[2], toolkit::Dp(4) + 5 * line);
  // The same rows measured at a narrower width grow.
  const float tall = h[2];
  // measure at 400 lays out the same rows again, so the long text takes more lines.
  screen.measure(th, 400);
  EXPECT_GT(screen.rowHeights()[2], tall);
}

}  // namespace
}  // namespace zelmora::ui::testing
