/*
 * Runs the agents screen: a tab of agent cards, a tab of agent keys laid out as a table, forms to
 * create an agent or an agent token, and a card that shows a new token or a failed attempt. Each
 * frame, Layout starts any pending load, acts on the clicks recorded in the last frame through
 * handleEvents, and only then draws. Server calls run in the background under a session ticket;
 * creating, deleting and revoking set needLoad, which the next Layout turns into a reload. The key
 * table caches one-line text widths and row heights, keyed on keysVersion, table width and scale,
 * and bumps heightsVersion so keyTops are rebuilt.
 */
#include "ui/page/collab/agents.h"

#include <algorithm>
#include <cmath>

#include "ui/page/collab/collab.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/inline_offset_list.h"
#include "ui/toolkit/wrap.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

const CardStyle wrapStyle{theme::ColorSurface, Transparent, 8, Insets::All(16), true};
const CardStyle cardStyle{theme::ColorSurface, Transparent, 8, {12, 16, 12, 16}, true};
constexpr Color busyColor = Rgb(0xEA, 0xB3, 0x08);
// The column shares add up to 0.9; columnWidths divides by 0.9 so the columns fill the table, e.g.
// 900 px gives 200, 200, 150, 200, 150.
constexpr std::array<float, 5> weights = {0.20f, 0.20f, 0.15f, 0.20f, 0.15f};
constexpr float cellPad = 8;  // dp kept free at the right of a text cell

ButtonStyle tabButton(const Theme& th, bool active) {
  // The active tab is accent with contrasting text, the other one alt surface with subtle text.
  return ButtonLook(active ? theme::ColorAccent : theme::ColorSurfaceAlt,
                    active ? th.ContrastFg : theme::ColorTextSubtle, 13, 6, Insets::VH(6, 14));
}
ButtonStyle bigButton(Color bg, Color fg) {
  return ButtonLook(bg, fg, 13, 6, Insets::VH(10, 12));
}
ButtonStyle deleteButton() {
  return ButtonLook(theme::ColorSurfaceAlt, theme::ColorDanger, theme::ButtonSmall);
}
ButtonStyle revokeButton() {
  return ButtonLook(theme::ColorSurfaceAlt, theme::ColorDanger, theme::ButtonTiny);
}
TextStyle cellStyle(const Theme& th) {
  return th.Text(th.Caption(), theme::ColorTextMuted);
}
// An empty list's hint, wrapped.
TextStyle subtleText(const Theme& th) {
  TextStyle s = th.Text(th.Body(), theme::ColorTextSubtle);
  s.Wrap = true;
  return s;
}
TextStyle fieldStyle(const Theme& th) {
  return th.Text(th.Base(), theme::ColorText);
}

// A form's green submit button and, 8 to its right, "Cancel".
Rect formButtons(const Theme& th, Clickable& ok, const char* label, Clickable& cancel) {
  return ButtonPair(ok, label, bigButton(theme::ColorSuccess, th.ContrastFg), 8, cancel, "Cancel",
                    bigButton(theme::ColorSurfaceAlt, theme::ColorTextMuted));
}

// A form field that grows with its lines; Enter breaks the line.
Rect field(const Theme& th, Editor& e, const char* hint) {
  e.SingleLine = false;
  EditorStyle s = th.Editor();
  s.Text = fieldStyle(th);
  // The height is one base line per line of text, clamped to 1 to 4, plus 2 dp; e.g. three lines
  // give 3 × Sp(Base) + Dp(2), and a field with more than four lines stays four lines high.
  return e.Layout(s, hint, 0, Sp(th.Base()) * static_cast<float>(fieldLines(e.Text, 4)) + Dp(2));
}

}  // namespace

