#pragma once
// The small widgets every area of screens draws with: headings and texts that
// stay in their box, pills, buttons, card surfaces, dots and avatars, and the
// click states of list rows.
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// ---- texts ----------------------------------------------------------------------------

// An error's text where a list or a result would be: wrapped, at most four
// lines, in the danger colour.
Rect LayoutErrorText(const Theme& th, std::string_view text, float sizeSp);
toolkit::TextStyle ErrorTextStyle(const Theme& th, float sizeSp);

// An error with LayoutErrorText at the empty style's size; an empty text in
// that style. Nothing for None.
Rect LayoutNotice(const Theme& th, const Notice& n, const toolkit::TextStyle& emptyStyle);

// Lays body out and takes at least minPx of height beneath the cursor: room
// kept for what shows only after an action (a message, a result), so that
// its showing moves nothing below it.
template <class F>
Rect Reserve(float minPx, F&& body) {
  const ImVec2 at = toolkit::Cursor();
  const Rect r = toolkit::Box(body);
  if (r.Max.y - at.y >= minPx) return r;
  toolkit::SetCursor(at);
  return toolkit::Space(ImVec2(r.Max.x - at.x, minPx));
}

// A message line in style s with aboveDp and belowDp of space around it,
// which keeps the room of one line of that style while it is empty.
Rect ReservedLine(std::string_view text, const toolkit::TextStyle& s, float aboveDp, float belowDp);

// One line of text cut with "…" at the region's right edge.
Rect LineLabel(std::string_view text, toolkit::TextStyle s);
// Wrapped text at the region's width.
Rect WrapLabel(std::string_view text, toolkit::TextStyle s);

// The height of text wrapped at widthPx as a wrapping Label lays it out;
// oneLinePx is its width unwrapped (-1 when it holds a line break), which
// spares the wrapping for the common short text.
float WrappedHeight(std::string_view text, const toolkit::TextStyle& s, float widthPx,
                    float oneLinePx);
// The width unwrapped, or -1 when the text holds a line break.
float OneLineWidth(std::string_view text, const toolkit::TextStyle& s);

// The first maxBytes bytes followed by "..." when text is longer, backing off
// to a character boundary; text itself otherwise.
std::string CutBytes(std::string_view text, size_t maxBytes);

// A secret shown once (a new token): after the label prefix, one line of
// read-only text to the region's right edge, in the style given, that can be
// selected and copied. box holds the copy it shows; a new secret wipes the
// old one first.
Rect LayoutSecretLine(const Theme& th, std::string_view prefix, toolkit::Editor& box,
                      std::string_view secret, toolkit::TextStyle s);

// ---- pills ----------------------------------------------------------------------------

struct PillFit {
  // At its natural width whatever the region: in a row whose other items
  // share the rest of the width, a pill that found no room in the first frame
  // would otherwise stay wrapped in the space it took. Else as wide as the
  // region lets it, its text wrapped inside to two lines when it does not fit.
  bool Natural = true;
  // With Natural: wider than this, one line cut with "…".
  float MaxPx = FLT_MAX;
  uint8_t Alpha = 30;  // the background's opacity
};

// A word in a colour on a rounded box of the same colour at low opacity.
// Returns the pill.
Rect Pill(const Theme& th, std::string_view text, toolkit::Color c, const PillFit& fit = {});
// Its size, for rows that place it before laying it out.
float PillWidth(const Theme& th, std::string_view text, float maxPx = FLT_MAX);
float PillHeight(const Theme& th);

// ---- buttons --------------------------------------------------------------------------

// A filled button: text at textSp in fg on bg, corners radiusDp, inset dp
// around the text.
toolkit::ButtonStyle ButtonLook(toolkit::Color bg, toolkit::Color fg, float textSp, float radiusDp,
                                toolkit::Insets inset);
// The same in one of the theme's sizes.
inline toolkit::ButtonStyle ButtonLook(toolkit::Color bg, toolkit::Color fg,
                                       const theme::ButtonSize& size) {
  return ButtonLook(bg, fg, size.TextSp, size.RadiusDp, size.Inset);
}

// The button that leads from a detail screen back to its list: the
// alternate surface, caption-sized contrast text.
inline toolkit::ButtonStyle BackButtonStyle(const Theme& th) {
  return ButtonLook(theme::ColorSurfaceAlt, th.ContrastFg, theme::ButtonMedium);
}

// Its height and width in pixels, for rows placed before they are laid out.
float ButtonHeight(const toolkit::ButtonStyle& s);
float ButtonWidth(std::string_view label, const toolkit::ButtonStyle& s);

// Two buttons side by side gapDp apart, centred on the taller one.
Rect ButtonPair(toolkit::Clickable& a, std::string_view labelA, const toolkit::ButtonStyle& styleA,
                float gapDp, toolkit::Clickable& b, std::string_view labelB,
                const toolkit::ButtonStyle& styleB);

// ---- cards ----------------------------------------------------------------------------

struct CardStyle {
  toolkit::Color Fill;
  toolkit::Color Border = toolkit::Transparent;  // 1 dp outline when not transparent
  float Radius = 0;                              // dp
  toolkit::Insets Inset;
  bool Stretch = false;  // as wide as the region, whatever the content's width
};

