/*
 * Checks the project pages' text and colour helpers with literal inputs, and involves no screen or
 * client. Cuts are measured in bytes and back off to a UTF-8 character boundary before "..." is
 * added. Form fields are trimmed and split, and lists are joined. Status words map to theme
 * colours only on an exact, case-sensitive match. QA gates are grouped by stage, and a width is
 * shared among weighted columns.
 */
#include "ui/page/projects/words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/theme/theme.h"

namespace zelmora::ui::page {
namespace {

TEST(ProjectWords, ByteCutsBackOffToACharacterBoundary) {
  const std::string e50(50, 'a');
  // "é" is two bytes: a cut at 47 bytes would split the one starting at 46.
  const std::string accented = std::string(46, 'a') + "\xC3\xA9" + "tail-of-the-url";
  struct Case {
    std::string in, want;
  };
  // The URL cell holds 50 bytes: 50 pass unchanged, while 51 are cut to 47 and "..." is added,
  // which is 50 again.
  const Case urls[] = {
      {e50, e50},
      {e50 + "b", std::string(47, 'a') + "..."},
      {accented, std::string(46, 'a') + "..."},
  };
  for (const Case& c : urls) EXPECT_EQ(webhookURLCell(c.in), c.want) << c.in;

  EXPECT_EQ(feedbackMessageCell(std::string(60, 'm')), std::string(60, 'm'));
  // The feedback cell holds 60 bytes: 61 become 57 plus "...", and an empty message shows "-".
  EXPECT_EQ(feedbackMessageCell(std::string(61, 'm')), std::string(57, 'm') + "...");
  EXPECT_EQ(feedbackMessageCell(""), "-");
  // Three-byte characters: 56 bytes of "€"-free text then "€" across byte 57.
  EXPECT_EQ(feedbackMessageCell(std::string(55, 'm') + "\xE2\x82\xAC" + std::string(10, 'z')),
            std::string(55, 'm') + "...");

  EXPECT_EQ(releaseTitle(std::string(80, 't')), std::string(80, 't'));
  // Unlike the cells, the title keeps its full 80 bytes and then adds "...", so the result runs to
  // 83 bytes.
  EXPECT_EQ(releaseTitle(std::string(81, 't')), std::string(80, 't') + "...");
  // 79 bytes plus a two-byte character make 81, and a cut at 80 would split that character, so it
  // backs off to 79.
  EXPECT_EQ(releaseTitle(std::string(79, 't') + "\xC3\xA9"), std::string(79, 't') + "...");

  // Without a display name the ID is shown cut to 8 bytes with "..." added, and even a 3-byte ID
  // gets "..."; a display name is shown whole.
  EXPECT_EQ(memberName({"0123456789", "", "dev", ""}), "01234567...");
  EXPECT_EQ(memberName({"abc", "", "dev", ""}), "abc...");
  // 7 ASCII bytes and a two-byte character fill bytes 8 and 9, so the cut at 8 backs off to 7.
  EXPECT_EQ(memberName({"abcdefg\xC3\xA9z", "", "dev", ""}), "abcdefg...");
  EXPECT_EQ(memberName({"abc", "ann", "dev", ""}), "ann");
}

TEST(ProjectWords, EventsJoinAndCutAtFortyBytes) {
  EXPECT_EQ(webhookEventsCell({}), "-");
  // A list holding one empty event reads as no events.
  EXPECT_EQ(webhookEventsCell({""}), "-");
  EXPECT_EQ(webhookEventsCell({"git.push", "task.moved"}), "git.push, task.moved");
  const std::string forty(40, 'e');
  EXPECT_EQ(webhookEventsCell({forty}), forty);
  // Joined text of 41 bytes is over the 40-byte limit, so it is cut to 37 with "..." added.
  EXPECT_EQ(webhookEventsCell({forty + "x"}), std::string(37, 'e') + "...");
}

TEST(ProjectWords, ReleaseNotesStopBeforeTheThirdLineBreak) {
  struct Case {
    std::string in, want;
  };
  // Text with fewer than three line breaks is kept as it is. From the third break on, the text is
  // kept up to and including that break and "..." is added, even when nothing follows the break.
  const Case cases[] = {
      {"", ""},
      {"a\nb\nc", "a\nb\nc"},
      {"a\nb\nc\nd", "a\nb\nc\n..."},
      {"a\nb\nc\n", "a\nb\nc\n..."},
      {"\n\n\n\n", "\n\n\n..."},
  };
  for (const Case& c : cases) EXPECT_EQ(releaseNotes(c.in), c.want) << c.in;
}

TEST(ProjectWords, WebhookFormIsTrimmedSplitAndDefaulted) {
  // The name and URL are trimmed, and a blank type becomes "generic". Events are split on commas
  // but not trimmed, so " task.moved" keeps its blank and the trailing comma gives an empty last
  // event.
  auto [f, err] = parseWebhookForm("  chat  ", " https://x/hook ", "   ", "git.push, task.moved,");
  EXPECT_EQ(err, "");
  EXPECT_EQ(f.Name, "chat");
  EXPECT_EQ(f.URL, "https://x/hook");
  EXPECT_EQ(f.Type, "generic");
  EXPECT_EQ(f.Events, (std::vector<std::string>{"git.push", " task.moved", ""}));

  auto [g, err2] = parseWebhookForm("n", "u", "slack", "  ");
  EXPECT_EQ(err2, "");
  EXPECT_EQ(g.Type, "slack");
  // An events field of blanks only gives no events at all, not one empty event.
  EXPECT_TRUE(g.Events.empty());

  for (const auto& [name, url] : {std::pair<std::string, std::string>{"", "u"}, {"n", "  "}}) {
    // An empty name or a URL of blanks is rejected before anything else is checked.
    EXPECT_EQ(parseWebhookForm(name, url, "", "").second, "Name and URL are required");
  }
}

TEST(ProjectWords, TaskCountsCompareWholeWordsExactly) {
  std::vector<api::Task> tasks;
  for (const char* s : {"open", "todo", "backlog", "in_progress", "in_review", "done", "closed",
                        "Done", "review", "blocked", ""}) {
    api::Task t;
    t.Status = s;
    tasks.push_back(t);
  }
  const TaskCounts c = countTasks(tasks);
  EXPECT_EQ(c.Open, 3);
  EXPECT_EQ(c.InProgress, 2);
  EXPECT_EQ(c.Done, 2);
  EXPECT_EQ(taskStatusColor("in_review"), theme::ColorTextSubtle);
  // Any status other than the exact lower-case words gets the subtle colour.
  EXPECT_EQ(taskStatusColor("Done"), theme::ColorTextSubtle);
  EXPECT_EQ(taskStatusColor("todo"), theme::ColorAccent);
  EXPECT_EQ(taskPriorityColor("critical"), theme::ColorDanger);
  EXPECT_EQ(taskPriorityColor("High"), theme::ColorTextSubtle);
}

TEST(ProjectWords, RoleColourFollowsTheRoleWhateverThePillShows) {
  // The pill shows the label when one is set and the role otherwise, while the colour always comes
  // from the role: admin and lead are warning, dev is accent.
  EXPECT_EQ(memberRole({"u", "a", "admin", "Administrator"}), "Administrator");
  EXPECT_EQ(memberRoleColor({"u", "a", "admin", "Administrator"}), theme::ColorWarning);
  EXPECT_EQ(memberRole({"u", "a", "dev", ""}), "dev");
  EXPECT_EQ(memberRoleColor({"u", "a", "dev", ""}), theme::ColorAccent);
  EXPECT_EQ(memberRoleColor({"u", "a", "lead", ""}), theme::ColorWarning);
}

TEST(ProjectWords, QAThresholdsAndGroups) {
  api::QAGateInfo g;
  g.CheckType = "coverage";
  struct Case {
    float threshold;
    std::string want;
  };
  // A threshold of zero or below, or NaN, adds no suffix. 79.6 is rounded to "80", and infinity
  // prints as "inf".
  const Case cases[] = {
      {0, "coverage"},
      {-5, "coverage"},
      {79.6f, "coverage (>= 80%)"},
      {std::numeric_limits<float>::quiet_NaN(), "coverage"},
      {std::numeric_limits<float>::infinity(), "coverage (>= inf%)"},
  };
  for (const Case& c : cases) {
    g.Threshold = c.threshold;
    EXPECT_EQ(qaCheckText(g), c.want) << c.threshold;
  }
  g.Threshold = std::numeric_limits<float>::max();
  // The largest float is printed in full rather than in exponent form, so only its leading digit
  // is compared.
  EXPECT_EQ(qaCheckText(g).substr(0, 14), "coverage (>= 3");

  std::vector<api::QAGateInfo> gates(5);
  const char* stages[] = {"pre_deploy", "on_pr", "weird", "pre_deploy", "on_pr"};
  for (size_t i = 0; i < 5; ++i) gates[i].Stage = stages[i];
  const auto groups = groupQAGates(gates);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_STREQ(groups[0].Title, "On PR");
  // Groups come in a fixed stage order, on_pr before pre_deploy, whatever the input order. Each
  // group holds indices into the input vector.
  EXPECT_EQ(groups[0].Gates, (std::vector<size_t>{1, 4}));
  EXPECT_STREQ(groups[1].Title, "Pre-Deploy");
  EXPECT_EQ(groups[1].Gates, (std::vector<size_t>{0, 3}));
  // A stage outside the known two is dropped, so a list holding only such a gate gives no groups.
  EXPECT_TRUE(groupQAGates({gates[2]}).empty());
}

TEST(ProjectWords, EnvironmentLinesAndBadges) {
  api::EnvironmentInfo e;
  // An empty environment shows "-" for its branch, "manual upgrade", "any" runners and a vault
  // that is "not configured".
  EXPECT_EQ(environmentBranchLine(e), "Branch: -  |  manual upgrade");
  EXPECT_EQ(environmentRunnersLine(e), "Runners: any  |  Vault: not configured");
  e.LinkedBranch = "main";
  e.AutoDeploy = true;
  e.RunnerLabels = {"prod", "eu"};
  e.VaultSecretPath = "env/x";
  EXPECT_EQ(environmentBranchLine(e), "Branch: main  |  auto-deploy on push");
  // Runner labels are joined with ", " in their given order.
  EXPECT_EQ(environmentRunnersLine(e), "Runners: prod, eu  |  Vault: env/x");
  EXPECT_EQ(deployBadge(""), deployBadge("idle"));
  EXPECT_EQ(deployBadge("deploying").second, theme::ColorWarning);
  // An unknown state such as "Failed" keeps its own text but takes the subtle colour.
  EXPECT_EQ(deployBadge("Failed"), std::make_pair(std::string("Failed"), theme::ColorTextSubtle));
}

TEST(ProjectWords, FeedbackColoursAreCaseSensitive) {
  EXPECT_EQ(feedbackStatusColor("pending"), theme::ColorWarning);
  EXPECT_EQ(feedbackStatusColor("Pending"), theme::ColorTextMuted);
  EXPECT_EQ(feedbackStatusColor("rejected"), theme::ColorDanger);
  EXPECT_EQ(feedbackTypeColor("bug"), theme::ColorDanger);
  EXPECT_EQ(feedbackTypeColor("feature"), theme::ColorAccent);
  EXPECT_EQ(feedbackTypeColor("Bug"), theme::ColorTextMuted);
}

TEST(ProjectWords, ColumnsShareTheWidthByWeight) {
  // The weights add up to 1.03, and each width is weight / sum × total: 0.20 / 1.03 × 1030 = 200
  // and 0.05 / 1.03 × 1030 = 50.
  const auto w = columnWidths({0.20f, 0.30f, 0.12f, 0.28f, 0.08f, 0.05f}, 1030);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_NEAR(w[0], 200, 0.01);
  EXPECT_NEAR(w[5], 50, 0.01);
  float sum = 0;
  for (float x : w) sum += x;
  EXPECT_NEAR(sum, 1030, 0.01);
  // A total of zero gives zero for every column.
  EXPECT_EQ(columnWidths({1, 1}, 0), (std::vector<float>{0, 0}));
  EXPECT_STREQ(projectTabName(10), "overview");
  // Tab numbers outside the known range, high or negative, fall back to "overview".
  EXPECT_STREQ(projectTabName(-1), "overview");
  EXPECT_STREQ(projectTabLabel(6), "QA");
}

}  // namespace
}  // namespace zelmora::ui::page