Rect Agents::Layout(Context& gtx, const Theme& th) {
  // Clicks are handled before anything is drawn, so a form hidden by Cancel is already gone in
  // this frame.
  startLoad();
  handleEvents();
  Rect r;
  Scroll("##agents", ImVec2(0, 0), [&] {
    r = Inset({16, 24, 0, 24}, [&] {
      layoutTabRow(th);
      Gap(16);
      ReservedLine(err, ErrorTextStyle(th, th.Body()), 0, 0);
      if (showCreate) {
        layoutCreateForm(th);
        Gap(16);
      }
      if (showToken) {
        layoutTokenForm(th);
        Gap(16);
      }
      // The result card stays until Close is clicked: it holds either a failure message or the new
      // token.
      if (!tokenResult.empty() || !newToken.empty()) {
        layoutTokenResult(th);
        Gap(16);
      }
      if (tab == 0)
        layoutAgentsList(gtx, th);
      else
        layoutKeysList(gtx, th);
    });
  });
  return r;
}

void Agents::SignOut() {
  dropToken();  // overwritten, not just freed
  startOver(*this);
}

// ---- drawing ----------------------------------------------------------------------

Rect Agents::layoutTabRow(const Theme& th) {
  const ButtonStyle add = bigButton(theme::ColorAccent, th.ContrastFg);
  const ButtonStyle tok = bigButton(theme::ColorSurfaceAlt, theme::ColorText);
  const float tabH = ButtonHeight(tabButton(th, true));
  const float addH = ButtonHeight(add);
  // The keys tab also offers a token for an agent, left of "+ Agent".
  float right = ButtonWidth("+ Agent", add);
  // On the keys tab the reserved right part covers both buttons and the 8 dp between them.
  if (tab == 1) right += ButtonWidth("+ Token", tok) + Dp(8);
  CenterRow row(std::max(tabH, addH));
  row.Item(tabH, [&] { Button(tabBtns[0], "Agents", tabButton(th, tab == 0)); });
  row.Gap(8);
  row.Item(tabH, [&] { Button(tabBtns[1], "Keys", tabButton(th, tab == 1)); });
  // An empty filler takes the width left after reserving `right`, so the buttons that follow end
  // at the row's right edge.
  row.Fill(0, right, [] {});
  if (tab == 1) {
    row.Item(addH, [&] { Button(addTokenBtn, "+ Token", tok); });
    row.Gap(8);
  }
  row.Item(addH, [&] { Button(addBtn, "+ Agent", add); });
  return row.End();
}

Rect Agents::layoutCreateForm(const Theme& th) {
  return Card(wrapStyle, nullptr, [&] {
    LineLabel("Create Agent", th.Text(th.Base(), theme::ColorText, 600));
    Gap(8);
    field(th, nameEd, "Name");
    Gap(6);
    field(th, typeEd, "Type (claude/custom)");
    Gap(6);
    field(th, capsEd, "Capabilities (code,review,chat)");
    Gap(10);
    formButtons(th, createBtn, "Create", cancelBtn);
  });
}

Rect Agents::layoutTokenForm(const Theme& th) {
  return Card(wrapStyle, nullptr, [&] {
    LineLabel("Create Agent Token", th.Text(th.Base(), theme::ColorText, 600));
    Gap(8);
    tokenNameEd.SingleLine = true;
    tokenNameEd.Submit = false;
    EditorStyle s = th.Editor();
    s.Text = fieldStyle(th);
    tokenNameEd.Layout(s, "Agent name");
    Gap(10);
    formButtons(th, tokenBtn, "Create Token", tokenCancelBtn);
  });
}

Rect Agents::layoutTokenResult(const Theme& th) {
  return Card(wrapStyle, nullptr, [&] {
    // An empty newToken means tokenResult holds the error of the last attempt.
    if (newToken.empty()) {
      LayoutErrorText(th, tokenResult, th.Body());
    } else {
      const TextStyle s = th.Text(th.Body(), theme::ColorSuccess);
      // The token is shown through newTokenBox, which dropToken wipes.
      LayoutSecretLine(th, "Token: ", newTokenBox, newToken, s);
      WrapLabel("Expires: " + newTokenExpires, s);
    }
    Gap(8);
    Button(tokenCloseBtn, "Close",
           ButtonLook(theme::ColorSurfaceAlt, theme::ColorTextMuted, 11, 4, Insets::VH(10, 12)));
  });
}

