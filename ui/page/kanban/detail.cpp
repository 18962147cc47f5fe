// The kanban screen's task detail view: the top bar, the error line, the
// read-only task card (or the edit form) and the actions card with the
// Move-To buttons and "Delete Task". It only draws; its clicks are handled
// before it runs.
#include <algorithm>

#include "ui/page/kanban/draw.h"
#include "ui/page/kanban/kanban.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Text size in sp shared by the bar's Edit, Save and Cancel buttons and the Move-To buttons; btnH
// below is derived from it.
constexpr float buttonText = 12;
constexpr Color promptFill = Argb(25, 100, 60, 180);

// The style is taken by value, so the caller's style keeps its own Ellipsis setting.
TextStyle cut(TextStyle s) {
  s.Ellipsis = true;
  return s;
}

TextStyle wrapped(TextStyle s) {
  s.Wrap = true;
  return s;
}

// A row of a caption and a value, the value cut at the row's end, then an
// optional pill right after it.
void captionRow(Context& gtx, const Theme& th, std::string_view caption, std::string_view value,
                std::string_view pillText, Color pillCol, bool withPill) {
  const TextStyle sub = th.Text(th.Body(), theme::ColorTextSubtle);
  const TextStyle val = th.Text(th.Body(), theme::ColorText);
  // Same width rule as flowPill: text width plus 16dp padding plus 1; zero without a pill, so the
  // value may then use the whole remaining room.
  const float pillW = withPill ? MeasureText(pillText, th.Text(th.Caption())).x + Dp(16) + 1 : 0;
  // Tall enough for both the body text and a pill, which is a caption line plus 4dp.
  const float h = withPill ? std::max(Sp(th.Body()), Sp(th.Caption()) + Dp(4)) : Sp(th.Body());
  CenterRow row(h);
  row.Item(Sp(th.Body()), [&] { Label(caption, sub); });
  if (!value.empty()) {
    // Room left from the cursor, after the caption, to the row's right end.
    const float room = std::max(0.0f, row.Right() - Cursor().x);
    // The value keeps its natural width unless that would push the pill out. Example: room 300,
    // pill 60, value 400 wide gives w = 240, and the value is cut with an ellipsis.
    const float w = std::min(MeasureText(value, val).x + 1, std::max(0.0f, room - pillW));
    row.Item(Sp(th.Body()), [&] { Width(w, [&] { Label(value, cut(val)); }); });
  }
  if (withPill) {
    row.Gap(8);
    row.Item(Sp(th.Caption()) + Dp(4), [&] { Pill(th, pillText, pillCol); });
  }
  row.End();
}

}  // namespace

// Draws a bar with Back on the left and Edit, or Save and Cancel, on the right, then the error
// line, then splits the remaining area into the task column and the actions column.
Rect Kanban::layoutDetail(Context& gtx, const Theme& th) {
  return Box([&] {
    const ButtonStyle back = ButtonLook(theme::ColorSurfaceAlt, White, theme::ButtonMedium);
    const ButtonStyle editLook =
        ButtonLook(theme::ColorAccent, White, buttonText, 6, Insets::VH(6, 14));
    const ButtonStyle save =
        ButtonLook(theme::ColorSuccess, White, buttonText, 6, Insets::VH(6, 14));
    const ButtonStyle cancel =
        ButtonLook(theme::ColorSurfaceAlt, White, buttonText, 6, Insets::VH(6, 14));
    const float btnH = Sp(buttonText) + Dp(12);
    CenterRow bar(btnH);
    bar.Item(btnH, [&] { Button(backBtn, "< Back to Board", back); });
    // Must equal the width of the buttons added after the Fill, including the 6dp gap between Save
    // and Cancel, or the right buttons would not end at the row's right edge.
    const float right = edit.shown
                            ? ButtonWidth("Save", save) + Dp(6) + ButtonWidth("Cancel", cancel)
                            : ButtonWidth("Edit", editLook);
    // An empty filler that takes all the width not used by Back and `right`, pushing the right
    // buttons to the end of the row.
    bar.Fill(btnH, right, [] {});
    if (edit.shown) {
      bar.Item(btnH, [&] { Button(edit.saveBtn, "Save", save); });
      bar.Gap(6);
      bar.Item(btnH, [&] { Button(edit.cancelBtn, "Cancel", cancel); });
    } else {
      bar.Item(btnH, [&] { Button(editBtn, "Edit", editLook); });
    }
    bar.End();
    Gap(12);
    // The error is wrapped and capped at three lines, so a long message cannot push the columns
    // far down.
    if (!detailErr.empty()) {
      TextStyle s = wrapped(th.Text(th.Body(), theme::ColorDanger));
      s.MaxLines = 3;
      Label(detailErr, s);
      Gap(8);
    }
    const ImVec2 at = Cursor();
    const float w = AvailWidth(), h = AvailHeight();
    // The 12dp gap between the columns is taken off first, then the left column gets 3/5 of the
    // rest. Example at scale 1 with w = 512: left = 300 and rightW = 200.
    const float left = std::max(0.0f, (w - Dp(12)) * 3 / 5);
    const float rightW = std::max(0.0f, w - Dp(12) - left);
    PushRegion(Rect{at, ImVec2(at.x + left, at.y + h)});
    SetCursor(at);
    // Expects detailTask to point at a task whenever the detail view is drawn.
    if (edit.shown)
      layoutTaskEdit(gtx, th, *detailTask);
    else
      layoutTaskInfo(gtx, th, *detailTask);
    PopRegion();
    const ImVec2 rat(at.x + left + Dp(12), at.y);
    PushRegion(Rect{rat, ImVec2(rat.x + rightW, at.y + h)});
    SetCursor(rat);
    layoutTaskActions(gtx, th, *detailTask);
    PopRegion();
    // Both columns were drawn in pushed regions, so the cursor goes back to their top and the
    // whole w by h area is reserved; the Box then covers both columns whatever their own heights.
    SetCursor(at);
    Space(ImVec2(w, h));
  });
}

