// The AI assistant, the knowledge base, problems and the documentation page.
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/page/common/page_fixture.h"
#include "tests/page/knowledge/knowledge_client.h"
#include "ui/page/collab/ai.h"
#include "ui/page/knowledge/docs.h"
#include "ui/page/knowledge/notes.h"
#include "ui/page/knowledge/problems.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

// Flattens the transcript into "role:text" lines, such as "ai:42: status", so whole conversations
// compare as strings.
std::vector<std::string> texts(const page::AI& a) {
  std::vector<std::string> out;
  for (const auto& m : a.messages) out.push_back(m.role + ":" + m.text);
  return out;
}

class AITest : public PageTest<WorkClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ai.Client = client;
  }
  void draw() {
    // Clicks are acted on during this frame, while client replies are applied later by
    // toolkit::WaitAndApply.
    frame([&](toolkit::Context& gtx) { return ai.Layout(gtx, th); });
  }
  page::AI ai = page::NewAI();
};

TEST_F(AITest, EnterSendsTheTrimmedQuestionWithTheWholeHistory) {
  // The page starts with one greeting from the assistant; its 210-byte length is checked again
  // after sign-out to show that the same greeting returns.
  ASSERT_EQ(ai.MessageCount(), 1);
  EXPECT_EQ(ai.messages[0].text.size(), 210u);
  // The whitespace around "status", including the trailing non-ASCII bytes, must be trimmed off
  // before sending.
  ai.inputEd.SetText(" \t status \xC2\xA0");
  ai.inputEd.Submitted();  // nothing waiting
  ai.sendMessage();
  toolkit::WaitAndApply();
  EXPECT_EQ(ai.inputEd.Text, "");
  // Greeting, question and reply.
  EXPECT_EQ(ai.MessageCount(), 3);
  EXPECT_EQ(texts(ai).back(), "ai:42: status");
  ASSERT_EQ(client->Histories.size(), 1u);
  const auto& h = client->Histories[0];
  // The history already ends with the new question, and the page's "ai" role is sent as
  // "assistant".
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].Role, "assistant");
  EXPECT_EQ(h[0].Content, ai.messages[0].text);
  EXPECT_EQ(h[1].Role, "user");
  EXPECT_EQ(h[1].Content, "status");

  // Blanks only: nothing sent, the editor keeps them.
  ai.inputEd.SetText("   ");
  // The click only takes effect during draw, which is why draw follows it.
  ai.sendBtn.Click();
  draw();
  EXPECT_EQ(ai.inputEd.Text, "   ");
  EXPECT_EQ(ai.MessageCount(), 3);
}

TEST_F(AITest, ChipsSendTheirWordAndErrorsBecomeAnswers) {
  ai.inputEd.SetText("draft");
  client->SetFail("AIChat", "rpc error: code = DeadlineExceeded desc = context deadline exceeded");
  // A chip sends its own word ("releases" for this one) and leaves the draft in the editor alone.
  ai.sugBtns[2].Click();
  draw();
  toolkit::WaitAndApply();
  // A failed call becomes an assistant message: "Error: " followed by the failure text.
  EXPECT_THAT(texts(ai), ElementsAre(::testing::_, "user:releases",
                                     "ai:Error: rpc error: code = DeadlineExceeded desc = "
                                     "context deadline exceeded"));
  EXPECT_EQ(ai.inputEd.Text, "draft");
  // The error is history, as the assistant's.
  client->ClearFails();
  ai.sugBtns[0].Click();
  draw();
  toolkit::WaitAndApply();
  // The history is now greeting, "releases", the error and the new question, so index 2 is the
  // error.
  EXPECT_EQ(client->Histories.back()[2].Role, "assistant");
  // The new question and its answer join the three messages from before.
  EXPECT_EQ(ai.MessageCount(), 5);
}

