/*
 * Lists the user's projects as clickable cards in a scroll area, loading them in the background on
 * the first Layout after a load is wanted. Layout starts the load, grows the click targets to one
 * per project and lays out only the cards in view. Each drawn card records its measured height so
 * later frames estimate with it. ClickedProject turns clicks on the drawn cards into a project
 * index. The list notice, ProjectAt and the debug hooks all read the same projects, err and
 * loading state.
 */
#include "ui/page/projects/projects.h"

#include <algorithm>

#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Space below each card, counted into its recorded height.
constexpr float cardGap = 8;
const CardStyle cardStyle{theme::ColorSurface, theme::ColorBorder, 8, {16, 20, 16, 20}, true};

}  // namespace

Rect Projects::Layout(Context& gtx, const Theme& th) {
  startLoad();
  clicks.Grow(projects.size());
  heights.NewFrame();
  return Inset(ContentInset, [&] {
    const TextStyle note = th.Text(th.Body(), theme::ColorTextSubtle);
    if (loading) Label("Loading...", note);
    // An empty list shows a notice only once no load is running.
    if (projects.empty() && !loading) {
      clicks.BeginRows();
      LayoutNotice(th, listNotice(), note);
      return;
    }
    clicks.BeginRows();
    // The wheel scrolls the cards; no bar is drawn.
    BeginScroll("##projects", ImVec2(0, 0), false, false);
    // Each drawn card records its height plus the gap under kind 0, the only kind cardHeight
    // reads.
    InlineList(Count(), cardHeight(th), [&](int i) {
      const Rect card = layoutProjectCard(gtx, th, i);
      heights.Measured(0, card.H() + Dp(cardGap));
    });
    EndScroll();
  });
}

float Projects::cardHeight(const Theme& th) {
  const float row = std::max(Sp(th.Base()), Sp(th.Caption()));
  // Before any card is measured, the estimate is the card's top and bottom insets, one row and the
  // gap; for example, insets summing to 32 dp, a 16 px row and the 8 dp gap give 56 px at one
  // pixel per dp.
  return heights.Height(0, Dp(cardStyle.Inset.Top + cardStyle.Inset.Bottom) + row + Dp(cardGap));
}

Rect Projects::layoutProjectCard(Context&, const Theme& th, int i) {
  const api::Project& p = projects[static_cast<size_t>(i)];
  return Card(cardStyle, &clicks.Draw(static_cast<size_t>(i), p.ID), [&] {
    const TextStyle name = th.Text(th.Base(), theme::ColorAccent);
    TextStyle slug = th.Text(th.Caption(), theme::ColorTextSubtle);
    const float h = std::max(Sp(th.Base()), Sp(th.Caption()));
    const std::string slugText = "/" + p.Slug;
    // The slug keeps at most half the row; the name is cut where the slug starts.
    const float room = AvailWidth();
    // With 400 px of room, a 250 px slug is held to 200 px.
    const float slugW = std::min(MeasureText(slugText, slug).x + 1, room / 2);
    CenterRow row(h);
    row.Fill(Sp(th.Base()), slugW + Dp(8), [&] {
      TextStyle s = name;
      s.Ellipsis = true;
      Label(p.Name, s);
    });
    row.Gap(8);
    row.Fill(Sp(th.Caption()), 0, [&] {
      slug.Ellipsis = true;
      slug.Alignment = Align::End;
      Label(slugText, slug);
    });
    row.End();
  });
}

// ---- input ----------------------------------------------------------------------

int Projects::ClickedProject(Context&) {
  // The index taken is mapped to the ID that was drawn with it.
  return clicks.TakeFirst(projects.size(), [&](size_t i) { return projects[i].ID; });
}

// ---- background -----------------------------------------------------------------

void Projects::startLoad() {
  if (!needLoad || loading || !Client) return;
  loading = true;
  // Cleared here so later frames do not start a second load while this one runs.
  needLoad = false;
  // A Reload while the load runs lets it land; only a sign-out voids it.
  GoFor(
      session.Take(), [c = Client] { return c->ListProjects(); },
      [this](auto r) {
        // A failed load empties the list: no card of the old list may act.
        projects = std::move(r.Value);
        err = r.Err;
        loading = false;
      });
}

void Projects::SignOut() {
  startOver(*this);
}

// ---- queries ----------------------------------------------------------------------

Notice Projects::listNotice() const {
  return ListNotice("projects", !projects.empty(), err, "No projects yet");
}

Notices Projects::DebugNotices() const {
  // No notice is reported while a load is running.
  if (loading) return {};
  if (Notice n = listNotice()) return {std::move(n)};
  return {};
}

std::optional<api::Project> Projects::ProjectAt(int i) const {
  // An out-of-range index yields no project rather than touching the vector.
  if (i < 0 || i >= Count()) return std::nullopt;
  return projects[static_cast<size_t>(i)];
}

void Projects::PublishState(DebugState& m) const {
  m["count"] = Figure(Count());
}

void Projects::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("list", "projects", {{"count", std::to_string(Count())}}));
}

}  // namespace zelmora::ui::page
