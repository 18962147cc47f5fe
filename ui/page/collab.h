#pragma once
// What the organisations, agents and messages screens share: flat buttons of
// a fixed text size, one-line pills and labels that never leave their box,
// and wrapped-text heights for rows of virtualised lists.
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// A filled button: text at sizeSp in fg on bg, corners radiusDp, inset dp.
toolkit::ButtonStyle flatButton(toolkit::Color bg, toolkit::Color fg, float sizeSp, float radiusDp,
                                float insetV, float insetH);
// Two buttons side by side gapDp apart, centred on the taller one.
Rect buttonPair(toolkit::Clickable& a, std::string_view labelA, const toolkit::ButtonStyle& styleA,
                float gapDp, toolkit::Clickable& b, std::string_view labelB,
                const toolkit::ButtonStyle& styleB);
// Its height and width in pixels, for rows placed before they are laid out.
float buttonHeight(const toolkit::ButtonStyle& s);
float buttonWidth(std::string_view label, const toolkit::ButtonStyle& s);

// A pill as badge draws it, one line high whatever its text: cut with "…" when
// it would be wider than maxPx.
Rect linePill(Context& gtx, const Theme& th, std::string_view text, toolkit::Color c, float maxPx);
float pillHeight(const Theme& th);
float pillWidth(const Theme& th, std::string_view text, float maxPx);

// One line of text cut with "…" at the region's right edge.
Rect lineLabel(std::string_view text, toolkit::TextStyle s);
// Wrapped text at the region's width.
Rect wrapLabel(std::string_view text, toolkit::TextStyle s);

// The height of text wrapped at widthPx as a wrapping Label lays it out;
// oneLinePx is its width unwrapped (-1 when it holds a line break), which
// spares the wrapping for the common short text.
float wrappedHeight(std::string_view text, const toolkit::TextStyle& s, float widthPx,
                    float oneLinePx);
// The width unwrapped, or -1 when the text holds a line break.
float oneLineWidth(std::string_view text, const toolkit::TextStyle& s);

// Lines a growing multi-line field shows: its line count within [1, most].
int fieldLines(const std::string& text, int most);

}  // namespace zelmora::ui::page
