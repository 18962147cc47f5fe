/*
 * Draws the cluster screen every frame and loads its data on a worker. Layout first starts a
 * pending load, drains the tab and Details clicks, then draws the header, the tabs and either the
 * node cards or the health matrix inside a scroll area. Node cards are virtualised: tops caches
 * card positions keyed on cardsVersion, and layoutNodes records the drawn cards in
 * shownBegin/shownEnd so the next frame checks only their buttons. startLoad fetches the graph and
 * then one node's matrix, posting each result back through steps bound to the session, while
 * loadMatrix refetches the matrix when a card's Details is clicked.
 */
#include "ui/page/cluster/cluster.h"

#include <algorithm>

#include "ui/page/cluster/words.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/inline_offset_list.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;
namespace fmt = cluster_format;

namespace {

// The pills and the "Details" button use a fixed size, not the theme's.
constexpr float smallFixed = 11;

TextStyle pillText() {
  return TextStyle{smallFixed, Normal, White};
}

// Text height plus the 2 + 2 vertical inset that badge puts around its label.
float pillHeight() {
  return PixelSize(pillText()) + Dp(4);
}

// Text height plus the 4 + 4 vertical inset of detailsStyle, so a Details button is 4 taller than
// a pill.
float buttonHeight() {
  return PixelSize(pillText()) + Dp(8);
}

ButtonStyle detailsStyle(const Theme& th) {
  return ButtonLook(ColorBorder, th.ContrastFg, smallFixed, 4, Insets::VH(4, 8));
}

// Text width plus the 6 + 6 horizontal inset that badge uses.
float badgeWidth(std::string_view text) {
  return MeasureText(text, pillText()).x + Dp(12);
}

// The foreground at alpha 160 of 255, for secondary text and unselected tabs.
Color dim(const Theme& th) {
  return WithAlpha(th.Fg, 160);
}

}  // namespace

// ---- layout ---------------------------------------------------------------------

Rect Cluster::Layout(Context&, const Theme& th) {
  // loading is set and needLoad cleared before the worker starts, so frames drawn while it runs do
  // not start a second load.
  if (needLoad && !loading && Client) {
    loading = true;
    needLoad = false;
    startLoad();
  }
  // Every queued click is drained; if both tabs were clicked in one frame, the later tab index
  // wins.
  for (int t = 0; t < 2; ++t)
    while (tabBtns[static_cast<size_t>(t)].Clicked()) tab = t;
  // Only the cards laid out last frame can have been clicked, so 100,000
  // buttons cost what the few in view do.
  const size_t last = std::min(shownEnd, healthBtns.size());
  // shownBegin/shownEnd are last frame's drawn cards; clamped to the buttons' count. HasClick
  // skips untouched buttons cheaply, and all of a button's clicks are drained so a double click
  // loads once. If several cards were clicked, each loads a matrix and the last one's node stays
  // selected.
  for (size_t i = shownBegin; i < last; ++i) {
    if (!healthBtns[i].HasClick()) continue;
    while (healthBtns[i].Clicked()) {
    }
    // Buttons never shrink, so a clicked index may lie past a smaller graph's nodes; such a click
    // is dropped.
    if (graph && i < graph->Nodes.size()) {
      selectedNode = graph->Nodes[i].ID;
      loadMatrix(selectedNode);
    }
  }
  // Reset before drawing: only the Nodes tab sets them again, so after a Health frame no card
  // button is checked.
  shownBegin = shownEnd = 0;
  const Rect region = Region();
  const ImVec2 at = Cursor();
  Scroll("##cluster", ImVec2(0, 0), [&] {
    Inset({8, 16, 16, 16}, [&] {
      layoutHeader(th);
      layoutTabs(th);
      if (tab == TabHealth)
        layoutHealth(th);
      else
        layoutNodes(th);
    });
  });
  // The returned rect runs from where the screen began to the region's far corner, not just to the
  // drawn content.
  return Rect{at, region.Max};
}

