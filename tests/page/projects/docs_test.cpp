/*
 * Tests the project documentation tab. LoadProjectDocs walks each repository's docs directory
 * through the client into a tree, and the tab applies that result, flattens it into rows and opens
 * a first document. Row clicks then fold directories or read files in the background. The free
 * helpers loadDocTree, flattenTree, toggleDir, docTitle and extractTOC are also called directly.
 * The client answers listings and file contents by path alone, and the bounds test makes it return
 * one listing for every path.
 */
#include "ui/page/projects/docs.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "tests/page/common/page_fixture.h"
#include "tests/page/knowledge/knowledge_client.h"

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

// dir gives a "tree" entry of size 0, file a "blob" of size 10.
api::TreeEntry dir(const std::string& n) {
  return {n, "tree", 0, ""};
}
api::TreeEntry file(const std::string& n) {
  return {n, "blob", 10, ""};
}

// Renders each flattened node as two spaces per depth, then "+" for a directory, then title=path,
// so tree shape can be compared as strings.
std::vector<std::string> rows(const std::vector<page::docNode>& flat) {
  std::vector<std::string> out;
  for (const auto& n : flat)
    out.push_back(std::string(n.depth * 2, ' ') + (n.isDir ? "+" : "") + n.title + "=" + n.path);
  return out;
}

class ProjectDocsTest : public PageTest<WorkClient> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The root mixes Markdown and other files, an upper-case .MD, and a directory that holds only
    // a .txt file.
    client->Trees["docs"] = {file("README.md"), dir("guide"), dir("empty"),
                             file("notes.MD"),  dir("deep"),  file("x.txt")};
    client->Trees["docs/guide"] = {file("index.md"), file("release-notes_final.md")};
    client->Trees["docs/empty"] = {file("a.txt")};
    client->Trees["docs/deep"] = {dir("deeper")};
    client->Trees["docs/deep/deeper"] = {file("api_reference.md")};
    // Only "# Guide" and the fenced "# comment line" become headings: "####" is too deep, and
    // "#word" lacks the space.
    client->Files["docs/guide/index.md"] = "# Guide\n```\n# comment line\n```\n#### four\n#word";
    client->Files["docs/README.md"] = "## Readme\n";
    tab.Client = client;
  }
  void draw() {
    frame([&](toolkit::Context& gtx) { return tab.Layout(gtx, th, project, "repo-1"); });
  }
  // Runs the loader synchronously over two repositories and applies its result.
  void load() { tab.Apply(page::LoadProjectDocs(*client, {"repo-1", "repo-2"})); }

  page::ProjectDocs tab;
  std::string project = "proj-1";
};

TEST_F(ProjectDocsTest, WalksDocsDirectoriesFirstAndOpensTheFirstReadme) {
  load();
  // At each level directories come before files, and only lower-case .md files are kept. So
  // notes.MD, x.txt and the "empty" directory, which has no Markdown file, all drop out.
  EXPECT_THAT(
      rows(tab.docFlat),
      ElementsAre("+Guide=docs/guide", "  Index=docs/guide/index.md",
                  "  Release notes final=docs/guide/release-notes_final.md", "+Deep=docs/deep",
                  "  +Deeper=docs/deep/deeper",
                  "    Api reference=docs/deep/deeper/api_reference.md", "README=docs/README.md"));
  // Count is the number of flattened rows.
  EXPECT_EQ(tab.Count(), 7);
  // guide/index.md is the first match of the walk, not README.md.
  EXPECT_EQ(tab.docPath, "docs/guide/index.md");
  EXPECT_THAT(client->Calls().back().Args, ElementsAre("repo-1", "HEAD", "docs/guide/index.md"));
  ASSERT_EQ(tab.docTOC.size(), 2u);
  EXPECT_EQ(tab.docTOC[0].text, "Guide");
  EXPECT_EQ(tab.docTOC[1].text, "comment line");
  // Tree listings use the main ref, while file reads use HEAD.
  for (const auto& c : client->Calls()) {
    if (c.Op == "GetTree") {
      EXPECT_EQ(c.Args[1], "main");
    }
  }
}

