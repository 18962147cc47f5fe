#pragma once
// What the security and vault screens share: their card and panels, card
// titles and hints.
#include <string_view>

#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

// The surface card: inset 18/20, radius 8, 1 dp border, as wide as its column.
inline const CardStyle SecCard{theme::ColorSurface, theme::ColorBorder, 8, {18, 20, 18, 20}, true};
// A panel inside a card: the alternate surface, no border.
CardStyle SecPanel(float radius, toolkit::Insets inset);

// A card title: 20/16, medium weight, the text colour, cut at the edge.
Rect CardTitle(const Theme& th, std::string_view title);
// A hint in the subtle colour, wrapped at its box's edge.
Rect Hint(const Theme& th, std::string_view text);
// A list's notice in the hint's place: the hint, or the failure in the danger
// colour.
Rect Hint(const Theme& th, const Notice& n);

// Server words shown on badges are cut here, so a long one cannot push the
// rest of its row out of view.
inline constexpr size_t BadgeBytes = 24;

}  // namespace zelmora::ui::page
