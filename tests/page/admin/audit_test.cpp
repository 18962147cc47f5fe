/*
 * Tests the audit log page in two ways: through helpers for action colour, resource and details
 * text and column widths, and through screen tests that drive loads with Reload and the filter
 * buttons against the recording client. A request only marks a load; the next frame starts it. The
 * tests check the ListAuditLog arguments, the error shown in the table's place, that requests made
 * during a load merge into one more, the row heights, and that sign-out drops a late result.
 */
#include "ui/page/admin/audit.h"

#include <gmock/gmock.h>

#include "tests/page/admin/admin_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

class AuditPageTest : public ScreenTest<page::Audit> {
 protected:
  // The first frame starts the pending load, WaitAndApply applies the reply, and the last frame
  // draws it.
  void loadNow() {
    draw();
    toolkit::WaitAndApply();
    draw();
  }
};

// Only an exact, case-sensitive whole word gets a colour. "Login", the empty string, "repo.create"
// and "login " all fall back to the accent colour.
TEST(AuditWords, ActionColoursCompareTheWholeWord) {
  const std::vector<std::pair<std::string, toolkit::Color>> cases = {
      {"login", theme::ColorPurple},   {"logout", theme::ColorPurple},
      {"merge", theme::ColorCyan},     {"update", theme::ColorCyan},
      {"approve", theme::ColorCyan},   {"create", theme::ColorSuccess},
      {"deploy", theme::ColorSuccess}, {"register", theme::ColorSuccess},
      {"delete", theme::ColorDanger},  {"remove", theme::ColorDanger},
      {"revoke", theme::ColorDanger},  {"Login", theme::ColorAccent},
      {"", theme::ColorAccent},        {"repo.create", theme::ColorAccent},
      {"login ", theme::ColorAccent},
  };
  for (const auto& [action, want] : cases) {
    SCOPED_TRACE(action);
    EXPECT_EQ(page::auditActionColor(action), want);
  }
}

// With both parts set, the cell reads "type:name". A type alone is shown bare, a name alone keeps
// its leading colon, and both empty give an empty cell.
TEST(AuditWords, ResourceAndDetailsCells) {
  api::AuditEntry e;
  e.ResourceType = "repo";
  EXPECT_EQ(page::auditResourceText(e), "repo");
  e.ResourceName = "server";
  EXPECT_EQ(page::auditResourceText(e), "repo:server");
  e.ResourceType.clear();
  EXPECT_EQ(page::auditResourceText(e), ":server");
  e.ResourceName.clear();
  EXPECT_EQ(page::auditResourceText(e), "");

  const std::string sixty(60, 'd');
  EXPECT_EQ(page::auditDetailsText(sixty), sixty);
  // Details of up to 60 bytes are kept whole. Longer text is cut to 57 bytes and "..." is added,
  // so the cell never exceeds 60 bytes.
  EXPECT_EQ(page::auditDetailsText(sixty + "e"), std::string(57, 'd') + "...");
  // A three-byte character across the 57th byte is left out whole.
  const std::string split = std::string(55, 'd') + "\xE2\x82\xAC" + std::string(10, 'x');
  EXPECT_EQ(page::auditDetailsText(split), std::string(55, 'd') + "...");
}

// The weights are 18, 12, 14, 26 and 30 percent of the width. Each X is the running sum of the
// widths before it.
TEST(AuditWords, ColumnsSplitTheWidthByFixedWeights) {
  const page::AuditColumns c = page::auditColumns(1000);
  EXPECT_THAT(c.W, ElementsAre(180, 120, 140, 260, 300));
  EXPECT_THAT(c.X, ElementsAre(0, 180, 300, 440, 700));
}