TEST_F(ProjectDocsTest, FallsBackToTheRootsMarkdownFiles) {
  // Without a docs listing the loader falls back to the root and keeps only its .md files, not its
  // directories.
  client->Trees.erase("docs");
  client->Trees[""] = {file("README.md"), file("CHANGES.MD"), dir("docs"), file("b.md")};
  client->Files["README.md"] = "x";
  load();
  EXPECT_THAT(rows(tab.docFlat), ElementsAre("README=README.md", "B=b.md"));
  EXPECT_EQ(tab.docContent, "x");
  // No repository: nothing read at all.
  client->ClearCalls();
  // An empty repository list issues no call and leaves no row.
  tab.Apply(page::LoadProjectDocs(*client, {}));
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_EQ(tab.Count(), 0);
}

TEST_F(ProjectDocsTest, ADirectoryThatListsItselfIsBounded) {
  struct Case {
    std::vector<api::TreeEntry> listing;
    int reads;
    size_t rows;
  };
  // One subdirectory per level: the walk stops below depth 8. Two: the 256
  // directory reads run out first. Nothing is ever a Markdown file down
  // there, so the bounded tree is empty and the root is read instead.
  const std::vector<Case> cases = {
      {{dir("self")}, 9, 0},
      {{dir("a"), dir("b")}, 256, 0},
      {{dir("self"), file("x.md")}, 9, 8 + 9},
  };
  // In the third case each level adds a directory and x.md. The directory from the ninth read is
  // never read and, being empty, is dropped, which leaves 8 directories and 9 files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing.size());
    client->ClearCalls();
    client->TreeOf = [&](const std::string&) { return c.listing; };
    int reads = 0;
    // Starts at depth 0, with a counter that the walk increments on each directory read.
    const auto tree = page::loadDocTree(*client, "repo-1", "docs", 0, &reads);
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(static_cast<int>(client->Calls().size()), c.reads);
    EXPECT_EQ(page::flattenTree(tree).size(), c.rows);
    for (const auto& n : page::flattenTree(tree)) EXPECT_LE(n.depth, page::docMaxDepth);
  }
}

TEST_F(ProjectDocsTest, TitlesAndTablesOfContents) {
  struct Title {
    std::string name, want;
  };
  // Titles drop .md, turn - and _ into spaces and upper-case only the first letter; a bare ".md"
  // gives an empty title.
  for (const Title& t : std::vector<Title>{{"getting-started.md", "Getting started"},
                                           {"api_reference.md", "Api reference"},
                                           {"README.md", "README"},
                                           {"release-notes_final.md", "Release notes final"},
                                           {".md", ""},
                                           {"\xC3\xA9t\xC3\xA9.md", "\xC3\xA9t\xC3\xA9"},
                                           {"guide", "Guide"}})
    EXPECT_EQ(page::docTitle(t.name), t.want) << t.name;

  // Surrounding spaces are trimmed, and levels run 1 to 3 with a space required after the hashes.
  // Emphasis markup stays in the text, the line led by a two-byte sequence still yields level 1,
  // and fenced lines are not skipped.
  const auto toc = page::extractTOC(
      "  # One  \n## Two\n### **Three**\n#### Four\n#Five\n\xC2\xA0# Six\n```\n# in code\n```");
  std::vector<std::string> got;
  for (const auto& e : toc) got.push_back(std::to_string(e.level) + e.text);
  EXPECT_THAT(got, ElementsAre("1One", "2Two", "3**Three**", "1Six", "1in code"));
}

TEST_F(ProjectDocsTest, FoldingHidesDescendantsAndKeepsTheirOwnFolding) {
  load();
  // Folding deeper and then deep hides both of deep's descendants, leaving 7 − 2 = 5 rows.
  // Unfolding deep brings deeper back still folded.
  ASSERT_TRUE(page::toggleDir(tab.docTree, "docs/deep/deeper"));
  ASSERT_TRUE(page::toggleDir(tab.docTree, "docs/deep"));
  EXPECT_FALSE(page::toggleDir(tab.docTree, "docs/none"));
  EXPECT_EQ(page::flattenTree(tab.docTree).size(), 5u);
  page::toggleDir(tab.docTree, "docs/deep");
  EXPECT_THAT(
      rows(page::flattenTree(tab.docTree)),
      ElementsAre("+Guide=docs/guide", "  Index=docs/guide/index.md",
                  "  Release notes final=docs/guide/release-notes_final.md", "+Deep=docs/deep",
                  "  +Deeper=docs/deep/deeper", "README=docs/README.md"));
}

