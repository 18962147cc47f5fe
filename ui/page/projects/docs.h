#pragma once
// The project detail screen's documentation tab: the Markdown files of the
// project's first repository as a tree, a table of contents and a reader. The
// project detail screen owns one of these, fills it from its load task and
// lays it out while the tab is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/markdown.h"
#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

struct docNode {
  std::string name;
  std::string path;
  std::string title;
  bool isDir = false;
  int depth = 0;
  bool expanded = false;
  std::vector<docNode> children;
};

struct tocEntry {
  int level = 1;
  std::string text;
};

// What the project detail load reads for the tab off the UI thread: the tree
// and the first document, applied in one step.
struct DocsLoad {
  std::vector<docNode> tree;
  bool opened = false;  // a first document was read (content may be an error)
  std::string content;
  std::string path;
  std::vector<tocEntry> toc;
};

// A walk never goes deeper than this below "docs" nor reads more
// directories than this: a server whose directory lists itself cannot hang
// the load or overflow the stack.
inline constexpr int docMaxDepth = 8;
inline constexpr int docMaxDirs = 256;

// Background: walks the first repository's "docs" (or its root's Markdown
// files) and reads the first document. No repository gives an empty load.
DocsLoad LoadProjectDocs(api::Client& client, const std::vector<std::string>& repoIDs);

// The tree under dir of the repository's "main", directories first; a
// directory without Markdown files at any depth, or one that cannot be read,
// is left out. *reads counts the directories read.
std::vector<docNode> loadDocTree(api::Client& client, const std::string& repoID,
                                 const std::string& dir, int depth, int* reads);

// A document read: its text made valid UTF-8, or "Error: " and the error.
struct docRead {
  bool ok = false;
  std::string content;
  std::vector<tocEntry> toc;
};
docRead readDoc(api::Client& client, const std::string& repoID, const std::string& path);

std::string docTitle(std::string_view name);
std::vector<tocEntry> extractTOC(std::string_view text);
std::vector<docNode> flattenTree(const std::vector<docNode>& nodes);
// Flips the directory with that path; false when there is none.
bool toggleDir(std::vector<docNode>& nodes, const std::string& path);

struct ProjectDocs {
  std::shared_ptr<api::Client> Client;

  // Empties what the previous project left (tree, rows, document, contents)
  // and voids every document read still running.
  void Clear();
  // UI thread: the load's result for the current project.
  void Apply(DocsLoad&& load);
  // Rows of the navigation, directories included: the "loaded" event's count.
  int Count() const { return static_cast<int>(docFlat.size()); }
  // The tab's view. repoID is the project's first repository (empty: none);
  // projectID names the project a document read is started for.
  Rect Layout(Context& gtx, const Theme& th, const std::string& projectID,
              const std::string& repoID);

  std::vector<docNode> docTree;
  std::vector<docNode> docFlat;
  std::string docContent;
  std::string docPath;
  bool docLoading = false;
  DrawnClicks<std::string> docClicks;  // by path
  std::vector<tocEntry> docTOC;

 private:
  void handleClicks(const std::string& projectID, const std::string& repoID);
  void startRead(const std::string& projectID, const std::string& repoID, const std::string& path);
  Rect layoutDocNav(const Theme& th);
  Rect layoutDocTOC(const Theme& th);
  Rect layoutDocContent(Context& gtx, const Theme& th);

  // Clear and Apply void the reads started before them; a read is also void
  // once a later one starts or the tab shows another project.
  Turn reads;
  std::string shownProject;
  MarkdownView reader;
};

}  // namespace zelmora::ui::page