Rect Agents::layoutAgentsList(Context& gtx, const Theme& th) {
  return Box([&] {
    if (agents.empty()) {
      // An empty list shows the hint only when agentsNotice gives one: not while loading and not
      // after a failed load.
      if (const Notice n = agentsNotice()) LayoutNotice(th, n, subtleText(th));
      return;
    }
    // BeginRows runs before the cards draw, so Draw ties each Delete button to the agent in its
    // row.
    deleteBtns.BeginRows();
    // Every card has the same height, computed by cardHeight.
    InlineList(static_cast<int>(agents.size()), cardHeight(th),
               [&](int i) { layoutAgentCard(gtx, th, static_cast<size_t>(i)); });
  });
}

Rect Agents::layoutAgentCard(Context& gtx, const Theme& th, size_t i) {
  const api::Agent& a = agents[i];
  const TextStyle nameStyle = th.Text(th.Base(), theme::ColorText, 600);
  // The first line is as tall as the name or a pill, whichever is taller.
  const float line1 = std::max(Sp(th.Base()), PillHeight(th));
  const float left = line1 + Sp(th.Caption());
  const ButtonStyle del = deleteButton();
  return Card(cardStyle, nullptr, [&] {
    CenterRow row(std::max(left, ButtonHeight(del)));
    // The text column takes what is left after the Delete button's width.
    row.Fill(left, ButtonWidth("Delete", del), [&] {
      const float w = AvailWidth();
      // Each pill is capped at a quarter of the width, but never below 60 dp.
      const float most = std::max(Dp(60), w * 0.25f);
      const float pills = PillWidth(th, a.Status, most) + PillWidth(th, a.Type, most) + Dp(16);
      CenterRow top(line1);
      // The name gets its measured width plus 1, clamped to what the pills and their two 8 dp gaps
      // leave; e.g. at scale 1, a 400 px column with pills 70 and 60 px wide leaves the name at
      // most 254 px.
      const float nameW =
          std::clamp(MeasureText(a.Name, nameStyle).x + 1, 0.0f, std::max(0.0f, w - pills));
      top.Item(Sp(th.Base()), [&] { Width(nameW, [&] { LineLabel(a.Name, nameStyle); }); });
      top.Gap(8);
      top.Item(PillHeight(th),
               [&] { Pill(th, a.Status, agentStatusColor(a.Status), {.MaxPx = most}); });
      top.Gap(8);
      top.Item(PillHeight(th), [&] { Pill(th, a.Type, theme::ColorAccent, {.MaxPx = most}); });
      top.End();
      LineLabel(capabilitiesLine(a), th.Text(th.Caption(), theme::ColorTextSubtle));
    });
    row.Item(ButtonHeight(del), [&] { Button(deleteBtns.Draw(i, a.ID), "Delete", del); });
    row.End();
  });
}

Rect Agents::layoutKeysList(Context& gtx, const Theme& th) {
  return Box([&] {
    if (keys.empty()) {
      if (const Notice n = keysNotice()) LayoutNotice(th, n, subtleText(th));
      return;
    }
    const float tableW = AvailWidth();
    const auto cols = columnWidths(tableW);
    const ImVec2 at = Cursor();
    static const char* const headers[] = {"FINGERPRINT", "NAME", "STATUS", "LAST AUTH", "ACTION"};
    // Each header wraps within its column less cellPad, and the rows start below the tallest
    // header.
    float x = at.x, headH = 0;
    for (size_t c = 0; c < cols.size(); ++c) {
      SetCursor(ImVec2(x, at.y));
      const float w = std::max(1.0f, cols[c] - Dp(cellPad));
      const TextStyle s = th.Text(th.Caption(), theme::ColorTextSubtle, 600);
      const Rect h = Width(w, [&] { WrapLabel(KeepWords(headers[c], s, w), s); });
      headH = std::max(headH, h.H());
      x += cols[c];
    }
    SetCursor(ImVec2(at.x, at.y + headH));
    // This runs before the tops are taken, so keyHeights has an entry for every key at the current
    // width.
    measureKeys(th, tableW);
    // The tops are built from the cached heights and rebuilt when measureKeys bumps
    // heightsVersion.
    const auto& t = keyTops.Get(static_cast<int>(keys.size()), heightsVersion,
                                [&](int i) { return keyHeights[static_cast<size_t>(i)]; });
    revokeBtns.BeginRows();
    InlineOffsetList(t, [&](int i) { layoutKeyRow(gtx, th, static_cast<size_t>(i), cols); });
  });
}