void Cluster::layoutHeader(const Theme& th) {
  // An error replaces the whole header, even while an older graph is still kept and drawn below.
  if (const Notice n = loadNotice()) {
    TextStyle s = th.Text(th.Body(), ColorDanger);
    s.Wrap = true;
    s.MaxLines = 3;
    Label(n.Text, s);
    return;
  }
  if (graph) {
    const TextStyle title = OneLine(th.Text(th.Title(), th.Fg, Medium));
    // The row is as tall as the taller of the title and a pill, so both centre on one line.
    CenterRow row(std::max(PixelSize(title), pillHeight()));
    // Width kept free after the title: the 16 and 8 gaps plus both pills, so a long title is
    // squeezed rather than the pills pushed out.
    const float pills =
        Dp(24) + badgeWidth(fmt::HealthPill(*graph)) + badgeWidth(fmt::SlotsPill(*graph));
    row.Item(PixelSize(title), pills, [&] { Label(fmt::Title(*graph), title); });
    row.Gap(16);
    row.Item(pillHeight(),
             [&] { badge(th, fmt::HealthPill(*graph), fmt::HealthColor(graph->ClusterHealth)); });
    row.Gap(8);
    row.Item(pillHeight(), [&] { badge(th, fmt::SlotsPill(*graph), ColorAccent); });
    row.End();
    Gap(12);
    return;
  }
  // Neither an error nor a graph: either the first load is running or no load has succeeded.
  Label(loading ? "Loading cluster..." : "Cluster not available", th.Text(th.Body(), th.Fg));
}

void Cluster::layoutTabs(const Theme& th) {
  static constexpr const char* names[] = {"Nodes", "Health Matrix"};
  ButtonStyle s = th.Button();
  s.Radius = 4;
  s.Inset = Insets::VH(6, 12);
  // The row height is the tab text plus the 6 + 6 vertical inset set just above.
  CenterRow row(PixelSize(s.Text) + Dp(12));
  for (int t = 0; t < 2; ++t) {
    const bool current = t == tab;
    // s is reused for both tabs, so background and text are set anew each pass.
    s.Background = current ? ColorAccent : ColorSurface;
    s.Text = th.Text(th.Body(), current ? th.ContrastFg : dim(th));
    row.Item(PixelSize(s.Text) + Dp(12),
             [&] { Button(tabBtns[static_cast<size_t>(t)], names[t], s); });
    row.Gap(4);
  }
  row.End();
  Gap(8);
}

void Cluster::layoutNodes(const Theme& th) {
  if (!graph) return;
  const auto& nodes = graph->Nodes;
  // Card tops are rebuilt only when the node count or cardsVersion changes; each slot is the
  // card's height plus an 8 dp gap below it.
  const auto& at = tops.Get(static_cast<int>(nodes.size()), cardsVersion, [&](int i) {
    return cardHeight(th, nodes[static_cast<size_t>(i)], static_cast<size_t>(i)) + Dp(8);
  });
  bool first = true;
  InlineOffsetList(at, [&](int i) {
    const auto k = static_cast<size_t>(i);
    // The first card the list draws this frame becomes shownBegin, and each drawn card pushes
    // shownEnd to one past itself.
    if (first) shownBegin = k, first = false;
    shownEnd = k + 1;
    layoutNodeCard(th, nodes[k], k);
  });
}

// Must agree with layoutNodeCard row by row, or cards overlap or leave gaps. With a first row of
// 20 and caption height 14: 12 + 20 + 6 + 14 + 12 = 64, or 82 with a labels row.
float Cluster::cardHeight(const Theme& th, const api::ClusterNode& n, size_t i) const {
  const float small = PixelSize(th.Text(th.Caption()));
  float first = std::max({Dp(10), PixelSize(th.Text(th.TextSize)), pillHeight()});
  // Only nodes that have a Details button count its taller height in the first row.
  if (i < healthBtns.size()) first = std::max(first, buttonHeight());
  float h = Dp(12) + first + Dp(6) + small + Dp(12);
  if (!n.Labels.empty() || !n.Capabilities.empty()) h += Dp(4) + small;
  return h;
}