TEST_F(AuditPageTest, LoadsWithTheFiltersAsTypedInTheCallsOrder) {
  draw();
  EXPECT_TRUE(client->Calls().empty());
  screen.Reload();
  loadNow();
  // The arguments are actor, type, project, action and a limit of "100". Project comes before
  // action, whatever order the fields are filled in.
  EXPECT_EQ(client->ArgsOf("ListAuditLog"), (std::vector<Strings>{{"", "", "", "", "100"}}));
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_EQ(events().back(), "audit|loaded|entries=2");

  screen.filterActor.Text = " alice";
  screen.filterType.Text = "repo ";
  screen.filterAction.Text = "delete";
  screen.filterProject.Text = "p-1";
  screen.applyFilterBtn.Click();
  draw();  // the click asks for a load; the next frame starts it
  loadNow();
  EXPECT_EQ(client->ArgsOf("ListAuditLog").back(),
            (Strings{" alice", "repo ", "p-1", "delete", "100"}));

  // Clear empties the fields and reloads, even when they are empty already.
  for (int i = 0; i < 2; ++i) {
    screen.clearFilterBtn.Click();
    draw();
    loadNow();
    EXPECT_EQ(client->ArgsOf("ListAuditLog").back(), (Strings{"", "", "", "", "100"}));
  }
  // The total is one Reload, one Apply and two Clears, so 4 calls.
  EXPECT_EQ(client->ArgsOf("ListAuditLog").size(), 4u);
}

// A failed load empties the table and shows the error where the table would be. The next good load
// clears the error.
TEST_F(AuditPageTest, AFailedLoadEmptiesTheListAndShowsItsError) {
  screen.Reload();
  loadNow();
  ASSERT_EQ(screen.Count(), 2);
  client->SetFail("ListAuditLog", "rpc error: code = InvalidArgument desc = bad filter");
  screen.applyFilterBtn.Click();
  draw();
  loadNow();
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_EQ(screen.err, "rpc error: code = InvalidArgument desc = bad filter");
  EXPECT_EQ(events().back(),
            "audit|load_error|rpc error: code = InvalidArgument desc = bad filter");
  // The error stands where the empty table's text would.
  EXPECT_THAT(
      Shown(screen.DebugNotices()),
      ::testing::ElementsAre("error:entries:rpc error: code = InvalidArgument desc = bad filter"));
  client->ClearFails();
  screen.Reload();
  loadNow();
  EXPECT_EQ(screen.err, "");
  EXPECT_EQ(screen.Count(), 2);
  EXPECT_TRUE(screen.DebugNotices().empty());
}

// Apply and Clear are both pressed while the first load is held, and together they queue exactly
// one more load. That gives 2 calls in all, and the loading flag is clear at the end.
TEST_F(AuditPageTest, RequestsDuringALoadGiveExactlyOneMore) {
  client->Hold("ListAuditLog");
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListAuditLog"));
  screen.applyFilterBtn.Click();
  draw();
  screen.clearFilterBtn.Click();
  draw();
  draw();
  EXPECT_EQ(client->ArgsOf("ListAuditLog").size(), 1u);
  client->Release("ListAuditLog");
  toolkit::WaitAndApply();
  loadNow();
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(client->ArgsOf("ListAuditLog").size(), 2u);
  EXPECT_FALSE(screen.loading);
}

// rowHeight is 18 dp of padding plus one caption line per wrapped line. The line count is capped
// at CardLines, so the 3000-byte actor name only reaches that cap. Both checks allow 1.5 units of
// difference.
TEST_F(AuditPageTest, RowHeightsFollowTheWrappedCells) {
  api::AuditEntry shortOne{"a", "alice", "login", "user", "", "", "x", "2026-12-16 00:00:01"};
  api::AuditEntry tall = shortOne;
  tall.ActorName = std::string(3000, 'w');
  screen.entries = {shortOne, tall};
  const float one = screen.rowHeight(th, 0, 1200);
  EXPECT_NEAR(one, toolkit::Dp(18) + toolkit::Sp(th.Caption()), 1.5f);
  // A cell wraps, but a card shows at most its few lines of any one text.
  EXPECT_NEAR(screen.rowHeight(th, 1, 1200),
              toolkit::Dp(18) + toolkit::CardLines * toolkit::Sp(th.Caption()), 1.5f);
  settle([&](toolkit::Context& gtx) { return screen.Layout(gtx, th); });
}

// The held load's reply is dropped after SignOut, and sign-out also empties the actor filter.
TEST_F(AuditPageTest, SignOutDropsALoadStillRunning) {
  client->Hold("ListAuditLog");
  screen.filterActor.Text = "alice";
  screen.Reload();
  draw();
  ASSERT_TRUE(client->WaitReached("ListAuditLog"));
  screen.SignOut();
  client->Release("ListAuditLog");
  toolkit::WaitAndApply();
  draw();
  EXPECT_EQ(screen.Count(), 0);
  EXPECT_EQ(screen.filterActor.Text, "");
  EXPECT_FALSE(screen.loading);
}

}  // namespace
}  // namespace zelmora::ui::testing
