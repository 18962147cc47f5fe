// The kanban screen's two task forms: the edit form inside the detail view
// and the create form that replaces the board, with the labelled editor
// boxes, the AI prompt block and the QA type selector they share. They only
// draw; their clicks are handled before they run.
#include <algorithm>

#include "ui/page/kanban/draw.h"
#include "ui/page/kanban/kanban.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// The same tint as the read-only prompt block, so the edited and shown prompts look alike.
constexpr Color promptFill = Argb(25, 100, 60, 180);
// Least box heights in dp: 36 for single-line fields, 80 for multi-line ones.
constexpr float fieldMin = 36, multiMin = 80;

// One more than the newline count, so "" gives 1, "a\nb" gives 2 and a trailing newline adds an
// empty line.
int lineCount(std::string_view s) {
  return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

Rect Kanban::layoutEditorBox(const Theme& th, Editor& ed, bool multiLine, std::string_view hint,
                             float minDp) {
  // Set on every call, so the editor's mode always follows the caller's multiLine argument.
  ed.SingleLine = !multiLine;
  return Behind(
      [&] {
        Inset(Insets{8, 10, 8, 10}, [&] {
          const float line = Sp(th.Base());
          if (multiLine) {
            // Grows with its lines beyond the least height.
            const float h =
                std::max(Dp(minDp), static_cast<float>(lineCount(ed.Text)) * line + Dp(4));
            ed.Layout(th.Editor(), hint, 0, h);
          } else {
            // A single-line box is one text line tall or minDp, whichever is larger.
            ed.Layout(th.Editor(), hint, 0, std::max(Dp(minDp), line));
          }
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(6), theme::ColorSurfaceAlt);
        StrokeRoundRect(r, Dp(6), Dp(1), theme::ColorBorder);
      });
}

Rect Kanban::layoutEditorFieldHint(const Theme& th, std::string_view label, Editor& ed,
                                   bool multiLine, std::string_view hint) {
  return Box([&] {
    Label(label, th.Text(th.Body(), theme::ColorTextSubtle));
    Gap(4);
    layoutEditorBox(th, ed, multiLine, hint, multiLine ? multiMin : fieldMin);
    Gap(12);
  });
}

Rect Kanban::layoutPromptBlock(const Theme& th, Editor& ed, std::string_view title,
                               std::string_view explanation, std::string_view hint, float minDp) {
  const Rect r = Behind(
      [&] {
        Inset(Insets{12, 16, 12, 16}, [&] {
          // Reserves the full width so the tinted block spans the column even with short text.
          Space(ImVec2(AvailWidth(), 0));
          CenterRow row(Sp(th.Base()));
          row.Item(Sp(th.Base()), [&] { Label("AI", th.Text(th.Base(), theme::ColorPurple)); });
          row.Gap(8);
          // The title takes the rest of the row after the AI mark and is cut with an ellipsis.
          row.Fill(Sp(th.Body()), 0, [&] {
            TextStyle s = th.Text(th.Body(), theme::ColorText);
            s.Ellipsis = true;
            Label(title, s);
          });
          row.End();
          Gap(2);
          TextStyle ex = th.Text(th.Caption(), theme::ColorTextSubtle);
          ex.Wrap = true;
          Label(explanation, ex);
          Gap(8);
          layoutEditorBox(th, ed, true, hint, minDp);
        });
      },
      [&](const Rect& b) {
        FillRoundRect(b, Dp(8), promptFill);
        FillRect(Rect{b.Min, ImVec2(b.Min.x + Dp(3), b.Max.y)}, theme::ColorPurple);
      });
  Gap(12);
  return r;
}

Rect Kanban::layoutAIPromptEditor(Context&, const Theme& th) {
  return layoutPromptBlock(
      th, edit.promptEd, "Task Prompt",
      "Describe the task for AI agent \xE2\x80\x94 what to do, constraints, expected output",
      "e.g. Implement REST endpoint for /api/v1/users with pagination...", 80);
}

Rect Kanban::layoutNewAIPrompt(Context&, const Theme& th) {
  return layoutPromptBlock(
      th, create.promptEd, "Task Prompt (for AI agent)",
      "Structured instructions for AI: what to implement, file paths, constraints, acceptance "
      "criteria",
      "e.g. Add pagination to GET /users endpoint. Use cursor-based approach...", 100);
}

Rect Kanban::layoutQATypeSelector(const Theme& th, std::array<Clickable, 3>& btns,
                                  const std::string& value) {
  // The stored value is passed through shownQAType, and a button is highlighted only when its type
  // equals the result.
  const std::string_view current = shownQAType(value);
  return Box([&] {
    Label("QA Type", th.Text(th.Body(), theme::ColorTextSubtle));
    Gap(4);
    const float h = Sp(11) + Dp(8);
    CenterRow row(h);
    for (size_t i = 0; i < qaTypes.size(); ++i) {
      const bool on = current == qaTypes[i];
      // The selected type gets the accent background with text in the background colour; the
      // others stay neutral.
      const ButtonStyle s = ButtonLook(on ? theme::ColorAccent : theme::ColorSurfaceAlt,
                                       on ? theme::ColorBg : theme::ColorText, theme::ButtonSmall);
      row.Item(h, [&] { Button(btns[i], qaTypes[i], s); });
      // A 6dp gap follows every button, the last one included.
      row.Gap(6);
    }
    row.End();
    Gap(12);
  });
}

// ---- the edit form ---------------------------------------------------------------------

Rect Kanban::layoutTaskEdit(Context& gtx, const Theme& th, const api::Task& t) {
  const ImVec2 at = Cursor();
  const Rect card{at, ImVec2(at.x + AvailWidth(), at.y + AvailHeight())};
  // Uses the same scroll id as the read-only card; layoutDetail draws only one of the two in a
  // frame.
  beginPanel(card, 20, 24, "##detailList");
  Label(util::Format("Edit Task #%d", t.Number),
        th.Text(th.Title(), theme::ColorText, theme::Medium));
  Gap(16);
  layoutEditorFieldHint(th, "Title", edit.titleEd, false, "");
  layoutEditorFieldHint(th, "Description", edit.descEd, true, "");
  layoutAIPromptEditor(gtx, th);
  layoutEditorFieldHint(th, "QA Script Path", edit.qaPathEd, false, "qa/N-slug.sh");
  layoutQATypeSelector(th, edit.qaTypeBtns, edit.qaType);
  layoutEditorFieldHint(th, "Docs Path", edit.docsPathEd, false, "docs/N-slug.md");
  Gap(8);
  const float w = AvailWidth();
  // These badges show the task's saved values, not the values being edited, with fixed colours for
  // priority and type.
  std::vector<flowItem> badges{flowPill(th, t.Status, statusColor(t.Status), w),
                               flowPill(th, t.Priority, theme::ColorTextSubtle, w),
                               flowPill(th, t.Type, theme::ColorAccent, w)};
  drawFlow(gtx, th, badges, placeFlow(badges, w, 0, 6));
  return endPanel(card);
}

// ---- the create form ---------------------------------------------------------------------

Rect Kanban::layoutCreateTask(Context& gtx, const Theme& th) {
  return Box([&] {
    const ButtonStyle back = ButtonLook(theme::ColorSurfaceAlt, White, theme::ButtonMedium);
    const ButtonStyle createLook = ButtonLook(theme::ColorSuccess, White, 12, 6, Insets::VH(6, 14));
    const float btnH = Sp(12) + Dp(12);
    CenterRow bar(btnH);
    bar.Item(btnH, [&] { Button(create.cancelBtn, "< Back to Board", back); });
    // The space left for the create button: its text width plus 28dp, the button's 14dp side
    // padding twice.
    bar.Fill(btnH, MeasureText("Create Task", createLook.Text).x + Dp(28), [] {});
    bar.Item(btnH, [&] { Button(create.saveBtn, "Create Task", createLook); });
    bar.End();
    Gap(12);
    // detailErr is the same error field the detail view shows.
    if (!detailErr.empty()) {
      TextStyle s = th.Text(th.Body(), theme::ColorDanger);
      s.Wrap = true;
      s.MaxLines = 3;
      Label(detailErr, s);
      Gap(8);
    }
    const ImVec2 at = Cursor();
    const Rect card{at, ImVec2(at.x + AvailWidth(), at.y + AvailHeight())};
    // Scrolls when the window is too short for all its fields.
    beginPanel(card, 24, 32, "##createForm");
    Label("New Task", th.Text(th.Title(), theme::ColorText, theme::Medium));
    Gap(20);
    layoutEditorFieldHint(th, "Title", create.titleEd, false, "Task title...");
    layoutEditorFieldHint(th, "Description (for humans)", create.descEd, true,
                          "What needs to be done...");
    layoutNewAIPrompt(gtx, th);
    layoutEditorFieldHint(th, "QA Script Path", create.qaPathEd, false,
                          "qa/N-slug.sh (auto-generated)");
    layoutQATypeSelector(th, create.qaTypeBtns, create.qaType);
    layoutEditorFieldHint(th, "Docs Path", create.docsPathEd, false,
                          "docs/N-slug.md (auto-generated)");
    // The panel's own rect is not needed; the enclosing Box already covers the bar, the error line
    // and the card.
    endPanel(card);
  });
}

}  // namespace zelmora::ui::page
