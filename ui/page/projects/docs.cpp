/*
 * Builds and shows a project's documentation tab. A background load walks the first repository's
 * "docs" directory, or else takes the root's Markdown files, into a tree of directories and
 * Markdown files, and reads the first document; Apply moves that result in on the UI thread.
 * Layout flattens the expanded tree into navigation rows, turns a row click into a fold or a
 * document read, and draws the navigation, the table of contents and the reader side by side.
 * Every read takes a ticket from reads, so later reads, Clear and Apply void it, and its answer is
 * dropped once another project is laid out.
 */
#include "ui/page/projects/docs.h"

#include <cmath>
#include <optional>

#include "ui/toolkit/align.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The size check adds nothing beyond endsWith, so the bare name ".md" also counts as Markdown.
bool isMarkdownName(std::string_view name) {
  return name.size() >= 3 && endsWith(name, ".md");
}

// Directories are made here too and get a title the same way; loadDocTree then sets isDir,
// expanded and children itself.
docNode fileNode(const std::string& name, const std::string& path, int depth) {
  docNode n;
  n.name = name;
  n.path = path;
  n.title = docTitle(name);
  n.depth = depth;
  return n;
}

// Pre-order walk: each row is copied without its subtree, and a collapsed directory keeps its own
// row but hides its contents. For a expanded with b.md, then c.md, the rows are a, b.md, c.md;
// with a collapsed they are a, c.md.
void flattenInto(const std::vector<docNode>& nodes, std::vector<docNode>& out) {
  for (const docNode& n : nodes) {
    docNode row = n;
    row.children.clear();
    out.push_back(std::move(row));
    if (n.isDir && n.expanded) flattenInto(n.children, out);
  }
}

// The document opened with a fresh tree: the first readme or index file of
// the walk, else the first file.
const docNode* firstDocument(const std::vector<docNode>& flat) {
  const docNode* firstFile = nullptr;
  for (const docNode& n : flat) {
    if (n.isDir) continue;
    // The match is exact and case-sensitive, so a readme found after an ordinary file still wins
    // over it.
    if (n.name == "README.md" || n.name == "readme.md" || n.name == "index.md") return &n;
    if (!firstFile) firstFile = &n;
  }
  return firstFile;
}

constexpr Insets cardInset{12, 14, 12, 14};

void drawCardFrame(const Rect& r) {
  FillRoundRect(r, Dp(8), theme::ColorSurface);
  StrokeRoundRect(r, Dp(8), Dp(1), theme::ColorBorder);
}

// A card as wide as the region with content in the inset.
template <class F>
Rect docCard(const Insets& in, F&& body) {
  return Behind(
      [&] {
        Inset(in, [&] {
          // A zero-height spacer of the full width makes the card span the region even when its
          // body is narrow.
          Space(ImVec2(AvailWidth(), 0));
          body();
        });
      },
      drawCardFrame);
}

// Long titles are cut with an ellipsis instead of wrapping, which keeps every row at the fixed
// height InlineList is given.
TextStyle oneLine(TextStyle s) {
  s.Ellipsis = true;
  return s;
}

}  // namespace

// ---- tree, titles and contents -----------------------------------------------------

std::string docTitle(std::string_view name) {
  // Example: "getting_started-guide.md" loses ".md", both separators become spaces, and the first
  // letter is raised: "Getting started guide".
  std::string t(name);
  if (endsWith(t, ".md")) t.resize(t.size() - 3);
  for (char& c : t)
    if (c == '-') c = ' ';
  for (char& c : t)
    if (c == '_') c = ' ';
  // ASCII only: a byte of a longer character is never touched.
  if (!t.empty() && t[0] >= 'a' && t[0] <= 'z') t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t;
}

