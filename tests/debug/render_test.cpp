#include "ui/debug/render.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/debug/store.h"
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {
namespace {

// A sidebar with one entry and an app node, as the shell publishes them.
std::vector<TreeNode> sampleTree() {
  // Props are given in index, active, group order, and every output lists them sorted as active,
  // group, index.
  TreeNode item{"nav_item", "Cluster", {{"index", "1"}, {"active", "false"}, {"group", ""}}, {}};
  TreeNode sidebar{"sidebar", "nav", {}, {item}};
  TreeNode card{"card", "repo:0", {{"name", "core"}, {"id", "r1"}}, {}};
  TreeNode app{"app", "repos", {{"user", "ann"}}, {TreeNode{"label", "title", {}, {}}, card}};
  return {sidebar, app};
}

// route, sidebar_active, sidebar_label and loading are always written; error, user, editors and
// screen are left out when empty.
TEST(StateJSONTest, InitialStateLeavesOutEmptyMembers) {
  EXPECT_EQ(StateJSON(State{}),
            "{\"route\":\"\",\"sidebar_active\":0,\"sidebar_label\":\"\",\"loading\":false}\n");
}

// The fixed members keep their order, while editors and screen keys sort bytewise: uppercase Z
// before lowercase, and the key starting with byte 0xc3 last. The quote and newline in error get
// the usual JSON escapes.
TEST(StateJSONTest, FullStateKeepsFieldOrderSortsKeysAndEscapesMarkup) {
  State s;
  s.Route = "repos";
  s.Sidebar = -1;
  s.SidebarItem = "Repos";
  s.Loading = true;
  s.Error = "rpc error: <code> & \"desc\"\n";
  s.User = "ann";
  s.Editors = {{"b", "2"}, {"a", "1"}};
  s.Screen = {{"name", std::string("x")},
              {"count", int64_t{3}},
              {"Z", true},
              {"flag", false},
              {"\xc3\xa9", int64_t{-7}}};
  EXPECT_EQ(StateJSON(s),
            "{\"route\":\"repos\",\"sidebar_active\":-1,\"sidebar_label\":\"Repos\","
            "\"loading\":true,\"error\":\"rpc error: \\u003ccode\\u003e \\u0026 "
            "\\\"desc\\\"\\n\",\"user\":\"ann\",\"editors\":{\"a\":\"1\",\"b\":\"2\"},"
            "\"screen\":{\"Z\":true,\"count\":3,\"flag\":false,\"name\":\"x\",\"\xc3\xa9\":-7}}\n");
}

// A byte that is not valid UTF-8 is replaced by the three bytes of U+FFFD, and rendering goes on.
TEST(StateJSONTest, InvalidUTF8IsReplacedNotFatal) {
  State s;
  s.Route = "a\xff";
  const std::string json = StateJSON(s);
  EXPECT_NE(json.find("\"route\":\"a\xef\xbf\xbd\""), std::string::npos) << json;
}

// An empty detail drops the detail key; a non-empty one is escaped like any other string.
TEST(EventsJSONTest, DetailLeftOutWhenEmpty) {
  EXPECT_EQ(EventsJSON({}), "[]\n");
  EXPECT_EQ(EventsJSON({{"09:05:07.042", "cmd", "navigate", "params=map[route:<x>]"},
                        {"09:05:07.043", "app", "init", ""}}),
            "[{\"t\":\"09:05:07.042\",\"src\":\"cmd\",\"act\":\"navigate\","
            "\"detail\":\"params=map[route:\\u003cx\\u003e]\"},"
            "{\"t\":\"09:05:07.043\",\"src\":\"app\",\"act\":\"init\"}]\n");
}

TEST(TreeJSONTest, NestsChildrenAndLeavesOutEmptyPropsAndChildren) {
  EXPECT_EQ(TreeJSON({}), "[]\n");
  EXPECT_EQ(
      TreeJSON(sampleTree()),
      "[{\"type\":\"sidebar\",\"name\":\"nav\",\"children\":[{\"type\":\"nav_item\","
      "\"name\":\"Cluster\",\"props\":{\"active\":\"false\",\"group\":\"\",\"index\":\"1\"}}]},"
      "{\"type\":\"app\",\"name\":\"repos\",\"props\":{\"user\":\"ann\"},\"children\":["
      "{\"type\":\"label\",\"name\":\"title\"},{\"type\":\"card\",\"name\":\"repo:0\","
      "\"props\":{\"id\":\"r1\",\"name\":\"core\"}}]}]\n");
}

// Each level indents two more spaces, and props appear in braces sorted by key. An empty name
// drops the bracket part, and a start depth of 2 gives four spaces.
TEST(RenderTreeTest, IndentsChildrenAndSortsProps) {
  EXPECT_EQ(RenderTree(sampleTree(), 0),
            "sidebar [nav]\n"
            "  nav_item [Cluster] {active=false, group=, index=1}\n"
            "app [repos] {user=ann}\n"
            "  label [title]\n"
            "  card [repo:0] {id=r1, name=core}\n");
  EXPECT_EQ(RenderTree({TreeNode{"section", "", {}, {}}}, 2), "    section\n");
  // TreeText gives a placeholder line for an empty tree.
  EXPECT_EQ(TreeText({}), "(empty tree)\n");
}

// Source and action are padded to fixed columns, each followed by one space. A longer value is
// kept whole, shifting later columns, and an empty detail still leaves a trailing space before the
// newline.
TEST(EventLineTest, PadsSourceAndActionWithoutCutting) {
  EXPECT_EQ(EventLine({"09:05:07.042", "cmd", "navigate", "params=map[route:dashboard]"}),
            "09:05:07.042  cmd          navigate         params=map[route:dashboard]\n");
  EXPECT_EQ(EventLine({"09:05:07.042", "app", "init", ""}),
            "09:05:07.042  app          init             \n");
  EXPECT_EQ(EventLine({"23:59:59.999", "project_detail", "a_very_long_action_name", "d"}),
            "23:59:59.999  project_detail a_very_long_action_name d\n");
}

class TextDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForTest(); }
  void TearDown() override { ResetForTest(); }
};