// The card's rows stand where its precomputed height expects them, so the
// card's background can be drawn before its content.
void Cluster::layoutNodeCard(const Theme& th, const api::ClusterNode& n, size_t i) {
  const ImVec2 at = Cursor();
  const float w = AvailWidth();
  const float h = cardHeight(th, n, i);
  // The background is painted first at the precomputed height, before any content is known.
  FillRoundRect(Rect{at, ImVec2(at.x + w, at.y + h)}, 8, ColorSurface);
  const float pad = Dp(12);
  // Content is confined to the card less its 12 dp padding on every side.
  PushRegion(Rect{ImVec2(at.x + pad, at.y + pad), ImVec2(at.x + w - pad, at.y + h - pad)});
  const TextStyle name = OneLine(th.Text(th.TextSize, th.Fg, 700));
  const TextStyle small = OneLine(th.Text(th.Caption(), dim(th)));
  // True for every node once startLoad has grown the buttons to the node count.
  const bool details = i < healthBtns.size();
  float first = std::max({Dp(10), PixelSize(name), pillHeight()});
  if (details) first = std::max(first, buttonHeight());

  float y = at.y + pad;
  SetCursor(ImVec2(at.x + pad, y));
  {
    CenterRow row(first);
    row.Item(Dp(10), [&] {
      const ImVec2 c = Cursor();
      FillCircle(ImVec2(c.x + Dp(5), c.y + Dp(5)), Dp(5), fmt::StatusColor(n.Status));
      Space(ImVec2(Dp(10), Dp(10)));
    });
    row.Gap(8);
    // Kept free after the name: the two 8 dp gaps, both pills, and the Details button with its gap
    // when there is one.
    float after = Dp(16) + badgeWidth(n.Role) + badgeWidth(fmt::Percent(n.HealthScore));
    if (details) after += ButtonWidth("Details", detailsStyle(th)) + Dp(8);
    row.Item(PixelSize(name), after, [&] { Label(n.Name, name); });
    row.Gap(8);
    row.Item(pillHeight(), [&] { badge(th, n.Role, ColorBorder); });
    row.Gap(8);
    row.Item(pillHeight(),
             [&] { badge(th, fmt::Percent(n.HealthScore), fmt::HealthColor(n.HealthScore)); });
    if (details) {
      const ButtonStyle s = detailsStyle(th);
      row.Fill(0, ButtonWidth("Details", s), [] {});
      row.Item(buttonHeight(), [&] { Button(healthBtns[i], "Details", s); });
    }
    row.End();
  }

  // Same step as cardHeight: the first row's height plus a 6 dp gap.
  y += first + Dp(6);
  SetCursor(ImVec2(at.x + pad, y));
  {
    CenterRow row(PixelSize(small));
    const std::string slots = fmt::SlotsLabel(n);
    const std::string tasks = fmt::TasksLabel(n);
    float after = Dp(16) + MeasureText(slots, small).x;
    // TasksLabel is empty for an idle node, and then neither its width nor its gap is reserved.
    if (!tasks.empty()) after += Dp(16) + MeasureText(tasks, small).x;
    row.Item(PixelSize(small), after, [&] { Label(n.Address, small); });
    row.Gap(16);
    row.Item(PixelSize(small), [&] { Label(slots, small); });
    if (!tasks.empty()) {
      row.Gap(16);
      row.Item(PixelSize(small), [&] { Label(tasks, small); });
    }
    row.End();
  }

  if (!n.Labels.empty() || !n.Capabilities.empty()) {
    y += PixelSize(small) + Dp(4);
    SetCursor(ImVec2(at.x + pad, y));
    CenterRow row(PixelSize(small));
    // Labels and capabilities share the row; neither may push the other out.
    const float half = (Region().Max.x - Cursor().x) / 2;
    // Labels reserve half the row only when capabilities follow; alone they reserve nothing.
    if (!n.Labels.empty())
      row.Item(PixelSize(small), n.Capabilities.empty() ? 0 : half,
               [&] { Label(fmt::LabelsLabel(n), small); });
    row.Gap(16);
    if (!n.Capabilities.empty())
      row.Item(PixelSize(small), [&] { Label(fmt::CapsLabel(n), small); });
    row.End();
  }
  PopRegion();
  // Rewinding and claiming w by h makes the list advance exactly the card's precomputed height,
  // whatever the rows drew.
  SetCursor(at);
  Space(ImVec2(w, h));
}

void Cluster::layoutHealth(const Theme& th) {
  // matrix stays null until a matrix fetch succeeds; a failed fetch leaves this hint or the older
  // matrix.
  if (!matrix) {
    Label("Select a node to view health matrix", th.Text(th.Body(), th.Fg));
    return;
  }
  const api::HealthMatrix& m = *matrix;
  const TextStyle node = OneLine(th.Text(th.TextSize, th.Fg, 700));
  const TextStyle method = OneLine(th.Text(th.Caption(), dim(th)));
  CenterRow row(std::max({PixelSize(node), pillHeight(), PixelSize(method)}));
  // The method text's share is capped at a third of the width, so a long method cannot push the
  // node name out.
  const float after = Dp(20) + badgeWidth(fmt::Percent(m.Score)) +
                      std::min(MeasureText(m.Method, method).x, AvailWidth() / 3);
  row.Item(PixelSize(node), after, [&] { Label("Node: " + m.NodeID, node); });
  row.Gap(12);
  row.Item(pillHeight(), [&] { badge(th, fmt::Percent(m.Score), fmt::HealthColor(m.Score)); });
  row.Gap(8);
  row.Item(PixelSize(method), [&] { Label(m.Method, method); });
  row.End();
  Gap(8);
  if (!m.MetricNames.empty()) Label(fmt::MatrixHeader(m.MetricNames), method);
  const TextStyle line = OneLine(th.Text(th.Caption(), th.Fg));
  // Only the newest rows are drawn: with 25 rows FirstRowShown gives 15, so rows 15 to 24 appear.
  for (size_t i = fmt::FirstRowShown(m.Rows.size()); i < m.Rows.size(); ++i)
    Label(fmt::MatrixRow(m.Rows[i]), line);
}

