/*
 * Holds the documentation tab's state. LoadProjectDocs returns an empty load, Clear empties the
 * tree, rows, document, table of contents and clicks, and the layout shows only the no-files
 * message.
 */
#include "ui/page/project_docs.h"

namespace zelmora::ui::page {

DocsLoad LoadProjectDocs(api::Client&, const std::vector<std::string>&) {
  return {};
}

void ProjectDocs::Clear() {
  docTree.clear();
  docFlat.clear();
  docContent.clear();
  docPath.clear();
  docTOC.clear();
  docClicks.clear();
}

void ProjectDocs::Apply(DocsLoad&& load) {
  docTree = std::move(load.tree);
  docFlat.clear();
  // The tree is always replaced and the flat rows dropped, but the shown document changes only if
  // the load read one.
  if (load.opened) {
    docContent = std::move(load.content);
    docPath = std::move(load.path);
    docTOC = std::move(load.toc);
  }
}

Rect ProjectDocs::Layout(Context&, const Theme& th, const std::string&, const std::string&) {
  return toolkit::Label("No documentation files found in this project's repositories",
                        th.Text(th.Base() * 14 / 16, theme::ColorTextSubtle));
}

}  // namespace zelmora::ui::page