// Before anything is published each header line prints with an empty value, and the Editors and
// Screen sections are absent.
TEST_F(TextDumpTest, InitialDumpWritesEmptyLinesAndNoSections) {
  EXPECT_EQ(TextDump(),
            "=== ZELMORA UI DEBUG ===\n"
            "Route:    \n"
            "Sidebar:  0 ()\n"
            "User:     \n"
            "Loading:  false\n"
            "Error:    \n"
            "\n=== WIDGET TREE ===\n"
            "(empty tree)\n"
            "\n=== LAST 20 EVENTS ===\n");
}

// 25 events are logged, and the dump keeps only the last 20, n=5 to n=24. Editor values are quoted
// with inner quotes escaped; screen values print bare.
TEST_F(TextDumpTest, FullDumpShowsSectionsTreeAndLastTwentyEvents) {
  Enable();
  State s;
  s.Route = "repos";
  s.Sidebar = 2;
  s.SidebarItem = "Repositories";
  s.Loading = true;
  s.Error = "boom";
  s.User = "ann";
  s.Editors = {{"user", "a\"b"}};
  s.Screen = {{"count", int64_t{3}}, {"flag", true}, {"name", std::string("x")}};
  SetState(s);
  SetTree(sampleTree());
  for (int i = 0; i < 25; ++i) Log("repos", "loaded", "n=" + std::to_string(i));

  std::string events;
  const auto all = GetEvents();
  // Starting at index 5 skips the five oldest of the 25 events.
  for (size_t i = 5; i < all.size(); ++i) events += EventLine(all[i]);
  EXPECT_EQ(TextDump(),
            "=== ZELMORA UI DEBUG ===\n"
            "Route:    repos\n"
            "Sidebar:  2 (Repositories)\n"
            "User:     ann\n"
            "Loading:  true\n"
            "Error:    boom\n"
            "Editors:\n"
            "  user             = \"a\\\"b\"\n"
            "Screen:\n"
            "  count            = 3\n"
            "  flag             = true\n"
            "  name             = x\n"
            "\n=== WIDGET TREE ===\n"
            "sidebar [nav]\n"
            "  nav_item [Cluster] {active=false, group=, index=1}\n"
            "app [repos] {user=ann}\n"
            "  label [title]\n"
            "  card [repo:0] {id=r1, name=core}\n"
            "\n=== LAST 20 EVENTS ===\n" +
                events);
  // n=5 is the oldest event shown; n=4 is the newest one dropped.
  EXPECT_NE(events.find("n=5\n"), std::string::npos);
  EXPECT_EQ(events.find("n=4\n"), std::string::npos);
}

}  // namespace
}  // namespace zelmora::ui::debug
