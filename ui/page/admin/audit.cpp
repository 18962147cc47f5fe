/*
 * Draws the audit log screen: a row of filter fields, a column header and a scrolling table of
 * entries, or a notice when there are none. Pressing "Filter" or "Clear" sets needLoad, and
 * startLoad then fetches up to 100 entries with the filter texts as they are when the load starts.
 * Every row's cells come from cellsOf, and rowHeight and layoutRow measure them the same way, so
 * the precomputed row offsets match what is drawn. version is bumped on each load and on each
 * change of table width, and it goes with the count to tops.Get.
 */
#include "ui/page/admin/audit.h"

#include <algorithm>
#include <cmath>

#include "ui/debug/store.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// The five column shares sum to 1.0, in the order of titles and of Cells.
constexpr std::array<float, 5> weights{0.18f, 0.12f, 0.14f, 0.26f, 0.30f};
constexpr const char* titles[] = {"Timestamp", "Actor", "Action", "Resource", "Details"};
// Padding in dp: vertical and horizontal inside cells, and vertical inside the header.
constexpr float cellV = 9, cellH = 12, headV = 8;

struct Cells {
  std::array<std::string, 5> Text;
  std::array<Color, 5> Col;
};

Cells cellsOf(const api::AuditEntry& e) {
  return {{e.Timestamp, e.ActorName, e.Action, auditResourceText(e), auditDetailsText(e.Details)},
          {theme::ColorTextSubtle, theme::ColorTextMuted, auditActionColor(e.Action),
           theme::ColorTextMuted, theme::ColorTextSubtle}};
}

TextStyle cellStyle(const Theme& th, Color c) {
  return CardText(th.Text(th.Caption(), c));
}

// The column minus both horizontal paddings, never below 1 px; with Dp as identity, a 100 px
// column gives 76.
float textWidth(float columnPx) {
  return std::max(1.0f, columnPx - Dp(2 * cellH));
}

}  // namespace

// ---- words --------------------------------------------------------------------------

Color auditActionColor(const std::string& a) {
  // Any action not listed, including differently cased ones, falls back to the accent colour.
  if (a == "login" || a == "logout") return theme::ColorPurple;
  if (a == "merge" || a == "update" || a == "approve") return theme::ColorCyan;
  if (a == "create" || a == "deploy" || a == "register") return theme::ColorSuccess;
  if (a == "delete" || a == "remove" || a == "revoke") return theme::ColorDanger;
  return theme::ColorAccent;
}

std::string auditResourceText(const api::AuditEntry& e) {
  // An entry with only a type shows just the type; otherwise the two are joined with a colon.
  if (e.ResourceName.empty()) return e.ResourceType;
  return e.ResourceType + ":" + e.ResourceName;
}

std::string auditDetailsText(const std::string& d) {
  // Longer details keep at most 57 bytes of whole characters plus "...", so the result never
  // exceeds 60 bytes.
  if (d.size() <= 60) return d;
  return util::CutUTF8(d, 57) + "...";
}

// Each width is floored and each X is the running sum. At width 1000 the widths are
// 180,120,140,260,300 at X 0,180,300,440,700; at 999 they sum to 995, leaving 4 px unused.
AuditColumns auditColumns(float width) {
  AuditColumns c;
  float x = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    c.X[i] = x;
    c.W[i] = std::floor(width * weights[i]);
    x += c.W[i];
  }
  return c;
}

// ---- frame --------------------------------------------------------------------------

Rect Audit::Layout(Context&, const Theme& th) {
  startLoad();
  // startLoad has already run this frame, so a load asked for here starts on the next one, or once
  // the current load lands.
  if (applyFilterBtn.Clicked()) needLoad = true;
  if (clearFilterBtn.Clicked()) {
    // Clearing empties all four fields and reloads unfiltered.
    for (Editor* e : {&filterActor, &filterType, &filterAction, &filterProject}) e->Text.clear();
    needLoad = true;
  }
  return Inset(ContentInset, [&] {
    Label("Audit Log", th.Text(th.Headline(), theme::ColorText));
    Gap(12);
    layoutFilters(th);
    Gap(12);
    const TextStyle subtle = th.Text(th.Body(), theme::ColorTextSubtle);
    if (loading) {
      Label("Loading...", subtle);
      Gap(8);
    }
    if (!entries.empty()) layoutHeader(th);
    if (!entries.empty() || loading) {
      BeginScroll("##audit");
      const float width = AvailWidth();
      // Row heights depend on the wrapping width, so a new width bumps version.
      if (width != topsWidth) {
        topsWidth = width;
        ++version;
      }
      const auto& t = tops.Get(Count(), version, [&](int i) { return rowHeight(th, i, width); });
      InlineOffsetList(t, [&](int i) { layoutRow(th, i); });
      EndScroll();
    } else {
      LayoutNotice(th, listNotice(), subtle);
    }
  });
}

Rect Audit::layoutFilterField(const Theme& th, Editor& ed, const char* hint) {
  ed.SingleLine = true;
  ed.Submit = true;
  // Enter is swallowed: a filter applies only through "Filter".
  while (ed.Submitted()) {
  }
  return Behind(
      [&] {
        Inset({5, 8, 5, 8}, [&] {
          EditorStyle s = th.Editor();
          s.Text = th.Text(12, theme::ColorText);
          ed.Layout(s, hint);
        });
      },
      [&](const Rect& r) { FillRoundRect(r, Dp(4), theme::ColorSurface); });
}

