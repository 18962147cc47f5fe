/*
 * Fills a theme from the palette constants: accent contrast colours and 14 sp base text.
 */
#include "ui/theme/theme.h"

namespace zelmora::ui::theme {

Theme New() {
  Theme t;
  t.Bg = ColorBg;
  t.Fg = ColorText;
  t.ContrastBg = ColorAccent;
  t.ContrastFg = toolkit::White;
  t.TextSize = 14;
  return t;
}

}  // namespace zelmora::ui::theme
