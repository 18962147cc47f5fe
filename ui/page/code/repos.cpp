/*
 * Shows the repositories the server lists as clickable cards, fetching the list in the background
 * when a load is requested. Layout starts any pending load and then draws the cards in an
 * OffsetList whose row tops come from per-kind heights: each card is measured as it is drawn and
 * its height is stored under its kind. When the measured heights change, version goes up and the
 * tops are rebuilt. ClickedRepo reads the card clicks recorded while drawing; a failed load leaves
 * the earlier cards in place under its error.
 */
#include "ui/page/code/repos.h"

#include <algorithm>

#include "ui/page/code/repo_words.h"
#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

constexpr float cardGap = 8;
const CardStyle cardStyle{theme::ColorSurface, theme::ColorBorder, 8, {14, 20, 14, 20}, true};

// Cards differ in height only by these two.
int cardKind(const api::Repo& r) {
  // Four kinds: bit 0 is set when there is a description, bit 1 when the private pill shows; e.g.
  // a private repository with a description is kind 3.
  return (r.Description.empty() ? 0 : 1) | (r.IsPrivate ? 2 : 0);
}

}  // namespace

Rect Repos::Layout(Context& gtx, const Theme& th) {
  startLoad();
  // Makes sure a click slot exists for every repository before the cards draw.
  clicks.Grow(repos.size());
  const unsigned long measured = heights.Version();
  heights.NewFrame();
  // Heights that changed since the last frame bump version, so the row tops below are rebuilt from
  // them.
  if (heights.Version() != measured) ++version;
  return Inset(ContentInset, [&] {
    // The loading text or the error sits above the cards; the cards are drawn either way.
    if (loading) {
      Gap(16);
      Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
    } else if (const Notice n = loadNotice()) {
      Gap(16);
      LayoutNotice(th, n, th.Text(th.Body()));
    }
    Gap(16);
    const auto& t = tops.Get(Count(), version, [&](int i) { return cardHeight(th, i); });
    clicks.BeginRows();
    OffsetList("##repos", t, ImVec2(0, 0), [&](int i) {
      const Rect card = layoutRepoCard(gtx, th, i);
      // Measured with the gap below the card, as estimateCardHeight counts it.
      heights.Measured(cardKind(repos[static_cast<size_t>(i)]), card.H() + Dp(cardGap));
    });
  });
}

float Repos::cardHeight(const Theme& th, int i) {
  const api::Repo& r = repos[static_cast<size_t>(i)];
  // The measured height of this card's kind, else the estimate.
  return heights.Height(cardKind(r), estimateCardHeight(th, r));
}

float Repos::estimateCardHeight(const Theme& th, const api::Repo& r) {
  float row1 = Sp(th.Base());
  if (r.IsPrivate) row1 = std::max(row1, Dp(4) + Sp(th.Caption()));
  float h = Dp(cardStyle.Inset.Top + cardStyle.Inset.Bottom) + row1;
  if (!r.Description.empty()) h += Dp(4) + Sp(th.Body());
  h += Dp(8) + Sp(th.Caption());
  return h + Dp(cardGap);
}

Rect Repos::layoutRepoCard(Context& gtx, const Theme& th, int i) {
  const api::Repo& r = repos[static_cast<size_t>(i)];
  return Card(cardStyle, &clicks.Draw(static_cast<size_t>(i), r.ID), [&] {
    Flex row1("##row1", Axis::Horizontal, Align::Center);
    row1.Rigid([&] { Label(r.Name, OneLine(th.Text(th.Base(), theme::ColorAccent))); });
    if (r.IsPrivate) {
      row1.Space(8);
      row1.Rigid([&] { Pill(th, "private", theme::ColorWarning); });
    }
    row1.End();
    if (!r.Description.empty()) {
      Gap(4);
      TextStyle s = th.Text(th.Body(), theme::ColorTextMuted);
      s.Ellipsis = true;
      Label(r.Description, s);
    }
    Gap(8);
    Flex row3("##row3", Axis::Horizontal, Align::Center);
    const TextStyle small = OneLine(th.Text(th.Caption(), theme::ColorTextSubtle));
    row3.Rigid([&] { Label(r.DefaultBranch, small); });
    row3.Rigid([&] { Label(repoSizeText(r.SizeKB), small); });
    row3.End();
  });
}

// ---- input ----------------------------------------------------------------------

int Repos::ClickedRepo(Context&) {
  return clicks.TakeFirst(repos.size(), [&](size_t i) { return repos[i].ID; });
}

// ---- background -----------------------------------------------------------------

void Repos::startLoad() {
  // needLoad is cleared here, so each request runs one load; without a Client the request stays
  // pending for a later frame.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  GoFor(
      session.Take(), [c = Client] { return c->ListRepos(); },
      [this](auto r) {
        // On success the list is replaced, the error cleared and version bumped; on failure the
        // old cards stay and only the error is set.
        if (r.Ok()) {
          repos = std::move(r.Value);
          err.clear();
          ++version;
        } else {
          err = r.Err;
        }
        loading = false;
      });
}

void Repos::SignOut() {
  startOver(*this);
}

// ---- queries ----------------------------------------------------------------------

// A failed load keeps the cards it had; its error stands above them.
Notice Repos::loadNotice() const {
  if (err.empty()) return {};
  return {Notice::Error, err, "repositories"};
}

Notices Repos::DebugNotices() const {
  if (loading || err.empty()) return {};
  return {loadNotice()};
}

std::optional<api::Repo> Repos::RepoAt(int i) const {
  // An index outside the list gives nullopt rather than a repository.
  if (i < 0 || i >= Count()) return std::nullopt;
  return repos[static_cast<size_t>(i)];
}

void Repos::PublishState(DebugState& m) const {
  m["count"] = Figure(Count());
}

void Repos::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("label", "title", {{"text", "Repositories"}}));
  for (int i = 0; i < Count(); ++i) {
    const auto r = RepoAt(i);
    // RepoAt always holds a value here because i stays below Count().
    nodes.push_back(
        DebugNode("card", "repo:" + std::to_string(i), {{"name", r->Name}, {"id", r->ID}}));
  }
}

}  // namespace zelmora::ui::page