// ---- the read-only card ----------------------------------------------------------------

Rect Kanban::layoutTaskInfo(Context& gtx, const Theme& th, const api::Task& t) {
  const ImVec2 at = Cursor();
  const float w = AvailWidth(), maxH = AvailHeight();
  // As tall as its content up to the room there is; the content scrolls.
  const float h = std::min(maxH, detailContentH > 0 ? detailContentH + Dp(40) : maxH);
  const Rect card{at, ImVec2(at.x + w, at.y + h)};
  beginPanel(card, 20, 24, "##detailList");
  const Rect content = Box([&] {
    const TextStyle head = th.Text(th.Title(), theme::ColorTextSubtle, theme::Medium);
    Flex header("##head", Axis::Horizontal, Align::Center);
    header.Rigid([&] { Label(util::Format("#%d", t.Number), head); });
    header.Space(10);
    header.Flexed(
        1, [&] { Label(t.Title, wrapped(th.Text(th.Title(), theme::ColorText, theme::Medium))); });
    header.End();
    Gap(8);
    const float fw = AvailWidth();
    // Each pill is capped at the flow width fw, so a single long value wraps inside its pill
    // instead of overflowing.
    std::vector<flowItem> pills{flowPill(th, t.Status, statusColor(t.Status), fw),
                                flowPill(th, t.Priority, priorityColor(t.Priority), fw),
                                flowPill(th, t.Type, detailTypeColor(t.Type), fw)};
    drawFlow(gtx, th, pills, placeFlow(pills, fw, 0, 6));
    Gap(16);
    if (!t.Description.empty()) layoutSection(th, "Description", t.Description, theme::ColorText);
    layoutAIPromptSection(th, t.AIPrompt);
    // The Branch row is only reached inside this block, so a branch shows only when a QA script or
    // docs path is set.
    if (!t.QAScriptPath.empty() || !t.DocsPath.empty()) {
      Gap(8);
      if (!t.QAScriptPath.empty())
        captionRow(gtx, th, "QA Script: ", t.QAScriptPath, t.QAType, qaTypeColor(t.QAType),
                   !t.QAType.empty());
      if (!t.DocsPath.empty()) {
        Gap(4);
        captionRow(gtx, th, "Docs: ", t.DocsPath, "", Transparent, false);
      }
      if (!t.Branch.empty()) {
        Gap(8);
        // An empty value leaves just the caption and the branch in a pill.
        captionRow(gtx, th, "Branch: ", "", t.Branch, theme::ColorAccent, true);
      }
      Gap(8);
    }
    layoutMetaRows(gtx, th, t);
    if (!t.Labels.empty()) {
      Gap(8);
      const TextStyle sub = th.Text(th.Body(), theme::ColorTextSubtle);
      const float lw = MeasureText("Labels: ", sub).x;
      // The label pills flow in the width left after the caption, kept at least 1.
      const float pw = std::max(1.0f, AvailWidth() - lw);
      std::vector<flowItem> labels;
      for (const auto& l : t.Labels) labels.push_back(flowPill(th, l, theme::ColorPurple, pw));
      const float lh = placeFlow(labels, pw, 0, 4);
      const ImVec2 p = Cursor();
      const float first = labels.empty() ? 0 : labels.front().h;
      // Moves the caption down so it is centred on the first line of pills. Example: first pill 20
      // tall and body text 16 gives an offset of 2.
      SetCursor(ImVec2(p.x, p.y + std::max(0.0f, (first - Sp(th.Body())) / 2)));
      Label("Labels: ", sub);
      SetCursor(ImVec2(p.x + lw, p.y));
      drawFlow(gtx, th, labels, lh);
      // The cursor goes below the taller of the flow and the caption line.
      SetCursor(ImVec2(p.x, p.y + std::max(lh, Sp(th.Body()))));
      Space(ImVec2(0, 0));
    }
  });
  const Rect r = endPanel(card);
  // A change over half a pixel stores the new height and asks for another frame, so the card fits
  // its content on the next frame; smaller differences are ignored so the frames do not keep
  // repeating.
  if (std::abs(content.H() - detailContentH) > 0.5f) {
    detailContentH = content.H();
    RequestFrame();
  }
  return r;
}