TEST_F(ProjectDocsTest, RowClicksFoldAndOpenAndTheLastReadWins) {
  load();
  draw();
  // A directory click folds at once and drops the later clicks of the frame.
  tab.docClicks.At(0).Click();
  tab.docClicks.At(6).Click();
  draw();
  EXPECT_EQ(tab.Count(), 5);
  EXPECT_EQ(tab.docFlat[0].expanded, false);
  EXPECT_FALSE(tab.docLoading);

  // The open document's row does nothing; another one reads it.
  client->ClearCalls();
  // README moved from row 6 to row 4 once Guide's two children were hidden.
  tab.docClicks.At(4).Click();  // README, now at row 4
  // With the read held, the loading state is visible: loading is set and the old content is
  // cleared before the reply.
  client->Hold("GetFileContent");
  draw();
  EXPECT_TRUE(tab.docLoading);
  EXPECT_EQ(tab.docContent, "");
  ASSERT_TRUE(client->WaitReached("GetFileContent"));
  client->Release("GetFileContent");
  toolkit::WaitAndApply();
  EXPECT_EQ(tab.docPath, "docs/README.md");
  EXPECT_EQ(tab.docContent, "## Readme\n");
  EXPECT_EQ(tab.docTOC.size(), 1u);

  client->Hold("GetFileContent");
  tab.docClicks.At(3).Click();  // api_reference.md
  draw();
  ASSERT_TRUE(client->WaitReached("GetFileContent"));
  // Another project opens before the read ends: the read is dropped.
  tab.Clear();
  project = "proj-2";
  client->Release("GetFileContent");
  toolkit::WaitAndApply();
  EXPECT_EQ(tab.docContent, "");
  EXPECT_EQ(tab.docPath, "");
  EXPECT_FALSE(tab.docLoading);
}

TEST_F(ProjectDocsTest, LateReadOfAnEarlierClickIsDropped) {
  load();
  draw();
  // Counts the GetFileContent calls among the recorded operations.
  const auto asked = [&] { return std::ranges::count(client->Ops(), "GetFileContent"); };
  const auto before = asked();
  client->Hold("GetFileContent");
  tab.docClicks.At(6).Click();  // README
  draw();
  ASSERT_TRUE(client->WaitReached("GetFileContent"));
  // The second click arrives while the first read is still held.
  tab.docClicks.At(2).Click();  // release notes
  client->Files["docs/guide/release-notes_final.md"] = "second";
  draw();
  // Both go once the second was asked for, finishing in either order.
  ASSERT_TRUE(applyUntil([&] { return asked() == before + 2; }));
  client->Release("GetFileContent");
  toolkit::WaitAndApply();
  // Only the latest click's reply is kept, whichever read finishes last.
  EXPECT_EQ(tab.docPath, "docs/guide/release-notes_final.md");
  EXPECT_EQ(tab.docContent, "second");
}

TEST_F(ProjectDocsTest, AFailedReadEmptiesTheContentsAndBadBytesAreRepaired) {
  // The length of 10 keeps the embedded zero byte; it and the lone 0xFF byte each become the same
  // three-byte sequence.
  client->Files["docs/guide/index.md"] = std::string("# A\0B\n\xFF# C", 10);
  load();
  EXPECT_EQ(tab.docContent,
            "# A\xEF\xBF\xBD"
            "B\n\xEF\xBF\xBD# C");
  ASSERT_EQ(tab.docTOC.size(), 1u);
  EXPECT_EQ(tab.docTOC[0].text,
            "A\xEF\xBF\xBD"
            "B");
  draw();
  // A failed read puts "Error: " plus the message into the content, keeps the clicked path and
  // empties the table of contents.
  client->SetFail("GetFileContent", "rpc error: code = NotFound desc = file");
  tab.docClicks.At(6).Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(tab.docContent, "Error: rpc error: code = NotFound desc = file");
  EXPECT_EQ(tab.docPath, "docs/README.md");
  EXPECT_TRUE(tab.docTOC.empty());
  draw();  // the error renders as Markdown like any text
}

TEST_F(ProjectDocsTest, EmptyTabAndEmptyDocument) {
  // Before any load the tab draws and reads nothing.
  draw();
  EXPECT_TRUE(client->Calls().empty());
  // An empty document still opens, with its path set and empty content.
  client->Files["docs/guide/index.md"] = "";
  load();
  draw();
  EXPECT_EQ(tab.docPath, "docs/guide/index.md");
  EXPECT_EQ(tab.docContent, "");
}

}  // namespace
}  // namespace zelmora::ui::testing