TEST_F(AITest, ClearChatWithAnswersOutstandingAndSignOut) {
  // Holding AIChat keeps both chip calls pending while the chat is cleared.
  client->Hold("AIChat");
  ai.sugBtns[3].Click();
  ai.sugBtns[1].Click();
  draw();
  ASSERT_TRUE(client->WaitReached("AIChat"));
  ai.ClearChat();
  // Only the notice is left; both questions are gone.
  EXPECT_EQ(ai.MessageCount(), 1);
  client->Release("AIChat");
  toolkit::WaitAndApply();
  draw();
  // Both answers land after the notice, in the order they arrived.
  ASSERT_EQ(ai.MessageCount(), 3);
  EXPECT_EQ(texts(ai)[0], "ai:Chat cleared. How can I help?");
  // Contains rather than an exact order, since the two held calls may finish either way round.
  EXPECT_THAT(texts(ai), ::testing::Contains("ai:42: status"));
  EXPECT_THAT(texts(ai), ::testing::Contains("ai:42: pipelines"));

  // Sign-out: the greeting alone, and an answer for the old user never lands.
  client->Hold("AIChat");
  ai.sugBtns[0].Click();
  // A draft typed while a call is pending must also go at sign-out.
  ai.inputEd.SetText("secret draft");
  draw();
  ASSERT_TRUE(client->WaitReached("AIChat"));
  ai.SignOut();
  client->Release("AIChat");
  toolkit::WaitAndApply();
  // The held reply is dropped instead of being appended to the fresh greeting.
  EXPECT_EQ(ai.MessageCount(), 1);
  EXPECT_EQ(ai.messages[0].text.size(), 210u);
  EXPECT_EQ(ai.inputEd.Text, "");
}

TEST_F(AITest, WithoutAClientEveryQuestionIsAnsweredAtOnce) {
  // With no client the page answers during draw itself: no WaitAndApply is needed and the client
  // is never called.
  ai.Client.reset();
  ai.sugBtns[0].Click();
  draw();
  EXPECT_EQ(texts(ai).back(), "ai:Not connected to server.");
  EXPECT_TRUE(client->Calls().empty());
}

// ---- knowledge base and problems ----------------------------------------------------

class KBTest : public PageTest<WorkClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    notes.Client = problems.Client = client;
    // noteMeta counts the last field: none for n1, one for n2.
    client->Notes = {{"n1", "", "", {}}, {"n2", "Runbook", "", {"a"}}};
    // p1 has only a status and p2 only its last field, so the two problemMeta cases differ.
    client->Problems = {{"p1", "Slow", "investigating", ""}, {"p2", "", "", "disk"}};
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return notes.Layout(gtx, th); });
    frame([&](toolkit::Context& gtx) { return problems.Layout(gtx, th); });
  }
  page::Notes notes;
  page::Problems problems;
};

TEST_F(KBTest, RowsTexts) {
  EXPECT_EQ(page::noteMeta(client->Notes[0]), "0 outlink(s)");
  EXPECT_EQ(page::noteMeta(client->Notes[1]), "1 outlink(s)");
  EXPECT_EQ(page::problemMeta(client->Problems[0]), "investigating");
  // With an empty status, the separator is still written before "disk".
  EXPECT_EQ(page::problemMeta(client->Problems[1]), "  \xC2\xB7  disk");
}

