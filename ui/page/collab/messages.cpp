/*
 * Draws the messaging screen: a fixed-width channel column beside the selected channel's history
 * and a send row. Layout loads the channel list when it is needed, then handles clicks. Picking a
 * channel fetches its history, and Send posts the field's text, then refetches the history. The
 * text widths are measured once per loaded history and scale, and the row heights again whenever
 * the list width changes. The widths are indexed by message and the heights by row, row i pairing
 * with message size - 1 - i.
 */
#include "ui/page/collab/messages.h"

#include <algorithm>
#include <cmath>

#include "ui/page/collab/collab.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/inline_offset_list.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Channel column width in dp; fieldMostLines caps how far the message field grows.
constexpr float columnW = 250;
constexpr int fieldMostLines = 4;

TextStyle timeStyle(const Theme& th) {
  return th.Text(th.Caption(), theme::ColorTextSubtle);
}
TextStyle senderStyle(const Theme& th, Color c) {
  return th.Text(th.Caption(), c, 600);
}
TextStyle contentStyle(const Theme& th) {
  return th.Text(th.Caption(), theme::ColorTextMuted);
}
// Both measure and layoutRow build the stamp this way, so the measured widths match the drawn
// ones.
std::string stamp(const api::Msg& m) {
  return "[" + m.CreatedAt + "]";
}

}  // namespace

// The column is drawn first, then the message pane in a region offset by the column's width. The
// cursor is then reset and a single space of the full size returned, so the parent sees one block
// at least 1 px tall.
Rect Messages::Layout(Context&, const Theme& th) {
  startLoad();
  handleEvents();
  const ImVec2 at = Cursor();
  const Rect region = Region();
  const float h = std::max(1.0f, region.Max.y - at.y);
  const float colW = Dp(columnW);
  layoutChannels(th, h);
  PushRegion(Rect{ImVec2(at.x + colW, at.y), region.Max});
  SetCursor(ImVec2(at.x + colW, at.y));
  layoutMessages(th, h);
  PopRegion();
  SetCursor(at);
  return Space(ImVec2(std::max(0.0f, region.Max.x - at.x), h));
}

void Messages::SignOut() {
  startOver(*this);
}

// ---- drawing ----------------------------------------------------------------------

Rect Messages::layoutChannels(const Theme& th, float heightPx) {
  const ImVec2 at = Cursor();
  const Rect col{at, ImVec2(at.x + Dp(columnW), at.y + heightPx)};
  FillRect(col, theme::ColorSurface);
  SetCursor(ImVec2(at.x, at.y + Dp(8)));
  PushRegion(col);
  // The scroll height leaves out the 8 dp offset applied above it.
  Scroll("##channels", ImVec2(col.W(), std::max(1.0f, heightPx - Dp(8))), [&] {
    Inset({0, 0, 8, 12},
          [&] { Label("CHANNELS", th.Text(th.Caption(), theme::ColorTextSubtle, 600)); });
    // A failed load keeps the channels it had; its error says why no new ones came.
    if (const Notice n = channelsNotice())
      Inset({0, 12, 8, 12}, [&] { LayoutErrorText(th, n.Text, th.Caption()); });
    channelBtns.BeginRows();
    // Every row has the fixed height of channelRowHeight, which must equal the 8 + 8 dp insets
    // plus the body and caption lines drawn inside it.
    InlineList(static_cast<int>(channels.size()), channelRowHeight(th), [&](int i) {
      const api::MsgChannel& ch = channels[static_cast<size_t>(i)];
      Clickable& c = channelBtns.Draw(static_cast<size_t>(i), ch.ID);
      // Selection compares names, because selectedCh holds the name that history and send requests
      // use.
      const bool selected = ch.Name == selectedCh;
      ClickArea(c, [&] {
        Behind(
            [&] {
              Inset({8, 12, 8, 12}, [&] {
                Space(ImVec2(AvailWidth(), 0));
                LineLabel(ch.Name,
                          th.Text(th.Body(), theme::ColorText, selected ? 600 : theme::Normal));
                LineLabel(ch.Type, th.Text(th.Caption(), theme::ColorTextSubtle));
              });
            },
            [&](const Rect& r) {
              FillRect(r, selected ? theme::ColorSurfaceAlt : theme::ColorSurface);
              // Pressed draws a stronger white overlay than hover.
              if (c.Pressed())
                FillRect(r, WithAlpha(White, 20));
              else if (c.Hovered())
                FillRect(r, WithAlpha(White, 10));
            });
      });
    });
  });
  PopRegion();
  SetCursor(at);
  return Space(col.Size());
}

