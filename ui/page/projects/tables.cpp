// The Webhooks and Feedback tabs of the project detail screen: a form, a
// message line and a table whose columns share the width by fixed weights,
// the same in the header and every row. Cells wrap, so every row has a height
// of its own; only the rows in view are laid out.
#include <algorithm>

#include "ui/page/projects/detail.h"
#include "ui/page/projects/tab_parts.h"
#include "ui/toolkit/wrap.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// One table cell: its text and colour, or a button drawn in place of them when Button is set.
struct Cell {
  std::string Text;
  Color Col;
  Clickable* Button = nullptr;  // a button in place of the text
};

// Each weights list lines up by index with its titles list; the webhook table's last, untitled
// column holds the delete button.
const std::vector<float> webhookWeights{0.20f, 0.30f, 0.12f, 0.28f, 0.08f, 0.05f};
const char* const webhookTitles[] = {"Name", "URL", "Type", "Events", "Active", ""};
const std::vector<float> feedbackWeights{0.16f, 0.10f, 0.10f, 0.12f, 0.10f, 0.32f, 0.10f};
const char* const feedbackTitles[] = {"Created", "Source",  "Type", "Author",
                                      "Status",  "Message", "Task"};

// One style serves both measuring and drawing the delete button, so the measured row height
// matches what is drawn.
ButtonStyle deleteButton(const Theme& th) {
  return ButtonLook(theme::ColorDanger, th.ContrastFg, 10, 3, Insets::VH(2, 6));
}

// One row of cells with padV above and below each and 12 dp at its sides,
// centred vertically, on the surface colour when filled. Its height (pixels).
float tableRow(const Theme& th, const std::vector<float>& widths, const std::vector<Cell>& cells,
               float padV, bool filled) {
  // The cursor here is the row's top-left corner; cells are placed from it, and it is moved below
  // the row at the end.
  const ImVec2 at = Cursor();
  const float pad = Dp(12);
  const TextStyle base = CardText(th.Text(th.Caption()));
  std::vector<float> heights(cells.size());
  float inner = 0;
  // First pass: the height of each cell. A button's height comes from its text size and vertical
  // insets. Text height comes from wrapping at the column width less 12 dp on each side, never
  // under one caption line. Cells beyond the widths are ignored.
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    const Cell& c = cells[i];
    if (c.Button) {
      const ButtonStyle b = deleteButton(th);
      heights[i] = Sp(b.Text.Size) + Dp(b.Inset.Top + b.Inset.Bottom);
    } else {
      // At least one pixel, so a column narrower than its padding still has a positive wrap width.
      const float wrap = std::max(1.0f, widths[i] - 2 * pad);
      heights[i] = std::max(MeasureText(c.Text, base, wrap).y, Sp(th.Caption()));
    }
    inner = std::max(inner, heights[i]);
  }
  float total = 0;
  for (float w : widths) total += w;
  // The tallest cell plus padding above and below, rounded up: a 30 px cell with padV 9 at one
  // pixel per dp gives 48.
  const float h = std::ceil(inner + 2 * Dp(padV));
  if (filled) FillRect(Rect{at, ImVec2(at.x + total, at.y + h)}, theme::ColorSurface);
  float x = at.x;
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    const Cell& c = cells[i];
    // Each cell is centred in the row by its own height.
    const float y = at.y + (h - heights[i]) / 2;
    if (c.Button) {
      const ButtonStyle b = deleteButton(th);
      // The button's width is the X in its text style plus left and right insets; with a 12 px
      // pad, a 30 px column and a 20 px button, the button starts 10 px in.
      const float bw = MeasureText("X", b.Text).x + Dp(b.Inset.Left + b.Inset.Right);
      // A narrow column keeps the button inside it.
      SetCursor(ImVec2(x + std::max(0.0f, std::min(pad, widths[i] - bw)), y));
      Button(*c.Button, "X", b);
    } else {
      // The text box runs from pad to the column width less pad, at least one pixel wide, down to
      // the row's bottom.
      const Rect cell{ImVec2(x + pad, y),
                      ImVec2(std::max(x + pad + 1, x + widths[i] - pad), y + h)};
      // The region bounds the label's wrapping to the cell.
      PushRegion(cell);
      SetCursor(cell.Min);
      Label(c.Text, CardText(th.Text(th.Caption(), c.Col)));
      PopRegion();
    }
    x += widths[i];
  }
  // Returns to the row's top to claim the whole row's size as one space, then moves down to the
  // row's bottom for whatever follows.
  SetCursor(at);
  Space(ImVec2(total, h));
  SetCursor(ImVec2(at.x, at.y + h));
  return h;
}