void Agents::layoutKeyRow(Context& gtx, const Theme& th, size_t i,
                          const std::array<float, 5>& cols) {
  const api::AgentKey& k = keys[i];
  const ImVec2 at = Cursor();
  // The row's height less the 4 dp above and below; each cell is centred vertically within it.
  const float inner = keyHeights[i] - Dp(8);
  const TextStyle cs = cellStyle(th);
  // A key with no last authentication shows "-", the same text measureKeys measures.
  const std::string lastAuth = k.LastAuthAt.empty() ? "-" : k.LastAuthAt;
  float x = at.x;
  const auto cell = [&](size_t c, float h, auto&& body) {
    SetCursor(ImVec2(x, at.y + Dp(4) + std::max(0.0f, (inner - h) / 2)));
    Width(std::max(1.0f, cols[c] - Dp(cellPad)), body);
    x += cols[c];
  };
  const float w0 = std::max(1.0f, cols[0] - Dp(cellPad)),
              w1 = std::max(1.0f, cols[1] - Dp(cellPad)),
              w3 = std::max(1.0f, cols[3] - Dp(cellPad));
  // keyWidths[i] holds the cached one-line widths of the fingerprint, the agent name and the
  // last-auth text, the last of these for column 3.
  cell(0, WrappedHeight(k.Fingerprint, cs, w0, keyWidths[i][0]),
       [&] { WrapLabel(k.Fingerprint, cs); });
  cell(1, WrappedHeight(k.AgentName, cs, w1, keyWidths[i][1]), [&] { WrapLabel(k.AgentName, cs); });
  cell(2, PillHeight(th), [&] {
    Pill(th, k.Status, agentStatusColor(k.Status),
         {.MaxPx = std::max(1.0f, cols[2] - Dp(cellPad))});
  });
  cell(3, WrappedHeight(lastAuth, cs, w3, keyWidths[i][2]), [&] { WrapLabel(lastAuth, cs); });
  // Revoked keys get no button, as measureKeys assumes when it leaves the button's height out of
  // their rows.
  if (k.Status != "revoked")
    cell(4, ButtonHeight(revokeButton()),
         [&] { Button(revokeBtns.Draw(i, k.ID), "Revoke", revokeButton()); });
}