Rect Messages::layoutMessages(const Theme& th, float heightPx) {
  const ImVec2 at = Cursor();
  const Rect pane{at, ImVec2(Region().Max.x, at.y + heightPx)};
  if (selectedCh.empty()) {
    Center("##nochannel",
           [&] { Label("Select a channel", th.Text(th.Base(), theme::ColorTextSubtle)); });
    SetCursor(at);
    return Space(pane.Size());
  }
  const Rect header = Inset(
      {12, 16, 8, 16}, [&] { LineLabel(selectedCh, th.Text(th.Base(), theme::ColorText, 600)); });
  const ButtonStyle send = ButtonLook(theme::ColorAccent, th.ContrastFg, 13, 6, Insets::VH(10, 12));
  // The field grows with its text's lines. At a base of 14 sp, two lines give 28 sp + 2 dp, and
  // the count stops at fieldMostLines. The input area adds the 8 and 12 dp insets used below to
  // the taller of field and button, and the list gets what is left.
  const float fieldH =
      Sp(th.Base()) * static_cast<float>(fieldLines(sendEd.Text, fieldMostLines)) + Dp(2);
  const float rowH = std::max(fieldH, ButtonHeight(send));
  const float inputH = Dp(8) + rowH + Dp(12);
  const float listH = std::max(1.0f, heightPx - header.H() - inputH);
  // Laid-out items return the cursor to the window's left edge, not the pane's.
  const ImVec2 listAt(at.x, header.Max.y);
  SetCursor(listAt);
  if (messages.empty()) {
    PushRegion(Rect{listAt, ImVec2(pane.Max.x, listAt.y + listH)});
    const Notice n = historyNotice();
    TextStyle s =
        th.Text(th.Body(), n.What == Notice::Error ? theme::ColorDanger : theme::ColorTextSubtle);
    // A box of fixed width inside the centring, so that a long error wraps
    // inside the pane instead of running out of it, and the centred size
    // stays the same from frame to frame.
    const float most = std::max(Dp(40), pane.W() - Dp(32));
    const float oneLine = OneLineWidth(n.Text, s);
    // The box is one pixel over the text's one-line width, capped at most: a 120 px text in a 500
    // px pane gives 121. A negative width gives the widest box.
    const float boxW = oneLine < 0 ? most : std::min(oneLine + 1, most);
    s.Wrap = true;
    s.MaxLines = 4;
    s.Alignment = Align::Center;
    Center("##nomessages", [&] { Width(boxW, [&] { Label(n.Text, s); }); });
    PopRegion();
  } else {
    Scroll("##history", ImVec2(0, listH), [&] {
      const float listW = AvailWidth();
      // Measuring comes before the tops, because a new width or history bumps heightsVersion, and
      // that rebuilds them.
      measure(th, listW);
      const auto& t = tops.Get(static_cast<int>(heights.size()), heightsVersion,
                               [&](int i) { return heights[static_cast<size_t>(i)]; });
      InlineOffsetList(t, [&](int i) { layoutRow(th, static_cast<size_t>(i), listW); });
    });
  }
  // The input row always sits below the list's full height, whether the list is empty or not.
  SetCursor(ImVec2(at.x, listAt.y + listH));
  Inset({8, 16, 12, 16}, [&] {
    CenterRow row(rowH);
    row.Fill(fieldH, ButtonWidth("Send", send) + Dp(8), [&] {
      // The field is kept multi-line so that it can grow up to fieldMostLines lines.
      sendEd.SingleLine = false;
      EditorStyle s = th.Editor();
      s.Text = th.Text(th.Base(), theme::ColorText);
      sendEd.Layout(s, "Type a message...", 0, fieldH);
    });
    row.Gap(8);
    row.Item(ButtonHeight(send), [&] { Button(sendBtn, "Send", send); });
    row.End();
  });
  SetCursor(at);
  return Space(pane.Size());
}

// Row i shows message size - 1 - i: its stamp, then its sender clipped to senderWidth, then its
// content wrapped in a region reaching 16 dp short of the list's right edge and as tall as
// heights[i].
void Messages::layoutRow(const Theme& th, size_t i, float listW) {
  const api::Msg& m = rowMessage(i);
  const Widths& w = widths[messages.size() - 1 - i];
  const ImVec2 at = Cursor();
  const float y = at.y + Dp(4);
  float x = at.x + Dp(16);
  SetCursor(ImVec2(x, y));
  Label(stamp(m), timeStyle(th));
  x += w.Time + Dp(6);
  const float sw = senderWidth(messages.size() - 1 - i, listW);
  SetCursor(ImVec2(x, y));
  Width(sw, [&] { LineLabel(m.SenderName + ":", senderStyle(th, senderColor(m.SenderType))); });
  x += sw + Dp(6);
  const float contentW = std::max(1.0f, at.x + listW - Dp(16) - x);
  PushRegion(Rect{ImVec2(x, y), ImVec2(x + contentW, y + heights[i])});
  SetCursor(ImVec2(x, y));
  WrapLabel(m.Content, contentStyle(th));
  PopRegion();
}

// For example, on a 600 px list a 80 px name gets min(81, max(60 dp, 180)) = 81, and a 300 px name
// is cut to 180.
float Messages::senderWidth(size_t k, float listW) const {
  // A sender name of any length leaves the message most of the row.
  return std::min(widths[k].Sender + 1, std::max(Dp(60), listW * 0.3f));
}

