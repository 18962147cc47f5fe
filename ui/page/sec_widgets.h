#pragma once
// What the security and vault screens share: their card, buttons of given
// colours and insets, status dots, byte cuts of server texts, and click states
// that remember what their row showed when it was drawn.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/cards.h"
#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// The surface card: inset 18/20, radius 8, 1 dp border, as wide as its column.
inline const CardStyle SecCard{theme::ColorSurface, theme::ColorBorder, 8, {18, 20, 18, 20}, true};
// A panel inside a card: the alternate surface, no border.
CardStyle SecPanel(float radius, toolkit::Insets inset);

struct SecButtonStyle {
  toolkit::Color Background;
  float TextSp;             // label size
  float Radius = 4;         // dp
  toolkit::Insets Inset{};  // dp
};
toolkit::ButtonStyle ButtonLook(const Theme& th, const SecButtonStyle& s);
Rect SecButton(const Theme& th, toolkit::Clickable& c, std::string_view label,
               const SecButtonStyle& s);
float ButtonWidth(const Theme& th, std::string_view label, const SecButtonStyle& s);
float ButtonHeight(const Theme& th, const SecButtonStyle& s);
// A badge's size, for rows that place it before laying it out.
float BadgeWidth(const Theme& th, std::string_view text);
float BadgeHeight(const Theme& th);

// A filled circle diameterDp across at the cursor.
Rect Dot(float diameterDp, toolkit::Color c);

// A card title: 20/16, medium weight, the text colour, cut at the edge.
Rect CardTitle(const Theme& th, std::string_view title);
// The screen's message line: wrapped, in the danger colour, 12 below; nothing
// while empty.
void MessageLine(const Theme& th, const std::string& text);
// A hint in the subtle colour, wrapped at its box's edge.
Rect Hint(const Theme& th, std::string_view text);
// A list's notice in the hint's place: the hint, or the failure in the danger
// colour.
Rect Hint(const Theme& th, const Notice& n);
// One line of text cut with an ellipsis at its box's edge.
Rect LineLabel(std::string_view text, toolkit::TextStyle s);

// The first maxBytes bytes followed by "..." when text is longer, backing off
// to a character boundary; text itself otherwise.
std::string CutBytes(std::string_view text, size_t maxBytes);
// Server words shown on badges are cut here, so a long one cannot push the
// rest of its row out of view.
inline constexpr size_t BadgeBytes = 24;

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