TEST_F(KBTest, LoadsOnRequestAndAFailedLoadShowsItsErrorUntilOneSucceeds) {
  // Drawing alone starts no load; the lists come only from Reload.
  draw();
  EXPECT_TRUE(client->Calls().empty());
  notes.Reload();
  problems.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(notes.notes.size(), 2u);
  EXPECT_EQ(problems.problems.size(), 2u);
  // Unordered, because the two loads are not guaranteed to reach the client in a fixed order.
  EXPECT_THAT(client->Ops(), ::testing::UnorderedElementsAre("ListNotes", "ListProblems"));

  for (const char* op : {"ListNotes", "ListProblems"})
    client->SetFail(op, "rpc error: code = Unavailable desc = x");
  notes.Reload();
  problems.Reload();
  draw();
  toolkit::WaitAndApply();
  // A failed load empties the earlier list rather than keeping stale rows, and keeps the message
  // in err.
  EXPECT_TRUE(notes.notes.empty());
  EXPECT_EQ(notes.err, "rpc error: code = Unavailable desc = x");
  EXPECT_EQ(problems.err, "rpc error: code = Unavailable desc = x");
  draw();
  // The error stands where the hint would, which would read as an answer.
  EXPECT_THAT(Shown(notes.DebugNotices()),
              ::testing::ElementsAre("error:notes:rpc error: code = Unavailable desc = x"));
  EXPECT_THAT(Shown(problems.DebugNotices()),
              ::testing::ElementsAre("error:problems:rpc error: code = Unavailable desc = x"));

  client->ClearFails();
  notes.Reload();
  draw();
  toolkit::WaitAndApply();
  // A successful load clears the earlier error and its notice.
  EXPECT_EQ(notes.err, "");
  EXPECT_EQ(notes.notes.size(), 2u);
  EXPECT_TRUE(notes.DebugNotices().empty());
  client->Problems.clear();
  problems.Reload();
  draw();
  toolkit::WaitAndApply();
  // An empty but successful list shows the hint and no error.
  EXPECT_THAT(Shown(problems.DebugNotices()),
              ::testing::ElementsAre(
                  "empty:problems:No problems. Create one:  zelmora-ctl problems create"));
}

TEST_F(KBTest, SignOutDropsTheListsAndALoadStillRunning) {
  notes.Reload();
  draw();
  toolkit::WaitAndApply();
  // Holds the problems load so that sign-out happens while it is still pending.
  client->Hold("ListProblems");
  problems.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListProblems"));
  notes.SignOut();
  problems.SignOut();
  client->Release("ListProblems");
  toolkit::WaitAndApply();
  // The late ListProblems result is discarded, and loading is reset rather than left waiting on
  // it.
  EXPECT_TRUE(notes.notes.empty());
  EXPECT_TRUE(problems.problems.empty());
  EXPECT_FALSE(problems.loading);
}

// ---- documentation page ----------------------------------------------------------------

class DocsTest : public PageTest<WorkClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    docs.Client = client;
    // ".md" and "a.md.txt" probe docDisplayName's edge cases; README.md is listed second but is
    // still the one opened.
    client->Docs = {{"guide.md", 10}, {"README.md", 20}, {".md", 0}, {"a.md.txt", 1}};
    client->DocText = {{"README.md", "# Read me"}, {"guide.md", "## Guide"}};
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return docs.Layout(gtx, th); });
  }
  page::Docs docs;
};

TEST_F(DocsTest, ListsOnceAndOpensTheReadme) {
  // Only a trailing ".md" is cut: ".md" becomes empty, while "a.md.txt" and "md" stay as they are.
  EXPECT_EQ(page::docDisplayName("README.md"), "README");
  EXPECT_EQ(page::docDisplayName(".md"), "");
  EXPECT_EQ(page::docDisplayName("a.md.txt"), "a.md.txt");
  EXPECT_EQ(page::docDisplayName("md"), "md");
  docs.Reload();
  draw();
  toolkit::WaitAndApply();
  // The first apply delivers the list, which starts the README fetch; the second applies its text.
  toolkit::WaitAndApply();
  EXPECT_EQ(docs.currentDoc, "README.md");
  EXPECT_EQ(docs.content, "# Read me");
  EXPECT_THAT(client->Ops(), ElementsAre("ListEmbeddedDocs", "GetEmbeddedDoc"));
  draw();

  // The toggle keeps its mode across files; the open file fetches anew.
  docs.sourceBtn.Click();
  draw();
  EXPECT_TRUE(docs.sourceMode);
  // A second frame is needed before the source editor holds the document text.
  draw();
  EXPECT_EQ(docs.contentEd.Text, "# Read me");
  docs.navBtns.At(0).Click();
  draw();
  // The placeholder stands until the fetch for the new file is applied.
  EXPECT_EQ(docs.content, "Loading...");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(docs.content, "## Guide");
  EXPECT_TRUE(docs.sourceMode);
  EXPECT_EQ(docs.contentEd.Text, "## Guide");
}