// Works in two stages. Widths are redone when the history or scale changed, and setting measuredW
// to -1 then forces the heights to be redone too. The content width subtracts the 16 dp side
// insets, the stamp, two 6 dp gaps and the sender width, as layoutRow does. Each row is 4 dp plus
// at least one caption line, rounded up to whole pixels.
void Messages::measure(const Theme& th, float listW) {
  if (widthsVersion != msgVersion || measuredScale != Scale()) {
    widths.resize(messages.size());
    // The sender is measured in accent colour, but colour does not change width, so the width
    // holds for purple senders too.
    const TextStyle ts = timeStyle(th), ss = senderStyle(th, theme::ColorAccent),
                    cs = contentStyle(th);
    for (size_t k = 0; k < messages.size(); ++k) {
      const api::Msg& m = messages[k];
      widths[k] = {MeasureText(stamp(m), ts).x, MeasureText(m.SenderName + ":", ss).x,
                   OneLineWidth(m.Content, cs)};
    }
    widthsVersion = msgVersion;
    measuredW = -1;
  }
  if (measuredW == listW && measuredScale == Scale()) return;
  const TextStyle cs = contentStyle(th);
  const float line = Sp(th.Caption());
  heights.resize(messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    const size_t k = messages.size() - 1 - i;
    const float contentW =
        std::max(1.0f, listW - Dp(32) - widths[k].Time - Dp(12) - senderWidth(k, listW));
    const float h = WrappedHeight(messages[k].Content, cs, contentW, widths[k].Content);
    heights[i] = std::ceil(Dp(4) + std::max(line, h));
  }
  measuredW = listW;
  measuredScale = Scale();
  ++heightsVersion;
}

float Messages::channelRowHeight(const Theme& th) {
  return Dp(16) + Sp(th.Body()) + Sp(th.Caption());
}

// Only "agent" senders are purple; any other type is accent.
Color Messages::senderColor(const std::string& senderType) {
  return senderType == "agent" ? theme::ColorPurple : theme::ColorAccent;
}

// For example, sent "hi" and typed since "yo" give "hi\nyo"; with nothing typed since, it gives
// "hi".
std::string Messages::restoreText(const std::string& sent, const std::string& typedSince) {
  return typedSince.empty() ? sent : sent + "\n" + typedSince;
}

// ---- input ------------------------------------------------------------------------

void Messages::handleEvents() {
  channelBtns.Grow(channels.size());
  // Choosing a channel sets the selected name and starts its history fetch.
  channelBtns.Take(
      channels.size(), [&](size_t i) { return channels[i].ID; },
      [&](size_t i, auto&) {
        selectedCh = channels[i].Name;
        startHistory(selectedCh);
      });
  // The field is cleared at once, before the send finishes; a refused text is put back by
  // startSend's callback. Text is not trimmed, so whitespace alone is sent.
  if (sendBtn.Clicked() && !sendEd.Text.empty() && !selectedCh.empty()) {
    const std::string text = sendEd.Text;
    sendEd.SetText("");
    startSend(selectedCh, text);
  }
}

// ---- notices ----------------------------------------------------------------------

Notice Messages::channelsNotice() const {
  if (err.empty()) return {};
  return {Notice::Error, err, "channels"};
}

// No notice while no channel is picked; otherwise an error, or "No messages yet" for an empty
// history.
Notice Messages::historyNotice() const {
  if (selectedCh.empty()) return {};
  return ListNotice("history", !messages.empty(), historyErr, "No messages yet");
}

Notices Messages::DebugNotices() const {
  Notices out;
  for (Notice n : {channelsNotice(), historyNotice()})
    if (n) out.push_back(std::move(n));
  return out;
}

// ---- background -------------------------------------------------------------------

void Messages::startLoad() {
  // loading keeps a second channel request from starting while one is running. needLoad is cleared
  // when the request starts, and this callback does not set it again.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(), [c = Client] { return c->ListMsgChannels(""); },
      [this](auto r) {
        if (r.Ok()) {
          channels = std::move(r.Value);
          err.clear();
        } else {
          err = r.Err;
        }
        loading = false;
      });
}

void Messages::startHistory(const std::string& channel) {
  if (!Client) return;
  GoFor(
      histories.Next(),
      [c = Client, channel] { return c->GetMessageHistory(channel, historyLimit); },
      [this, channel](auto r) {
        // Only the newest request of the channel still shown may land.
        if (channel != selectedCh) return;
        // The value and the error are both taken as returned, and msgVersion is bumped so that
        // measure redoes the widths.
        messages = std::move(r.Value);
        historyErr = r.Err;
        ++msgVersion;
      });
}

void Messages::startSend(const std::string& channel, const std::string& text) {
  if (!Client) return;
  GoFor(
      session.Take(), [c = Client, channel, text] { return c->SendMessage(channel, text); },
      [this, channel, text](const util::Error& e) {
        // Nothing typed is lost: a refused text comes back into the field.
        if (!e.empty()) sendEd.SetText(restoreText(text, sendEd.Text));
        // The history is refetched only if the channel that was sent to is still the one shown.
        if (channel == selectedCh) startHistory(channel);
      });
}

}  // namespace zelmora::ui::page