// A filled row with 8 dp vertical padding whose titles go through KeepWords at the width the cells
// wrap to; titles needs at least as many entries as widths.
Rect tableHeader(const Theme& th, const std::vector<float>& widths, const char* const* titles) {
  std::vector<Cell> cells;
  const TextStyle s = th.Text(th.Caption());
  for (size_t i = 0; i < widths.size(); ++i)
    cells.push_back(
        {KeepWords(titles[i], s, std::max(1.0f, widths[i] - 2 * Dp(12))), theme::ColorTextSubtle});
  const ImVec2 at = Cursor();
  const float h = tableRow(th, widths, cells, 8, true);
  float total = 0;
  for (float w : widths) total += w;
  return Rect{at, ImVec2(at.x + total, at.y + h)};
}

// A warning-coloured message, wrapped to at most three lines and laid out by ReservedLine.
Rect messageLine(const Theme& th, const std::string& msg, float gapDp) {
  TextStyle s = th.Text(th.Caption(), theme::ColorWarning);
  s.Wrap = true;
  s.MaxLines = 3;
  return ReservedLine(msg, s, 0, gapDp);
}

// Row estimate before measuring: one caption line, or a 10 sp line plus 4 dp when a button is
// present and that is taller, plus 18 dp for the 9 dp padding each row gets above and below.
float oneRowEstimate(const Theme& th, bool withButton) {
  float line = Sp(th.Caption());
  if (withButton) line = std::max(line, Sp(10) + Dp(4));
  return line + Dp(18);
}

}  // namespace

// Lays the rows of a table out in the rest of the tab, each as row(i, widths)
// draws it; the header drawn before follows the rows' width.
template <class F>
void scrollTable(const char* id, int count, unsigned long version, float estimate,
                 const std::vector<float>& weights, RowHeights& rows, float& width, F&& row) {
  // Tracks the width the rows are laid out at. When it moves by more than half a pixel, another
  // frame is requested, so the header (drawn before this scroll using the stored width) catches
  // up.
  BeginScroll(id, ImVec2(0, 0));
  const float w = AvailWidth();
  if (std::abs(w - width) > 0.5f) {
    width = w;
    RequestFrame();
  }
  // Header and rows take their widths from columnWidths with the same weights.
  const std::vector<float> widths = columnWidths(weights, w);
  // The key changes with the data version or the whole-pixel width: version 2 at 640.7 px gives 2
  // * 100003 + 640 = 200646.
  const unsigned long key = version * 100003ul + static_cast<unsigned long>(w);
  const auto& tops = rows.Tops(count, key, estimate);
  // Only rows in view are laid out; each returns its height, which is recorded for later frames'
  // tops.
  InlineOffsetList(tops, [&](int i) { rows.Measured(i, row(i, widths)); });
  EndScroll();
}

// ---- webhooks --------------------------------------------------------------------------