void Agents::measureKeys(const Theme& th, float tableW) {
  const TextStyle cs = cellStyle(th);
  // One-line widths depend only on the texts and the scale, so they are recomputed when the key
  // count, the key list version or the scale changes; setting measuredW to -1 then forces the
  // heights below to follow.
  if (keyWidths.size() != keys.size() || measuredVersion != keysVersion ||
      measuredScale != Scale()) {
    keyWidths.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const api::AgentKey& k = keys[i];
      keyWidths[i] = {OneLineWidth(k.Fingerprint, cs), OneLineWidth(k.AgentName, cs),
                      OneLineWidth(k.LastAuthAt.empty() ? "-" : k.LastAuthAt, cs)};
    }
    measuredW = -1;
  }
  // Heights also depend on the table width, so any width change alone re-runs the loop below.
  if (measuredW == tableW && measuredVersion == keysVersion && measuredScale == Scale()) return;
  const auto cols = columnWidths(tableW);
  const float revoke = ButtonHeight(revokeButton());
  keyHeights.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const api::AgentKey& k = keys[i];
    const auto w = [&](size_t c) { return std::max(1.0f, cols[c] - Dp(cellPad)); };
    // Each row starts from the status pill and, for a key that is not revoked, the Revoke button,
    // then grows to its tallest wrapped text.
    float h = std::max(PillHeight(th), k.Status != "revoked" ? revoke : 0.0f);
    h = std::max(h, WrappedHeight(k.Fingerprint, cs, w(0), keyWidths[i][0]));
    h = std::max(h, WrappedHeight(k.AgentName, cs, w(1), keyWidths[i][1]));
    h = std::max(
        h, WrappedHeight(k.LastAuthAt.empty() ? "-" : k.LastAuthAt, cs, w(3), keyWidths[i][2]));
    // Rounded up to whole pixels; the 8 dp covers the 4 dp above and below that layoutKeyRow
    // leaves.
    keyHeights[i] = std::ceil(h + Dp(8));
  }
  measuredW = tableW;
  measuredScale = Scale();
  measuredVersion = keysVersion;
  // The new heightsVersion makes keyTops rebuild from these heights.
  ++heightsVersion;
}

std::array<float, 5> Agents::columnWidths(float tableW) {
  std::array<float, 5> out{};
  for (size_t c = 0; c < out.size(); ++c) out[c] = tableW * weights[c] / 0.9f;
  return out;
}

float Agents::cardHeight(const Theme& th) {
  const float left = std::max(Sp(th.Base()), PillHeight(th)) + Sp(th.Caption());
  // 24 dp are the card's 12+12 dp vertical insets and 8 dp the gap below it; this must match what
  // layoutAgentCard draws, since every card is given this one height.
  return Dp(24) + std::max(left, ButtonHeight(deleteButton())) + Dp(8);
}

Color Agents::agentStatusColor(const std::string& status) {
  // Unknown statuses get the subtle text colour.
  if (status == "active" || status == "online") return theme::ColorSuccess;
  if (status == "revoked") return theme::ColorDanger;
  if (status == "busy") return busyColor;
  return theme::ColorTextSubtle;
}

std::string Agents::capabilitiesLine(const api::Agent& a) {
  return a.Capabilities.empty() ? "No capabilities" : util::Join(a.Capabilities, ", ");
}

std::vector<std::string> Agents::splitCapabilities(const std::string& text) {
  // Splits on each comma with no trimming: "code,review" gives {"code", "review"}, "" gives {""},
  // and "a,,b" gives three parts with an empty one in the middle.
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == ',')
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

// ---- input ------------------------------------------------------------------------

void Agents::handleEvents() {
  for (int t = 0; t < 2; ++t)
    if (tabBtns[static_cast<size_t>(t)].Clicked()) tab = t;
  if (addBtn.Clicked()) {
    showCreate = true;
    // Opening the form resets it to an empty name and the default type and capabilities.
    nameEd.SetText("");
    typeEd.SetText("custom");
    capsEd.SetText("code,review");
  }
  if (cancelBtn.Clicked()) showCreate = false;
  // A Create click counts only while the form is shown.
  if (createBtn.Clicked() && showCreate) startCreate();
  if (addTokenBtn.Clicked()) showToken = true;
  if (tokenCancelBtn.Clicked()) showToken = false;
  if (tokenBtn.Clicked() && showToken) startToken();
  if (tokenCloseBtn.Clicked()) {
    showToken = false;
    // Closing the result card also wipes the token it showed.
    dropToken();
  }
  // Grow runs before Take, so every row has a slot; Take acts on a click against the ID of the
  // agent in that row.
  deleteBtns.Grow(agents.size());
  deleteBtns.Take(
      agents.size(), [&](size_t i) { return agents[i].ID; },
      [&](size_t, const std::string& id) { startDelete(id); });
  revokeBtns.Grow(keys.size());
  revokeBtns.Take(
      keys.size(), [&](size_t i) { return keys[i].ID; },
      [&](size_t i, auto&) { startRevoke(keys[i].AgentID); });
}

