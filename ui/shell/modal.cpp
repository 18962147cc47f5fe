/*
 * Lays out the one modal dialog and keeps its state between openings. Open empties every editor,
 * the error and the busy flag, puts "main" in the branch field and voids openings, so an outcome
 * from an earlier opening lands nowhere. Layout then draws a dimming overlay and a centred card,
 * whose title, fields and buttons depend on Active. The card's measured height is kept in
 * cardHeight and centres it on the next frame. PipelineRepoID turns what was typed in the pipeline
 * dialog into a repository ID.
 */
#include "ui/shell/modal.h"

#include <algorithm>
#include <cmath>

#include "ui/page/common/widgets.h"

namespace zelmora::ui {

using namespace toolkit;
using namespace theme;

namespace {

struct Methodology {
  const char* label;
  const char* word;
};
// Indexed like projMethodBtns and projMethodIdx: label is what the button shows, word is what
// ProjMethodology returns.
constexpr std::array<Methodology, 4> methodologies = {
    {{"Mixed", "mixed"}, {"Kanban", "kanban"}, {"Scrum", "scrum"}, {"PMBOK", "pmbok"}}};

// A field's caption in muted body text, followed by a 4 dp gap.
void modalLabel(const Theme& th, const char* text) {
  Label(text, th.Text(th.Body(), ColorTextMuted));
  Gap(4);
}

// Sets the editor to single-line with submit on every frame it is drawn, then puts it on a
// rounded, bordered field in the background colour.
void modalEditorBordered(const Theme& th, Editor& e, const char* hint) {
  e.SingleLine = true;
  e.Submit = true;
  Behind(
      [&] {
        Inset({8, 10, 8, 10}, [&] {
          e.Layout(th.Editor(), hint);
          // Enter raises the submit event, which nothing reads.
          e.Submitted();
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(6), ColorBg);
        StrokeRoundRect(r, Dp(6), 1, ColorBorder);
      });
}

void methodBtn(const Theme& th, Clickable& c, const char* label, bool chosen) {
  Button(c, label,
         page::ButtonLook(chosen ? ColorAccent : ColorSurfaceAlt,
                          chosen ? ColorText : ColorTextMuted, 12, 4, Insets::VH(6, 10)));
}

}  // namespace

// IDs are matched across the whole list first, so an exact ID wins over a name; a name must match
// exactly one repository. With two repositories "a1" and "b2" both named "web", "b2" gives "b2",
// "web" asks for the ID, and "api" reports that none matches.
util::Result<std::string> PipelineRepoID(const std::vector<api::Repo>& repos,
                                         const std::string& typed) {
  if (typed.empty()) return {{}, "Enter a repository ID or name"};
  for (const api::Repo& r : repos)
    if (r.ID == typed) return {r.ID, {}};
  const api::Repo* named = nullptr;
  for (const api::Repo& r : repos) {
    if (r.Name != typed) continue;
    if (named) return {{}, "Several repositories are named \"" + typed + "\": enter its ID"};
    named = &r;
  }
  if (!named) return {{}, "No repository with the ID or name \"" + typed + "\""};
  return {named->ID, {}};
}

// All eight editors in one list, so the constructor, Open and SignOut treat every field alike.
std::array<Editor*, 8> Modal::editors() {
  return {&repoName,  &repoDesc, &projName, &projDesc,
          &taskTitle, &taskDesc, &pipeRepo, &pipeBranch};
}

Modal::Modal() {
  for (Editor* e : editors()) {
    e->SingleLine = true;
    e->Submit = true;
  }
}

void Modal::Open(ModalType t) {
  Active = t;
  err.clear();
  loading = false;
  needsFocus = true;
  projMethodIdx = 0;
  for (Editor* e : editors()) e->Text.clear();
  // Filled after the clearing loop, so a new pipeline run starts on "main".
  pipeBranch.Text = "main";
  openings.Void();
}

void Modal::SignOut() {
  for (Editor* e : editors()) e->Forget();
  Active = ModalNone;
  err.clear();
  loading = false;
  needsFocus = false;
  projMethodIdx = 0;
  openings.Void();
  // Drains pending clicks so that none of them acts on the next opening.
  while (cancelBtn.Clicked() || submitBtn.Clicked()) {
  }
}

// Takes one click and drains the rest, so several queued clicks submit once; while loading, even
// that one answers no.
bool Modal::SubmitClicked(Context&) {
  const bool clicked = submitBtn.Clicked();
  while (submitBtn.Clicked()) {
  }
  return clicked && !loading;
}

std::string Modal::ProjMethodology() const {
  // An index outside the four falls back to the first, "mixed".
  const int i = projMethodIdx >= 0 && projMethodIdx < 4 ? projMethodIdx : 0;
  return methodologies[static_cast<size_t>(i)].word;
}

Rect Modal::Layout(Context& gtx, const Theme& th) {
  if (Active == ModalNone) return {};
  // Its own window on top takes every pointer event over the whole window, so
  // nothing behind the scrim is hovered or clicked.
  BeginOverlay("##modal", gtx.Max);
  const Rect all{ImVec2(0, 0), gtx.Max};
  PushRegion(all);
  FillRect(all, Argb(160, 0, 0, 0));
  const float w = Dp(440);
  // Before the card has been measured, 300 dp is assumed; a card measured taller than 500 dp is
  // centred as if it were 500 dp tall.
  const float h = std::min(cardHeight > 0 ? cardHeight : Dp(300), Dp(500));
  // On whole pixels: from a fractional start the card measures a pixel
  // differently, which moves it again, frame after frame.
  const ImVec2 at(std::floor((gtx.Max.x - w) * 0.5f), std::floor((gtx.Max.y - h) * 0.5f));
  SetCursor(at);
  // The card's region and clip are both 500 dp high, so content below that is cut off.
  PushRegion(Rect{at, ImVec2(at.x + w, at.y + Dp(500))});
  static constexpr const char* titles[] = {"", "New Repository", "New Project", "New Task",
                                           "Run Pipeline"};
  // Indexed by the ModalType value; ModalNone returned early, so the empty title is never drawn.
  layoutCard(th, titles[Active]);
  PopRegion();
  PopRegion();
  EndOverlay();
  return all;
}

void Modal::layoutCard(const Theme& th, const char* title) {
  const ImVec2 at = Cursor();
  const float w = Region().W();
  PushClip(Rect{at, ImVec2(at.x + w, at.y + Dp(500))});
  BeginBehind();
  Inset({24, 28, 24, 28}, [&] {
    // Keep the card 440 wide whatever the content.
    Space(ImVec2(w - Dp(56), 0));
    Label(title, th.Text(th.Title(), ColorText, Medium));
    Gap(20);
    fields(th);
    if (!err.empty()) {
      TextStyle s = th.Text(th.Body(), ColorDanger);
      s.Wrap = true;
      Label(err, s);
      Gap(12);
    }
    Gap(8);
    Flex row("##buttons", Axis::Horizontal, Align::Center, 8);
    const auto button = [&](Color bg) {
      return page::ButtonLook(bg, th.ContrastFg, th.Body(), 6, Insets::VH(8, 20));
    };
    row.Rigid([&] { Button(cancelBtn, "Cancel", button(ColorSurfaceAlt)); });
    row.Rigid([&] {
      Button(submitBtn,
             loading                   ? "..."
             : Active == ModalPipeline ? "Run"
                                       : "Create",
             button(ColorAccent));
    });
    row.End();
  });
  const Rect card = EndBehindContent();
  const float r = Dp(12);
  FillRoundRect(card, r, ColorSurface);
  StrokeRoundRect(card, r, 1, ColorBorder);
  EndBehind();
  PopClip();
  // A changed height asks for another frame, so the next one centres the card on its new height.
  if (card.H() != cardHeight) {
    cardHeight = card.H();
    RequestFrame();
  }
}

void Modal::fields(const Theme& th) {
  Editor* first = nullptr;
  const auto field = [&](const char* label, Editor& e, const char* hint) {
    if (!first) {
      first = &e;
      // Focus goes once after Open, to the first field the active dialog shows.
      if (needsFocus) {
        needsFocus = false;
        e.Focus();
      }
    }
    modalLabel(th, label);
    modalEditorBordered(th, e, hint);
    Gap(12);
  };
  switch (Active) {
    case ModalRepo:
      field("Name", repoName, "my-project");
      field("Description", repoDesc, "Optional description");
      break;
    case ModalProject: {
      for (int i = 0; i < 4; ++i)
        if (projMethodBtns[static_cast<size_t>(i)].Clicked()) projMethodIdx = i;
      field("Name", projName, "Project name");
      field("Description", projDesc, "Optional description");
      modalLabel(th, "Methodology");
      Flex row("##methods", Axis::Horizontal, Align::Start, 6);
      // An empty flexed cell ahead of the buttons takes the spare width, so the four buttons sit
      // at the row's right end.
      row.Flexed(1, [] {});
      for (int i = 0; i < 4; ++i) {
        row.Rigid([&] {
          methodBtn(th, projMethodBtns[static_cast<size_t>(i)],
                    methodologies[static_cast<size_t>(i)].label, i == projMethodIdx);
        });
      }
      row.End();
      Gap(12);
      break;
    }
    case ModalTask:
      field("Title", taskTitle, "Task title");
      field("Description", taskDesc, "Task description");
      break;
    case ModalPipeline:
      field("Repository ID", pipeRepo, "repo-id");
      field("Branch", pipeBranch, "main");
      break;
    default:
      break;
  }
}

}  // namespace zelmora::ui