// Draws the surface beneath content already laid out in r; brighter while the
// click state (when given) is hovered or pressed.
void DrawSurface(const Rect& r, const CardStyle& s, const toolkit::Clickable* click);

// Lays body out inside the style's inset over its surface; with a click
// state, the whole card is its clickable area. Returns the card.
template <class F>
Rect Card(const CardStyle& s, toolkit::Clickable* click, F&& body) {
  const auto card = [&] {
    return toolkit::Behind(
        [&] {
          toolkit::Inset(s.Inset, [&] {
            if (s.Stretch) toolkit::Space(ImVec2(toolkit::AvailWidth(), 0));
            body();
          });
        },
        [&](const Rect& r) { DrawSurface(r, s, click); });
  };
  if (!click) return card();
  return toolkit::ClickArea(*click, s.Radius, card);
}

// ---- shapes ---------------------------------------------------------------------------

// A filled circle diameterDp across at the cursor.
Rect Dot(float diameterDp, toolkit::Color c);

// A circle sizeDp across in the alternate surface colour with the name's first
// character upper-cased ("U" for an empty name) centred on it in the accent
// colour at the base text size. No state, no input.
Rect LayoutAvatar(const Theme& th, std::string_view name, int sizeDp);

// The rows a virtualised list laid out when it was last drawn: only their
// click states can hold a click, so a frame's clicks are found without going
// through every row of a long list. The row click tracker's own bookkeeping.
struct LaidRows {
  int From = 0, To = 0;
  bool Laid = false;

  // Call when the list is laid out, before its rows.
  void Begin() {
    From = To = 0;
    Laid = true;
  }
  void Saw(int i) {
    if (To <= From) {
      From = i;
      To = i + 1;
      return;
    }
    if (i < From) From = i;
    if (i + 1 > To) To = i + 1;
  }
  // Takes every click of the rows laid out and returns the first clicked row
  // that accept(i) takes, or -1: a second click of the same frame, or one on
  // a row accept refuses, must not act later.
  template <class F>
  int TakeFirst(std::vector<toolkit::Clickable>& clicks, F&& accept) const {
    int first = -1;
    const auto [from, to] = span(clicks.size());
    for (size_t i = from; i < to; ++i)
      while (clicks[i].Clicked())
        if (first < 0 && accept(i)) first = static_cast<int>(i);
    return first;
  }
  // The same for each clicked row, first to last.
  template <class F>
  void TakeEach(std::vector<toolkit::Clickable>& clicks, F&& onClick) const {
    const auto [from, to] = span(clicks.size());
    for (size_t i = from; i < to; ++i)
      if (clicks[i].Clicked()) onClick(i);
  }

 private:
  std::pair<size_t, size_t> span(size_t n) const;
};

// One click state per row, grown with its list and never shrunk, each
// remembering the identity its row showed when last drawn. A click is taken
// only for a row that still shows that identity; a row that changed under the
// pointer (a reload between the click and its handling) drops it.
template <class Id>
class DrawnClicks {
 public:
  void Grow(size_t n) {
    if (clicks.size() < n) {
      clicks.resize(n);
      drawn.resize(n);
    }
  }
  // Row i is about to be drawn showing id. A click still waiting from when
  // the row showed something else was meant for that, and goes.
  toolkit::Clickable& Draw(size_t i, const Id& id) {
    Grow(i + 1);
    if (!drawn[i] || !(*drawn[i] == id)) {
      while (clicks[i].Clicked()) {
      }
      drawn[i] = id;
    }
    laid.Saw(static_cast<int>(i));
    return clicks[i];
  }
  // The list is about to draw its rows.
  void BeginRows() { laid.Begin(); }
  // For each row clicked, first to last, below n rows: fn(i, drawnId) when
  // current(i) still equals what was drawn. Every click is consumed.
  template <class Cur, class F>
  void Take(size_t n, Cur&& current, F&& fn) {
    laid.TakeEach(clicks, [&](size_t i) {
      if (i >= n || i >= drawn.size() || !drawn[i]) return;
      if (!(current(i) == *drawn[i])) return;
      fn(i, *drawn[i]);
    });
  }
  // The first row clicked below n rows whose current(i) still equals what was
  // drawn, or -1. Every click is consumed: a second click of the same frame
  // does not act later.
  template <class Cur>
  int TakeFirst(size_t n, Cur&& current) {
    return laid.TakeFirst(clicks, [&](size_t i) {
      return i < n && i < drawn.size() && drawn[i] && current(i) == *drawn[i];
    });
  }
  size_t Size() const { return clicks.size(); }
  toolkit::Clickable& At(size_t i) { return clicks[i]; }
  // Forgets what the rows showed (sign-out): their clicks no longer act.
  void Forget() {
    for (auto& d : drawn) d.reset();
  }

 private:
  std::vector<toolkit::Clickable> clicks;
  std::vector<std::optional<Id>> drawn;
  LaidRows laid;
};

}  // namespace zelmora::ui::page