// ---- notices ----------------------------------------------------------------------

Notice Agents::agentsNotice() const {
  // A failed load has its error in the line above; this text would read as
  // an answer.
  if (!agents.empty() || loading || agentsFailed) return {};
  return {Notice::Empty, "No agents registered. Click + Agent to create one.", "agents"};
}

Notice Agents::keysNotice() const {
  // No notice while loading; otherwise ListNotice gives the error, the empty text, or nothing when
  // there are keys.
  if (loading) return {};
  return ListNotice("keys", !keys.empty(), keysErr, "No agent keys registered.");
}

Notices Agents::DebugNotices() const {
  Notices out;
  if (!err.empty()) out.push_back({Notice::Error, err, "message"});
  // Only the visible tab's list notice is reported, after the error line.
  if (Notice n = tab == 0 ? agentsNotice() : keysNotice()) out.push_back(std::move(n));
  return out;
}

// ---- background -------------------------------------------------------------------

void Agents::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(),
      [c = Client] {
        auto list = c->ListAgents("");
        auto ks = c->ListAgentKeys();
        return std::pair{std::move(list), std::move(ks)};
      },
      [this](auto r) {
        auto& [list, ks] = r;
        // A failed agent list keeps the cards shown earlier and puts its error in the line above
        // them.
        if (list.Ok()) {
          agents = std::move(list.Value);
          err.clear();
          agentsFailed = false;
        } else {
          err = list.Err;
          agentsFailed = true;
        }
        // The key list is replaced by whatever came back and its error kept apart; bumping
        // keysVersion makes measureKeys measure again.
        keys = std::move(ks.Value);
        keysErr = ks.Err;
        ++keysVersion;
        // Only the busy flag: a reload asked meanwhile runs next.
        loading = false;
      });
}

void Agents::startCreate() {
  // An empty name or a missing client starts nothing.
  if (nameEd.Text.empty() || !Client) return;
  GoFor(
      session.Take(),
      [c = Client, name = nameEd.Text, type = typeEd.Text, caps = splitCapabilities(capsEd.Text)] {
        return c->CreateAgent(name, type, caps).Err;
      },
      [this](util::Error e) {
        // A refused agent keeps its form and texts for another try.
        if (!e.empty()) {
          err = std::move(e);
          return;
        }
        showCreate = false;
        // The reload brings the new agent into the list.
        needLoad = true;
      });
}

void Agents::startToken() {
  if (tokenNameEd.Text.empty() || !Client) return;
  GoFor(
      session.Take(),
      [c = Client, name = tokenNameEd.Text] { return c->CreateAgentToken(name, "24h"); },
      [this](auto r) {
        // Any earlier token or message is wiped before either outcome is shown.
        dropToken();
        if (!r.Ok()) {
          tokenResult = "Error: " + r.Err;
          return;
        }
        newToken = r.Value.Token;
        newTokenExpires = r.Value.ExpiresAt;
        // The new token's key shows in the table.
        needLoad = true;
      });
}

void Agents::dropToken() {
  tokenResult.clear();
  newToken.clear();
  newTokenExpires.clear();
  newTokenBox.Wipe();
}

void Agents::startDelete(const std::string& id) {
  if (!Client) return;
  // The call's result is not checked; the list is reloaded either way.
  GoFor(
      session.Take(), [c = Client, id] { c->DeleteAgent(id); }, [this] { needLoad = true; });
}

void Agents::startRevoke(const std::string& agentID) {
  if (!Client) return;
  // As with deletion, the reload follows whether or not the revoke succeeded.
  GoFor(
      session.Take(), [c = Client, agentID] { c->RevokeAgentKey(agentID); },
      [this] { needLoad = true; });
}

}  // namespace zelmora::ui::page