Rect Audit::layoutFilters(const Theme& th) {
  ButtonStyle b;
  b.Text = th.Text(12, th.ContrastFg);
  b.Background = theme::ColorAccent;
  b.Radius = 4;
  b.Inset = Insets{6, 12, 6, 12};
  Flex row("##filters", Axis::Horizontal, Align::Center);
  row.Flexed(0.2f, [&] { layoutFilterField(th, filterActor, "Actor..."); });
  row.Space(6);
  row.Flexed(0.2f, [&] { layoutFilterField(th, filterType, "Type..."); });
  row.Space(6);
  row.Flexed(0.2f, [&] { layoutFilterField(th, filterAction, "Action..."); });
  row.Space(6);
  row.Flexed(0.2f, [&] { layoutFilterField(th, filterProject, "Project ID..."); });
  row.Space(8);
  row.Rigid([&] { Button(applyFilterBtn, "Filter", b); });
  row.Space(4);
  // Changed only after the Filter button's Rigid call, so only Clear gets the alternate
  // background.
  b.Background = theme::ColorSurfaceAlt;
  row.Rigid([&] { Button(clearFilterBtn, "Clear", b); });
  return row.End();
}

// ---- table ---------------------------------------------------------------------------

Rect Audit::layoutHeader(const Theme& th) {
  // As wide as the rows below, which give way to the list's scroll bar.
  const float width = topsWidth > 0 ? std::min(topsWidth, AvailWidth()) : AvailWidth();
  const AuditColumns c = auditColumns(width);
  const ImVec2 at = Cursor();
  const TextStyle s = th.Text(th.Caption(), theme::ColorTextSubtle);
  // Two header paddings plus one caption line.
  const float h = Dp(2 * headV) + Sp(th.Caption());
  FillRect(Rect{at, ImVec2(at.x + width, at.y + h)}, theme::ColorSurface);
  for (size_t k = 0; k < 5; ++k) {
    SetCursor(ImVec2(at.x + c.X[k], at.y));
    Width(c.W[k], [&] {
      Inset({headV, cellH, headV, cellH}, [&] {
        TextStyle e = s;
        e.Ellipsis = true;
        Label(titles[k], e);
      });
    });
  }
  SetCursor(at);
  return Space(ImVec2(width, h));
}

// Must measure as layoutRow does: the tallest cell wrapped at its text width, at least one caption
// line, plus both vertical paddings, rounded up.
float Audit::rowHeight(const Theme& th, int i, float width) const {
  const Cells cells = cellsOf(entries[static_cast<size_t>(i)]);
  const AuditColumns c = auditColumns(width);
  float h = Sp(th.Caption());
  for (size_t k = 0; k < 5; ++k) {
    const TextStyle s = cellStyle(th, cells.Col[k]);
    h = std::max(h, MeasureText(cells.Text[k], s, textWidth(c.W[k])).y);
  }
  return std::ceil(h + Dp(2 * cellV));
}

Rect Audit::layoutRow(const Theme& th, int i) {
  const Cells cells = cellsOf(entries[static_cast<size_t>(i)]);
  const float width = AvailWidth();
  const AuditColumns c = auditColumns(width);
  std::array<float, 5> heights{};
  float inner = 0;
  for (size_t k = 0; k < 5; ++k) {
    heights[k] = MeasureText(cells.Text[k], cellStyle(th, cells.Col[k]), textWidth(c.W[k])).y;
    inner = std::max(inner, heights[k]);
  }
  const ImVec2 at = Cursor();
  const float h = inner + Dp(2 * cellV);
  // Odd rows get a shaded background.
  if (i % 2 == 1) FillRect(Rect{at, ImVec2(at.x + width, at.y + h)}, theme::ColorSurface);
  for (size_t k = 0; k < 5; ++k) {
    // Cells are centred on the row's tallest.
    const float y = at.y + Dp(cellV) + (inner - heights[k]) / 2;
    SetCursor(ImVec2(at.x + c.X[k] + Dp(cellH), y));
    Width(textWidth(c.W[k]), [&] { Label(cells.Text[k], cellStyle(th, cells.Col[k])); });
  }
  // The cursor goes back to the row's start, and Space reserves the full row.
  SetCursor(at);
  return Space(ImVec2(width, h));
}

// ---- load ----------------------------------------------------------------------------

void Audit::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(),
      [c = Client, actor = filterActor.Text, type = filterType.Text, action = filterAction.Text,
       project = filterProject.Text] {
        // The project filter goes before the action filter here, unlike the field order on screen.
        auto r = c->ListAuditLog(actor, type, project, action, 100);
        if (r.Ok())
          debug::Logf("audit", "loaded", "entries=%d", r.Value.size());
        else
          debug::Logf("audit", "load_error", "%v", r.Err);
        return r;
      },
      [this](auto r) {
        // A failed load shows its error, not the entries of another filter.
        entries = std::move(r.Value);
        err = r.Err;
        // New entries invalidate the row offsets computed for the old ones.
        ++version;
        loading = false;
      });
}

void Audit::SignOut() {
  startOver(*this);
}

// ---- queries ---------------------------------------------------------------------------

Notice Audit::listNotice() const {
  // No notice while loading, matching the "Loading..." label.
  if (loading) return {};
  return ListNotice("entries", !entries.empty(), err, "No audit entries found");
}

Notices Audit::DebugNotices() const {
  // At most one notice: the entries list's.
  if (Notice n = listNotice()) return {std::move(n)};
  return {};
}

}  // namespace zelmora::ui::page
