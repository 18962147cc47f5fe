/*
 * Keeps the assistant's conversation in memory and draws it as avatar-and-bubble rows above four
 * suggestion chips and an input row. Each frame, Layout first drains the input events (Enter,
 * Send, chip clicks); each one appends the user's text and starts a background chat request, and
 * its answer is appended when it lands. Row heights are cached per message at one width and thrown
 * away when the width changes, and the version counter tells the row-tops cache to recompute. The
 * history sent to the server is copied when the request starts.
 */
#include "ui/page/collab/ai.h"

#include <cmath>

#include "ui/page/common/markdown_parse.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

const char* const greeting =
    "Hi! I'm Zelmora AI assistant.\n\nAsk me about: **status**, **tasks**, **pipelines**, "
    "**releases** \xE2\x80\x94 I'll answer from project data.\n\nWith API key configured "
    "\xE2\x80\x94 full Claude AI for code review and implementation.";

// Avatar side, avatar-to-bubble gap and the gap below each row, in dp. messageHeight and
// layoutMessage must use the same values so that measured rows match drawn ones.
constexpr float avatarDp = 32, avatarGapDp = 10, rowGapDp = 12;
constexpr Insets bubbleInset{10, 14, 10, 14};

// Bubble text is measured and drawn wrapped at the bubble's inner width.
TextStyle bubbleText(const Theme& th) {
  TextStyle s = th.Text(th.Body(), theme::ColorText);
  s.Wrap = true;
  return s;
}

}  // namespace

AI::AI() {
  messages.push_back({"ai", greeting});
  inputEd.SingleLine = true;
  inputEd.Submit = true;
}

AI NewAI() {
  return AI();
}

// Maps each message in order: role "ai" becomes "assistant", and any other role becomes "user";
// the texts are copied as they are.
std::vector<api::ChatMessage> aiHistory(const std::vector<aiMessage>& messages) {
  std::vector<api::ChatMessage> out;
  out.reserve(messages.size());
  for (const aiMessage& m : messages)
    out.push_back({m.role == "ai" ? "assistant" : "user", m.text});
  return out;
}

// Clearing the heights and bumping version makes the row tops be rebuilt for the single new
// message.
void AI::ClearChat() {
  messages = {{"ai", "Chat cleared. How can I help?"}};
  heights.clear();
  ++version;
}

void AI::SignOut() {
  startOver(*this);
}

// Input is handled before drawing, so a message sent this frame is already in messages when the
// list is measured.
Rect AI::Layout(Context& gtx, const Theme& th) {
  handleInput();
  Flex col("##ai", Axis::Vertical);
  col.Flexed(1, [&] {
    Inset({16, 24, 0, 24}, [&] {
      const float w = AvailWidth();
      // Wrapping depends on width, so any width change drops every cached height; they are
      // refilled through messageHeight when the tops are rebuilt.
      if (w != heightsWidth) {
        heights.clear();
        heightsWidth = w;
        ++version;
      }
      const auto& t = tops.Get(MessageCount(), version,
                               [&](int i) { return messageHeight(th, static_cast<size_t>(i), w); });
      // A new message shows when the view was at the bottom.
      listSpot = OffsetList(
          "##messages", t, ImVec2(0, 0),
          [&](int i) { layoutMessage(gtx, th, messages[static_cast<size_t>(i)]); }, true);
    });
  });
  col.Rigid([&] {
    Inset({0, 24, 8, 24}, [&] {
      Flex chips("##chips", Axis::Horizontal);
      ButtonStyle s;
      s.Text = th.Text(11, th.ContrastFg);
      s.Background = theme::ColorSurfaceAlt;
      s.Radius = 14;
      s.Inset = Insets{5, 12, 5, 12};
      // Chip i is bound to sugBtns[i], the same index handleInput reads aiSuggestions with.
      for (size_t i = 0; i < aiSuggestions.size(); ++i) {
        chips.Rigid([&] { Button(sugBtns[i], aiSuggestions[i], s); });
        chips.Space(6);
      }
      chips.End();
    });
  });
  col.Rigid([&] { Inset({4, 24, 16, 24}, [&] { layoutInputRow(gtx, th); }); });
  return col.End();
}

// Measures, in one pass, every message not yet cached, so an appended answer costs one
// measurement. The wrap width is the row width minus avatar, gap and bubble insets, and never less
// than 1 px. At scale 1, a 16 px line gives a 36 dp bubble, taller than the 32 dp avatar, so the
// row is 36 + 12 = 48.
float AI::messageHeight(const Theme& th, size_t i, float widthPx) {
  if (heights.size() < messages.size()) {
    const TextStyle s = bubbleText(th);
    const float wrap =
        std::max(1.0f, widthPx - Dp(avatarDp + avatarGapDp + bubbleInset.Left + bubbleInset.Right));
    for (size_t k = heights.size(); k < messages.size(); ++k) {
      // An empty text still counts as one line of the style's pixel size.
      const float text = std::max(MeasureText(messages[k].text, s, wrap).y, PixelSize(s));
      const float bubble = text + Dp(bubbleInset.Top + bubbleInset.Bottom);
      heights.push_back(std::ceil(std::max(Dp(avatarDp), bubble)) + Dp(rowGapDp));
    }
  }
  return heights[i];
}

