#pragma once
// The card and row surfaces of the repository and CI/CD screens: content in
// an inset over a rounded rectangle of its size, optionally clickable.
#include <utility>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct CardStyle {
  toolkit::Color Fill;
  toolkit::Color Border = toolkit::Transparent;  // 1 dp outline when not transparent
  float Radius = 0;                              // dp
  toolkit::Insets Inset;
  bool Stretch = false;  // as wide as the region, whatever the content's width
};

// Draws the surface beneath content already laid out in r; brighter while the
// click state (when given) is hovered or pressed.
void drawSurface(const Rect& r, const CardStyle& s, const toolkit::Clickable* click);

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

// badge at its natural width whatever the region: in a row whose other
// items share the rest of the width, a badge that found no room in the first
// frame would otherwise stay wrapped in the space it took.
Rect pill(Context& gtx, const Theme& th, std::string_view text, toolkit::Color c);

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
        [&](const Rect& r) { drawSurface(r, s, click); });
  };
  if (!click) return card();
  return toolkit::ClickArea(*click, s.Radius, card);
}

}  // namespace zelmora::ui::page