Rect Cluster::badge(const Theme&, std::string_view text, Color c) {
  // Behind lays out the label first and then paints the pill under the rect it took.
  return Behind(
      [&] {
        Inset({2, 6, 2, 6}, [&] { Label(text, OneLine(pillText())); });
      },
      [&](const Rect& r) { FillRoundRect(r, 4, c); });
}

// ---- loading ----------------------------------------------------------------------

void Cluster::startLoad() {
  // Each step lands only in the session that started the load.
  const Steps<Cluster> post = stepsFor(*this);
  // The worker captures copies of the client and the selected node; it touches the Cluster only
  // through post.
  Go([c = Client, selected = selectedNode, post]() -> Apply {
    auto g = c->GetClusterGraph();
    // On failure the old graph and matrix stay, loading ends, and no matrix is fetched.
    if (!g.Ok()) {
      post([e = g.Err](Cluster& s) {
        s.err = e;
        s.loading = false;
      });
      return {};
    }
    std::string node = selected;
    // No selection yet: the matrix is fetched for the first node, matching the default selection
    // the post below sets.
    if (node.empty() && !g.Value.Nodes.empty()) node = g.Value.Nodes.front().ID;
    post([got = std::make_shared<const api::ClusterGraph>(std::move(g.Value))](Cluster& s) {
      s.graph = got;
      s.err = {};
      // The buttons are replaced by a fresh set as long as the node count, so every card has one.
      if (s.healthBtns.size() < s.graph->Nodes.size())
        s.healthBtns = std::vector<Clickable>(s.graph->Nodes.size());
      // Buttons past the nodes have no card: a click they hold goes nowhere.
      for (size_t i = s.graph->Nodes.size(); i < s.healthBtns.size(); ++i)
        while (s.healthBtns[i].Clicked()) {
        }
      if (s.selectedNode.empty() && !s.graph->Nodes.empty())
        s.selectedNode = s.graph->Nodes.front().ID;
      // Bumping cardsVersion makes tops recompute every card's height for the new graph.
      ++s.cardsVersion;
    });
    // A failed or skipped matrix fetch leaves got null, and the previous matrix is kept.
    std::shared_ptr<const api::HealthMatrix> got;
    if (!node.empty()) {
      auto m = c->GetHealthMatrix(node);
      if (m.Ok()) got = std::make_shared<const api::HealthMatrix>(std::move(m.Value));
    }
    post([got](Cluster& s) {
      if (got) s.matrix = got;
      // loading ends only after the matrix step, so no new load starts between the graph and its
      // matrix.
      s.loading = false;
    });
    return {};
  });
}

// Replies are not serialised: each one that arrives replaces the matrix.
void Cluster::loadMatrix(const std::string& nodeID) {
  // Without a client nothing is fetched and the current matrix stays.
  if (!Client) return;
  GoFor(
      session.Take(),
      [c = Client, nodeID]() -> std::shared_ptr<const api::HealthMatrix> {
        auto m = c->GetHealthMatrix(nodeID);
        if (!m.Ok()) return nullptr;
        return std::make_shared<const api::HealthMatrix>(std::move(m.Value));
      },
      [this](std::shared_ptr<const api::HealthMatrix> got) {
        if (got) matrix = std::move(got);
      });
}

void Cluster::SignOut() {
  startOver(*this);
}

// ---- queries ----------------------------------------------------------------------

// A failed load keeps the cards it had; its error takes the header's place.
Notice Cluster::loadNotice() const {
  // An empty error means no notice, and the header draws normally.
  if (err.empty()) return {};
  return {Notice::Error, "Cluster: " + err, "cluster"};
}

Notices Cluster::DebugNotices() const {
  if (Notice n = loadNotice()) return {std::move(n)};
  return {};
}

}  // namespace zelmora::ui::page