// Draws the avatar square with "AI" or "U" centred in it, then lays the bubble out in a region
// starting right of the avatar. The returned rect spans both, down to whichever of them is taller.
Rect AI::layoutMessage(Context&, const Theme& th, const aiMessage& m) {
  const ImVec2 at = Cursor();
  const bool ai = m.role == "ai";
  const float side = Dp(avatarDp);
  const Rect avatar{at, ImVec2(at.x + side, at.y + side)};
  FillRoundRect(avatar, side / 4, ai ? theme::ColorAccent : theme::ColorSurfaceAlt);
  const TextStyle letters = th.Text(th.Caption(), theme::ColorText);
  const char* mark = ai ? "AI" : "U";
  const ImVec2 lm = MeasureText(mark, letters);
  DrawText(ImVec2(at.x + (side - lm.x) / 2, at.y + (side - lm.y) / 2), mark, letters);
  const Rect region = Region();
  const float x = at.x + side + Dp(avatarGapDp);
  // The max keeps the region's width from going negative when the row is narrower than the avatar
  // and gap.
  PushRegion(Rect{ImVec2(x, at.y), ImVec2(std::max(x, region.Max.x), region.Max.y)});
  SetCursor(ImVec2(x, at.y));
  const Rect bubble = Behind(
      [&] {
        Inset(bubbleInset, [&] {
          // A zero-height space as wide as the region makes every bubble span the full width,
          // whatever its text.
          Space(ImVec2(AvailWidth(), 0));
          Label(m.text, bubbleText(th));
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(10), ai ? theme::ColorSurface : theme::ColorSurfaceAlt);
      });
  PopRegion();
  return Rect{at, ImVec2(bubble.Max.x, std::max(avatar.Max.y, bubble.Max.y))};
}

Rect AI::layoutInputRow(Context&, const Theme& th) {
  return Behind(
      [&] {
        Inset({8, 8, 8, 14}, [&] {
          Flex row("##input", Axis::Horizontal, Align::Center);
          row.Flexed(1,
                     [&] { inputEd.Layout(th.Editor(), "Ask about analytics, code, tests..."); });
          row.Rigid([&] {
            ButtonStyle s;
            s.Text = th.Text(12, th.ContrastFg);
            s.Background = theme::ColorAccent;
            s.Radius = 6;
            s.Inset = Insets{6, 14, 6, 14};
            Button(sendBtn, "Send", s);
          });
          row.End();
        });
      },
      [&](const Rect& r) {
        FillRoundRect(r, Dp(8), theme::ColorSurface);
        StrokeRoundRect(r, Dp(8), Dp(1), theme::ColorBorder);
      });
}

// ---- input ----------------------------------------------------------------------

void AI::handleInput() {
  while (inputEd.Submitted()) sendMessage();
  while (sendBtn.Clicked()) sendMessage();
  // Each queued click is drained in a loop, so several clicks since the last frame each send. A
  // chip sends its own word as the question and leaves the field untouched.
  for (size_t i = 0; i < sugBtns.size(); ++i) {
    while (sugBtns[i].Clicked()) {
      append("user", aiSuggestions[i]);
      addAIResponse(aiSuggestions[i]);
    }
  }
}

void AI::append(std::string role, std::string text) {
  messages.push_back({std::move(role), std::move(text)});
}

// Input that trims to nothing is ignored and the field keeps its text. The question is appended
// before the request, so the history copied for it already contains the question.
void AI::sendMessage() {
  const std::string q(trimSpace(inputEd.Text));
  if (q.empty()) return;
  append("user", q);
  inputEd.SetText("");
  addAIResponse(q);
}

// ---- background -------------------------------------------------------------------

void AI::addAIResponse(const std::string& question) {
  // Without a client the answer is an in-chat notice, and no request is made.
  if (!Client) {
    append("ai", "Not connected to server.");
    return;
  }
  // The history is copied here: the task never reads the conversation.
  GoFor(
      session.Take(),
      [c = Client, question, history = aiHistory(messages)] {
        auto r = c->AIChat(question, history);
        // A failed request still becomes an assistant message, its error prefixed "Error: ".
        return r.Ok() ? r.Value : "Error: " + r.Err;
      },
      [this](std::string text) { append("ai", std::move(text)); });
}

void AI::PublishState(DebugState& m) const {
  m["messages"] = Figure(MessageCount());
}

void AI::PublishDetail(DebugState& m, DebugNodes&) const {
  m["input_len"] = Figure(inputEd.Text.size());
  m["input_focused"] = inputEd.Focused();
  // The list's offsets as last laid out, not as they stand now.
  m["list_offset"] = Figure(static_cast<long>(listSpot.Offset));
  m["list_end"] = Figure(static_cast<long>(listSpot.End));
}

void AI::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("chat", "ai_chat", {{"messages", std::to_string(MessageCount())}}));
}

}  // namespace zelmora::ui::page