TEST_F(DocsTest, ReadmeInOtherCaseOpensNothingAndTheLastClickWins) {
  client->Docs = {{"readme.md", 1}, {"guide.md", 1}};
  client->DocText["readme.md"] = "r";
  docs.Reload();
  draw();
  toolkit::WaitAndApply();
  // The README match is case-sensitive: "readme.md" is not opened at start.
  EXPECT_EQ(docs.currentDoc, "");
  EXPECT_EQ(docs.content, "");
  draw();

  // Counts document fetches so the test can wait for the second click's request.
  const auto asked = [&] { return std::ranges::count(client->Ops(), "GetEmbeddedDoc"); };
  const auto before = asked();
  client->Hold("GetEmbeddedDoc");
  docs.navBtns.At(0).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("GetEmbeddedDoc"));
  docs.navBtns.At(1).Click();
  draw();
  // Both go once the second was asked for, finishing in either order.
  ASSERT_TRUE(applyUntil([&] { return asked() == before + 2; }));
  client->Release("GetEmbeddedDoc");
  toolkit::WaitAndApply();
  // The later click wins even though the first request was held until after it.
  EXPECT_EQ(docs.currentDoc, "guide.md");
  EXPECT_EQ(docs.content, "## Guide");
}

TEST_F(DocsTest, AFailedListStaysAndAFailedFileShowsItsError) {
  client->SetFail("ListEmbeddedDocs", "rpc error: code = Unavailable desc = down");
  docs.Reload();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(docs.err, "rpc error: code = Unavailable desc = down");
  EXPECT_TRUE(docs.docList.empty());
  // Never loaded again: F5 and navigation leave it.
  draw();
  toolkit::WaitAndApply();
  // No retry: the only recorded call is the failed ListEmbeddedDocs.
  EXPECT_EQ(client->Ops().size(), 1u);

  page::Docs other;
  other.Client = client;
  client->SetFails({{"GetEmbeddedDoc", "rpc error: code = NotFound desc = no"}});
  // loadDoc is called directly on a page with no list, to isolate a failing fetch.
  other.loadDoc("x.md");
  toolkit::WaitAndApply();
  EXPECT_EQ(other.content, "Error: rpc error: code = NotFound desc = no");
  // The failed file stays current, with its error shown as the content.
  EXPECT_EQ(other.currentDoc, "x.md");
}

// The server's documents stay at sign-out; the reader's choices go: the start
// page again, rendered, and a file still on its way lands nowhere.
TEST_F(DocsTest, SignOutKeepsTheListAndGoesBackToTheReadme) {
  docs.Reload();
  draw();
  toolkit::WaitAndApply();
  toolkit::WaitAndApply();
  docs.sourceBtn.Click();
  draw();
  client->Hold("GetEmbeddedDoc");
  docs.navBtns.At(0).Click();
  draw();
  ASSERT_TRUE(client->WaitReached("GetEmbeddedDoc"));
  // Forgets earlier calls so that Ops shows only what sign-out triggers.
  client->ClearCalls();
  docs.SignOut();
  client->Release("GetEmbeddedDoc");
  toolkit::WaitAndApply();
  draw();
  // Sign-out turns off source mode, reopens README.md and fetches it again, while the held
  // guide.md reply is ignored and the list of four stays.
  EXPECT_FALSE(docs.sourceMode);
  EXPECT_EQ(docs.currentDoc, "README.md");
  EXPECT_EQ(docs.content, "# Read me");
  EXPECT_EQ(docs.docList.size(), 4u);
  EXPECT_THAT(client->Ops(), ElementsAre("GetEmbeddedDoc"));
  EXPECT_EQ(client->Calls()[0].Args, std::vector<std::string>{"README.md"});
}

}  // namespace
}  // namespace zelmora::ui::testing
