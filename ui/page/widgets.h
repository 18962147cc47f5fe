#pragma once
// The small widgets every area of screens draws with: headings and texts that
// stay in their box, pills, buttons, card surfaces, dots and avatars.
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/page/helpers.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

// ---- texts ----------------------------------------------------------------------------

// A screen's heading: title size, medium weight, the text colour.
Rect LayoutHeading(const Theme& th, std::string_view title);

// An error's text where a list or a result would be: wrapped, at most four
// lines, in the danger colour.
Rect LayoutErrorText(const Theme& th, std::string_view text, float sizeSp);

// An error with LayoutErrorText at the empty style's size; an empty text in
// that style. Nothing for None.
Rect LayoutNotice(const Theme& th, const Notice& n, const toolkit::TextStyle& emptyStyle);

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

// What a screen without its own layout yet shows: its title.
Rect LayoutPlaceholder(Context& gtx, const Theme& th, std::string_view title);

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

// The button that leads from a detail screen back to its list: the
// alternate surface, caption-sized contrast text.
inline toolkit::ButtonStyle BackButtonStyle(const Theme& th) {
  return ButtonLook(theme::ColorSurfaceAlt, th.ContrastFg, 12, 6, toolkit::Insets::VH(6, 12));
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

}  // namespace zelmora::ui::page
