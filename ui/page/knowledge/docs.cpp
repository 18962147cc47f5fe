#include "ui/page/knowledge/docs.h"

#include <cmath>

#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

using namespace toolkit;

std::string docDisplayName(std::string_view name) {
  if (name.size() >= 3 && name.substr(name.size() - 3) == ".md")
    return std::string(name.substr(0, name.size() - 3));
  return std::string(name);
}

Rect Docs::Layout(Context& gtx, const Theme& th) {
  startLoad();
  handleInput();
  return Inset({16, 24, 16, 24}, [&] {
    Flex row("##docspage", Axis::Horizontal);
    row.Rigid([&] {
      BeginScroll("##docsnav", ImVec2(Dp(208), 0));
      layoutNav(th);
      EndScroll();
    });
    row.Space(12);
    row.Flexed(1, [&] { layoutContent(gtx, th); });
    row.End();
  });
}

Rect Docs::layoutNav(const Theme& th) {
  return Box([&] {
    Label("Documentation", th.Text(th.Title(), theme::ColorAccent, theme::Medium));
    Gap(12);
    if (loading) Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
    const TextStyle base = th.Text(th.Body(), theme::ColorTextMuted);
    const float rowH = std::ceil(PixelSize(base) + Dp(12));
    navBtns.BeginRows();
    InlineList(static_cast<int>(docList.size()), rowH, [&](int i) {
      const docEntry& e = docList[static_cast<size_t>(i)];
      const bool open = e.Name == currentDoc;
      TextStyle s = base;
      s.Ellipsis = true;
      if (open) s.Col = theme::ColorAccent;
      ClickArea(navBtns.Draw(static_cast<size_t>(i), e.Name), 4, [&] {
        Behind(
            [&] {
              Inset({6, 10, 6, 10}, [&] {
                Space(ImVec2(AvailWidth(), 0));
                Label(docDisplayName(e.Name), s);
              });
            },
            [&](const Rect& r) {
              if (open) FillRoundRect(r, Dp(4), theme::ColorSurfaceAlt);
            });
      });
    });
  });
}

Rect Docs::layoutContent(Context& gtx, const Theme& th) {
  if (!err.empty()) return LayoutErrorText(th, "Error: " + err, th.Body());
  if (content.empty())
    return Label("Select a document from the left panel",
                 th.Text(th.Body(), theme::ColorTextSubtle));
  // The toggle acts only while a file is shown.
  while (sourceBtn.Clicked()) sourceMode = !sourceMode;
  return Box([&] {
    Flex title("##doctitle", Axis::Horizontal, Align::Center);
    title.Flexed(1, [&] {
      TextStyle s = th.Text(th.Title(), theme::ColorText, theme::Medium);
      s.Ellipsis = true;
      Label(docDisplayName(currentDoc), s);
    });
    title.Rigid([&] {
      ButtonStyle b;
      b.Text = th.Text(12, theme::ColorTextMuted);
      b.Background = theme::ColorSurfaceAlt;
      b.Radius = 4;
      b.Inset = Insets::VH(4, 12);
      Button(sourceBtn, sourceMode ? "Rendered" : "Source", b);
    });
    title.End();
    Gap(8);
    if (!sourceMode) {
      BeginScroll("##docsbody");
      layoutMarkdown(gtx, th, reader, content);
      EndScroll();
      return;
    }
    // The editor scrolls its own text. Inside a scrolling list of its own
    // height it would nest two scrolls, and an offset the list kept (from the
    // rendered view, or a rounding pixel) pushed its last lines out of reach.
    contentEd.SingleLine = false;
    contentEd.ReadOnly = true;
    if (contentEd.Text != content) contentEd.SetText(content);
    EditorStyle es = th.Editor();
    es.Text = th.Text(13, theme::ColorTextMuted);
    contentEd.Layout(es, "", 0, std::max(1.0f, AvailHeight()));
  });
}

// ---- input ----------------------------------------------------------------------

void Docs::handleInput() {
  navBtns.Grow(docList.size());
  navBtns.Take(
      docList.size(), [&](size_t i) { return docList[i].Name; },
      [&](size_t, const std::string& name) { loadDoc(name); });
  if (backBtn.Clicked()) {
    currentDoc.clear();
    content.clear();
    reads.Void();
  }
}

// ---- background -------------------------------------------------------------------

void Docs::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  // The list is read without a token: one asked for before a sign-out is as
  // good after it, so it lands whatever the session.
  GoFor(
      Ticket{}, [c = Client] { return c->ListEmbeddedDocs(); },
      [this](auto r) {
        if (r.Ok()) {
          docList.clear();
          for (const api::DocEntry& e : r.Value) docList.push_back({e.Name, e.Size});
          err = {};
        } else {
          err = r.Err;
        }
        // Decided here, on the UI thread, against what is open at this moment.
        openStartPage();
        loading = false;
      });
}

void Docs::openStartPage() {
  if (!currentDoc.empty()) return;
  for (const docEntry& e : docList) {
    if (e.Name == "README.md") {
      loadDoc(e.Name);
      return;
    }
  }
}

// Not made anew: the documents are the server's, read without a token, and
// they stay with what was found and drawn of them; only the reader's choices
// go. The start page, when it is open, stays open with its read.
void Docs::SignOut() {
  sourceMode = false;
  contentEd.Forget();
  navBtns.Forget();
  while (backBtn.Clicked() || sourceBtn.Clicked()) {
  }
  if (currentDoc != "README.md") {
    currentDoc.clear();
    content.clear();
    reads.Void();
    openStartPage();
  }
}

void Docs::loadDoc(const std::string& name) {
  if (!Client) return;
  currentDoc = name;
  content = "Loading...";
  GoFor(
      reads.Next(),
      [c = Client, name] {
        auto r = c->GetEmbeddedDoc(name);
        return r.Ok() ? repairText(r.Value) : "Error: " + r.Err;
      },
      [this](std::string text) { content = std::move(text); });
}

void Docs::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("list", "docs", {{"scrollable", "true"}}));
}

}  // namespace zelmora::ui::page