std::vector<tocEntry> extractTOC(std::string_view text) {
  std::vector<tocEntry> out;
  size_t start = 0;
  // The `<=` bound gives empty text, or text ending in a newline, one last empty line, which
  // matches no mark.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    // Lines are trimmed first, so indented headings count. "# Intro", "  ## Setup" and "#### Deep"
    // give {1, Intro} and {2, Setup}; "####" fails every mark because the character after three
    // hashes is not a space.
    const std::string_view line = trimSpace(
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    static constexpr std::pair<std::string_view, int> marks[] = {
        {"# ", 1}, {"## ", 2}, {"### ", 3}};
    for (const auto& [mark, level] : marks) {
      if (line.substr(0, mark.size()) == mark) {
        out.push_back({level, std::string(line.substr(mark.size()))});
        break;
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<docNode> flattenTree(const std::vector<docNode>& nodes) {
  std::vector<docNode> out;
  flattenInto(nodes, out);
  return out;
}

// Depth-first and stops at the first match; only directories are compared or searched, since files
// have no children.
bool toggleDir(std::vector<docNode>& nodes, const std::string& path) {
  for (docNode& n : nodes) {
    if (!n.isDir) continue;
    if (n.path == path) {
      n.expanded = !n.expanded;
      return true;
    }
    if (toggleDir(n.children, path)) return true;
  }
  return false;
}

// ---- background ---------------------------------------------------------------------

std::vector<docNode> loadDocTree(api::Client& client, const std::string& repoID,
                                 const std::string& dir, int depth, int* reads) {
  // Past either bound a directory counts as empty, so it is dropped.
  if (depth > docMaxDepth || *reads >= docMaxDirs) return {};
  // The read is counted before the request, so a listing that fails still uses up the budget; the
  // count is shared by the whole walk through the pointer, so 256 directories are read at most.
  ++*reads;
  // Listings come from "main", while readDoc fetches contents at "HEAD".
  const auto listed = client.GetTree(repoID, "main", dir);
  if (!listed.Ok()) return {};
  std::vector<docNode> out;
  for (const api::TreeEntry& e : listed.Value) {
    if (e.Type != "tree") continue;
    const std::string path = dir.empty() ? e.Name : dir + "/" + e.Name;
    // The subtree is loaded before its node is made, so a directory whose walk came back empty (no
    // Markdown below, failed, or past a bound) is skipped by the next check.
    auto kids = loadDocTree(client, repoID, path, depth + 1, reads);
    if (kids.empty()) continue;
    docNode n = fileNode(e.Name, path, depth);
    n.isDir = true;
    // Directories start expanded, so the first flatten lists every file and firstDocument can
    // reach any of them.
    n.expanded = true;
    n.children = std::move(kids);
    out.push_back(std::move(n));
  }
  // A second pass over the same listing puts the files after all directories, in the server's
  // order.
  for (const api::TreeEntry& e : listed.Value) {
    if (e.Type == "blob" && isMarkdownName(e.Name))
      out.push_back(fileNode(e.Name, dir.empty() ? e.Name : dir + "/" + e.Name, depth));
  }
  return out;
}

docRead readDoc(api::Client& client, const std::string& repoID, const std::string& path) {
  docRead r;
  // A failed read leaves ok false and toc empty; startRead relies on that to clear the table of
  // contents.
  auto got = client.GetFileContent(repoID, "HEAD", path);
  if (!got.Ok()) {
    r.content = "Error: " + got.Err;
    return r;
  }
  r.ok = true;
  // Once, as the bytes arrive: everything after works on valid text.
  r.content = repairText(got.Value.Content);
  r.toc = extractTOC(r.content);
  return r;
}

DocsLoad LoadProjectDocs(api::Client& client, const std::vector<std::string>& repoIDs) {
  DocsLoad load;
  // No repository: the load stays default, opened false and tree empty, which the tab shows as "no
  // documentation".
  if (repoIDs.empty()) return load;
  const std::string& repo = repoIDs.front();
  int reads = 0;
  load.tree = loadDocTree(client, repo, "docs", 0, &reads);
  // The fallback reads the root only one level deep and adds no directories.
  if (load.tree.empty()) {
    const auto root = client.GetTree(repo, "main", "");
    if (root.Ok()) {
      for (const api::TreeEntry& e : root.Value)
        if (e.Type == "blob" && endsWith(e.Name, ".md"))
          load.tree.push_back(fileNode(e.Name, e.Name, 0));
    }
  }
  const std::vector<docNode> flat = flattenTree(load.tree);
  if (const docNode* first = firstDocument(flat)) {
    // A failed read still sets opened, with the error text as content.
    docRead r = readDoc(client, repo, first->path);
    load.opened = true;
    load.content = std::move(r.content);
    load.path = first->path;
    load.toc = std::move(r.toc);
  }
  return load;
}

// ---- the record ---------------------------------------------------------------------

void ProjectDocs::Clear() {
  docTree.clear();
  docFlat.clear();
  docContent.clear();
  docPath.clear();
  docTOC.clear();
  docClicks.Forget();
  docLoading = false;
  reads.Void();
}

void ProjectDocs::Apply(DocsLoad&& load) {
  docTree = std::move(load.tree);
  // The rows index docFlat, so they are rebuilt from the new tree at once.
  docFlat = flattenTree(docTree);
  reads.Void();
  docLoading = false;
  docContent = std::move(load.content);
  docPath = std::move(load.path);
  docTOC = std::move(load.toc);
}

Rect ProjectDocs::Layout(Context& gtx, const Theme& th, const std::string& projectID,
                         const std::string& repoID) {
  // Set on every frame; a read's callback compares its own project against this and drops answers
  // meant for another one.
  shownProject = projectID;
  if (docFlat.empty())
    return Label("No documentation files found in this project's repositories",
                 th.Text(th.Body(), theme::ColorTextSubtle));
  // Grown before handleClicks so every row index has a clickable to take from.
  docClicks.Grow(docFlat.size());
  // Clicks are handled before drawing, so a fold or a new read shows in this same frame's rows.
  handleClicks(projectID, repoID);
  Flex row("##docs", Axis::Horizontal);
  row.Rigid([&] {
    // The table of contents shares the navigation's fixed-width scroll and appears only when the
    // document has headings.
    BeginScroll("##docnav", ImVec2(Dp(228), 0));
    layoutDocNav(th);
    if (!docTOC.empty()) {
      Gap(8);
      layoutDocTOC(th);
    }
    EndScroll();
  });
  row.Space(12);
  row.Flexed(1, [&] { layoutDocContent(gtx, th); });
  return row.End();
}

// ---- input ----------------------------------------------------------------------------

void ProjectDocs::handleClicks(const std::string& projectID, const std::string& repoID) {
  // Only the first directory clicked in a frame is folded; file clicks before it still start
  // reads, and clicking the open document does nothing.
  std::optional<std::string> fold;
  docClicks.Take(
      docFlat.size(), [&](size_t i) { return docFlat[i].path; },
      [&](size_t i, const std::string& path) {
        // The rows move with a fold: the clicks on later rows of this frame go.
        if (fold) return;
        if (docFlat[i].isDir)
          fold = path;
        else if (path != docPath)
          startRead(projectID, repoID, path);
      });
  if (!fold) return;
  // The fold is applied after Take, so docFlat is not rebuilt while Take still walks it.
  toggleDir(docTree, *fold);
  docFlat = flattenTree(docTree);
}

// ---- background -----------------------------------------------------------------------

void ProjectDocs::startRead(const std::string& projectID, const std::string& repoID,
                            const std::string& path) {
  docLoading = true;
  docContent.clear();
  // The ticket is taken even when no read can start, so an earlier read is voided anyway and the
  // reader shows its "Select a page" hint.
  const Ticket read = reads.Next();
  if (!Client || repoID.empty()) {
    docLoading = false;
    return;
  }
  // Everything the task needs is copied here, at the click.
  GoFor(
      read, [c = Client, repoID, path] { return readDoc(*c, repoID, path); },
      [this, path, projectID](docRead r) {
        if (projectID != shownProject) return;
        docLoading = false;
        docContent = std::move(r.content);
        docPath = path;
        // A failed read shows its error as the document and drops the old table of contents.
        if (r.ok)
          docTOC = std::move(r.toc);
        else
          docTOC.clear();
      });
}

// ---- drawing ----------------------------------------------------------------------------

Rect ProjectDocs::layoutDocNav(const Theme& th) {
  return docCard(cardInset, [&] {
    Label("Documentation", th.Text(th.Base(), theme::ColorText));
    Gap(8);
    const ImVec2 at = Cursor();
    FillRect(Rect{at, ImVec2(at.x + AvailWidth(), at.y + Dp(1))}, theme::ColorBorder);
    Space(ImVec2(0, Dp(1)));
    Gap(8);
    const TextStyle base = th.Text(th.Body(), theme::ColorTextMuted);
    // One line of text plus 8dp, rounded up; InlineList places every row at this height.
    const float rowH = std::ceil(PixelSize(base) + Dp(8));
    // Opens a new frame of row clicks before any Draw call of this frame.
    docClicks.BeginRows();
    InlineList(static_cast<int>(docFlat.size()), rowH, [&](int i) {
      const docNode& n = docFlat[static_cast<size_t>(i)];
      const bool open = !n.isDir && n.path == docPath;
      std::string label;
      if (n.isDir)
        label = (n.expanded ? "\xE2\x96\xBE " : "\xE2\x96\xB8 ") + n.title;
      else
        label = (open ? "\xE2\x97\x8F " : "  ") + n.title;
      TextStyle s = oneLine(base);
      if (open) s.Col = theme::ColorAccent;
      // Nesting grows the last inset by 14 per level: depth 2 gives 6 + 28 = 34.
      const Insets in{4, 6, 4, 6 + 14 * static_cast<float>(n.depth)};
      ClickArea(docClicks.Draw(static_cast<size_t>(i), n.path), 4, [&] {
        Behind([&] { Inset(in, [&] { Label(label, s); }); },
               [&](const Rect& r) {
                 // Only the open document's row gets a background.
                 if (open) FillRoundRect(r, Dp(4), theme::ColorSurfaceAlt);
               });
      });
    });
  });
}

Rect ProjectDocs::layoutDocTOC(const Theme& th) {
  return docCard(cardInset, [&] {
    Label("ON THIS PAGE", th.Text(th.Caption(), theme::ColorTextSubtle));
    Gap(6);
    const float rowH = std::ceil(Sp(th.Caption()) + Dp(4));
    InlineList(static_cast<int>(docTOC.size()), rowH, [&](int i) {
      const tocEntry& e = docTOC[static_cast<size_t>(i)];
      // Level 1 headings sit flush; each deeper level adds 12, so level 3 gets 24.
      const Insets in{2, 0, 2, 12 * static_cast<float>(e.level - 1)};
      Inset(in, [&] {
        Label(e.text, oneLine(th.Text(th.Caption(),
                                      e.level == 1 ? theme::ColorText : theme::ColorTextMuted)));
      });
    });
  });
}

Rect ProjectDocs::layoutDocContent(Context& gtx, const Theme& th) {
  return Behind(
      [&] {
        Inset({16, 20, 16, 20}, [&] {
          Space(ImVec2(AvailWidth(), 0));
          if (!docPath.empty()) {
            std::string crumb;
            // "docs/guides/setup.md" is shown as "docs / guides / setup.md".
            for (char c : docPath) crumb += c == '/' ? std::string(" / ") : std::string(1, c);
            Label(crumb, oneLine(th.Text(th.Caption(), theme::ColorTextSubtle)));
            Gap(10);
          }
          const ImVec2 at = Cursor();
          // Taken before the body is drawn, so the spacer below can fill from this point to the
          // bottom.
          const ImVec2 rest(AvailWidth(), AvailHeight());
          const TextStyle hint = th.Text(th.Body(), theme::ColorTextSubtle);
          if (docLoading) {
            Label("Loading...", hint);
          } else if (!docContent.empty()) {
            BeginScroll("##docbody");
            layoutMarkdown(gtx, th, reader, docContent);
            EndScroll();
          } else {
            Label("Select a page from the navigation", hint);
          }
          // The card takes the whole height, whatever its body shows.
          SetCursor(at);
          Space(rest);
        });
      },
      drawCardFrame);
}

}  // namespace zelmora::ui::page