Rect ProjectDetail::layoutWebhooksTab(Context&, const Theme& th) {
  // Handles each click since the last frame: the form is parsed, then either its complaint goes to
  // the message line or the webhook is created.
  while (wh.createBtn.Clicked()) {
    auto [form, complaint] =
        parseWebhookForm(wh.nameEd.Text, wh.urlEd.Text, wh.typeEd.Text, wh.eventsEd.Text);
    if (!complaint.empty())
      wh.msg = complaint;
    else
      startCreateWebhook(std::move(form));
  }
  // Delete clicks are taken before this frame's buttons are drawn, each mapped to the ID of the
  // webhook drawn under it.
  wh.deleteBtns.Take(
      webhooks.size(), [&](size_t i) { return webhooks[i].ID; },
      [&](size_t, const std::string& id) { startDeleteWebhook(id); });
  // One delete target per webhook.
  wh.deleteBtns.Grow(webhooks.size());

  return Box([&] {
    Flex form("##webhook_form", Axis::Horizontal, Align::Center);
    form.Flexed(0.2f, [&] { layoutInlineEditor(th, wh.nameEd, "Name"); });
    form.Space(4);
    form.Flexed(0.3f, [&] { layoutInlineEditor(th, wh.urlEd, "URL"); });
    form.Space(4);
    form.Flexed(0.12f, [&] { layoutInlineEditor(th, wh.typeEd, "Type"); });
    form.Space(4);
    form.Flexed(0.2f, [&] { layoutInlineEditor(th, wh.eventsEd, "Events (comma-sep)"); });
    form.Space(6);
    form.Rigid([&] {
      Button(wh.createBtn, "+ Add",
             ButtonLook(theme::ColorAccent, th.ContrastFg, 11, 4, Insets::VH(5, 10)));
    });
    form.End();
    Gap(12);
    TextStyle hint = th.Text(th.Caption(), theme::ColorTextSubtle);
    hint.Wrap = true;
    Label(
        "Types: generic, slack, telegram, discord  |  Events: git.push, pipeline.done, "
        "task.moved, release.created",
        hint);
    Gap(4);
    messageLine(th, wh.msg, 6);
    // Before any rows are laid out, tableWidth is 0 and the header takes the full width; after
    // that, it uses the rows' width, capped at what is available.
    const float w = tableWidth > 0 ? std::min(tableWidth, AvailWidth()) : AvailWidth();
    tableHeader(th, columnWidths(webhookWeights, w), webhookTitles);
    // Rows are begun before scrollTable draws this frame's delete buttons.
    wh.deleteBtns.BeginRows();
    scrollTable("##webhooks", static_cast<int>(webhooks.size()), webhookVersion,
                oneRowEstimate(th, true), webhookWeights, webhookRows, tableWidth,
                [&](int i, const std::vector<float>& widths) {
                  const api::Webhook& hook = webhooks[static_cast<size_t>(i)];
                  const std::vector<Cell> cells{
                      {hook.Name, theme::ColorText},
                      {webhookURLCell(hook.URL), theme::ColorAccent},
                      {hook.Type, theme::ColorTextMuted},
                      {webhookEventsCell(hook.Events), theme::ColorTextSubtle},
                      {hook.Active ? "yes" : "no",
                       hook.Active ? theme::ColorSuccess : theme::ColorTextSubtle},
                      {"", theme::ColorText, &wh.deleteBtns.Draw(static_cast<size_t>(i), hook.ID)}};
                  // Odd rows are filled, so rows alternate.
                  return tableRow(th, widths, cells, 9, i % 2 == 1);
                });
  });
}

// ---- feedback -------------------------------------------------------------------------------

Rect ProjectDetail::layoutFeedbackTab(Context&, const Theme& th) {
  // Each submit click since the last frame sends the editor's text when it is not empty.
  while (fb.submitBtn.Clicked()) {
    // Sent exactly as typed: blanks alone are feedback too.
    if (!fb.messageEd.Text.empty()) startFeedback(fb.messageEd.Text);
  }

  return Box([&] {
    const ButtonStyle submit =
        ButtonLook(theme::ColorAccent, th.ContrastFg, 12, 4, Insets::VH(5, 12));
    Flex form("##feedback_form", Axis::Horizontal, Align::Center);
    form.Flexed(1, [&] { layoutInlineEditor(th, fb.messageEd, "Submit feedback..."); });
    form.Space(8);
    form.Rigid([&] { Button(fb.submitBtn, "Submit", submit); });
    form.End();
    Gap(12);
    messageLine(th, fb.msg, 6);
    // Same header width rule as the webhooks tab.
    const float w = tableWidth > 0 ? std::min(tableWidth, AvailWidth()) : AvailWidth();
    tableHeader(th, columnWidths(feedbackWeights, w), feedbackTitles);
    scrollTable("##feedback", static_cast<int>(feedbackEntries.size()), feedbackVersion,
                oneRowEstimate(th, false), feedbackWeights, feedbackRows, tableWidth,
                [&](int i, const std::vector<float>& widths) {
                  const api::FeedbackEntry& f = feedbackEntries[static_cast<size_t>(i)];
                  // Cell order follows feedbackTitles; an empty task ID goes through
                  // dashWhenEmpty.
                  const std::vector<Cell> cells{{f.CreatedAt, theme::ColorTextSubtle},
                                                {f.Source, theme::ColorTextMuted},
                                                {f.Type, feedbackTypeColor(f.Type)},
                                                {f.AuthorName, theme::ColorTextMuted},
                                                {f.Status, feedbackStatusColor(f.Status)},
                                                {feedbackMessageCell(f.Message), theme::ColorText},
                                                {dashWhenEmpty(f.TaskID), theme::ColorCyan}};
                  return tableRow(th, widths, cells, 9, i % 2 == 1);
                });
  });
}

}  // namespace zelmora::ui::page
