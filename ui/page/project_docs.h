#pragma once
// The project detail screen's documentation tab: the Markdown files of the
// project's first repository as a tree, a table of contents and a reader. The
// project detail screen owns one of these, fills it from its load task and
// lays it out while the tab is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/page/helpers.h"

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

// Background: walks the first repository's "docs" (or its root's Markdown
// files) and reads the first document. No repository gives an empty load.
DocsLoad LoadProjectDocs(api::Client& client, const std::vector<std::string>& repoIDs);

struct ProjectDocs {
  std::shared_ptr<api::Client> Client;

  // Empties what the previous project left (tree, rows, document, contents).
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
  std::vector<toolkit::Clickable> docClicks;
  std::vector<tocEntry> docTOC;
};

}  // namespace zelmora::ui::page