Rect Kanban::layoutSection(const Theme& th, std::string_view title, std::string_view text,
                           Color c) {
  return Box([&] {
    Label(title, th.Text(th.Body(), theme::ColorTextSubtle));
    Gap(6);
    Label(text, wrapped(th.Text(th.Body(), c)));
    Gap(16);
  });
}

Rect Kanban::layoutAIPromptSection(const Theme& th, std::string_view prompt) {
  // Without a prompt nothing is drawn and a zero-size rect at the cursor is returned, with no gap
  // after it.
  if (prompt.empty()) return Rect{Cursor(), Cursor()};
  const Rect r = Behind(
      [&] {
        Inset(Insets{12, 16, 12, 16}, [&] {
          // Reserves the full width so the tinted background spans the whole column, not only the
          // text.
          Space(ImVec2(AvailWidth(), 0));
          CenterRow row(Sp(th.Base()));
          row.Item(Sp(th.Base()), [&] { Label("AI", th.Text(th.Base(), theme::ColorPurple)); });
          row.Gap(8);
          row.Item(Sp(th.Body()),
                   [&] { Label("Task Prompt", th.Text(th.Body(), theme::ColorText)); });
          row.End();
          Gap(6);
          Label(prompt, wrapped(th.Text(th.Body(), theme::ColorTextMuted)));
        });
      },
      [&](const Rect& b) {
        FillRoundRect(b, Dp(8), promptFill);
        // A 3dp purple strip along the block's left edge over the tinted fill.
        FillRect(Rect{b.Min, ImVec2(b.Min.x + Dp(3), b.Max.y)}, theme::ColorPurple);
      });
  Gap(16);
  return r;
}

Rect Kanban::layoutMetaRows(Context&, const Theme& th, const api::Task& t) {
  const std::vector<metaRow> rows = metaRows(t);
  // With no rows nothing is drawn and a zero-size rect at the cursor is returned.
  if (rows.empty()) return Rect{Cursor(), Cursor()};
  return Box([&] {
    const TextStyle sub = th.Text(th.Body(), theme::ColorTextSubtle);
    const TextStyle val = cut(th.Text(th.Body(), theme::ColorText));
    for (const metaRow& r : rows) {
      // At least 120 wide, so that the values of all rows line up.
      const float lw = MeasureText(r.label, sub).x;
      CenterRow row(Sp(th.Body()));
      row.Item(Sp(th.Body()), [&] { Label(r.label, sub); });
      // The gap is given in dp, so the pixel difference is divided by the scale. Example at scale
      // 1: an 80-wide label gets a 40 gap, and its value starts at 120; labels wider than 120 get
      // no gap.
      if (lw < Dp(120)) row.Gap((Dp(120) - lw) / Scale());
      // The value takes the rest of the row and is cut with an ellipsis.
      row.Fill(Sp(th.Body()), 0, [&] { Label(r.value, val); });
      row.End();
      Gap(4);
    }
  });
}

// ---- the actions card --------------------------------------------------------------------

Rect Kanban::layoutTaskActions(Context& gtx, const Theme& th, const api::Task& t) {
  const ImVec2 at = Cursor();
  const Rect card{at, ImVec2(at.x + AvailWidth(), at.y + AvailHeight())};
  // A short window scrolls the buttons rather than cutting them off.
  beginPanel(card, 20, 20, "##actions");
  Label("Move To", th.Text(th.Title(), theme::ColorText, theme::Medium));
  Gap(10);
  layoutStatusButtons(gtx, th, t.Status);
  Gap(20);
  Label("Danger", th.Text(th.Title(), theme::ColorDanger, theme::Medium));
  Gap(10);
  ButtonStyle del = ButtonLook(theme::ColorDanger, White, th.Body(), 6, Insets::VH(8, 16));
  // MinWidth is in dp, so the available pixel width is divided by the scale to make the button
  // span the column.
  del.MinWidth = AvailWidth() / Scale();
  Button(deleteBtn, "Delete Task", del);
  return endPanel(card);
}

Rect Kanban::layoutStatusButtons(Context&, const Theme& th, const std::string& current) {
  return Box([&] {
    // Each index k selects the matching entries of taskStatuses, taskStatusLabels and statusBtns,
    // so the label, the colour and the clickable of a button always belong together.
    for (int k : statusButtons(current)) {
      const auto i = static_cast<size_t>(k);
      ButtonStyle s = ButtonLook(theme::ColorSurfaceAlt, White, buttonText, 6, Insets::VH(6, 14));
      // Only the text colour follows the status; the background stays the same for all buttons.
      s.Text.Col = statusColor(taskStatuses[i]);
      s.MinWidth = AvailWidth() / Scale();
      Button(statusBtns[i], taskStatusLabels[i], s);
      Gap(4);
    }
  });
}

}  // namespace zelmora::ui::page
