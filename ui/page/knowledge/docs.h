#pragma once
// The documentation page: the server's embedded documents listed on the
// left, the chosen one rendered as Markdown or shown as its source.
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/markdown.h"
#include "ui/page/common/widgets.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct docEntry {
  std::string Name;
  int64_t Size = 0;
};

// A documentation file's name as listed: without a final ".md".
std::string docDisplayName(std::string_view name);

struct Docs : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishTree(DebugNodes& nodes) const override;
  // Opens a file: shows "Loading..." and fetches it anew.
  void loadDoc(const std::string& name);
  // Sign-out: the server's documents stay (they are read without a token),
  // the reader's choices go: the start page again, rendered.
  void SignOut() override;

  std::vector<docEntry> docList;
  std::string currentDoc;
  std::string content;
  util::Error err;                   // of the last list load, until one succeeds
  DrawnClicks<std::string> navBtns;  // by document name
  toolkit::Clickable backBtn;
  toolkit::Clickable sourceBtn;
  bool sourceMode = false;
  toolkit::Editor contentEd;

 private:
  void startLoad();
  // Opens README.md when nothing is open and the list has it.
  void openStartPage();
  void handleInput();
  Rect layoutNav(const Theme& th);
  Rect layoutContent(Context& gtx, const Theme& th);

  // Only the newest read writes the pane: the last click wins.
  Turn reads;
  MarkdownView reader;
};

}  // namespace zelmora::ui::page
