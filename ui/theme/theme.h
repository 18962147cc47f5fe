#pragma once
// The palette every screen draws with, and the toolkit theme.
#include <cstdint>

#include "ui/toolkit/color.h"
#include "ui/toolkit/widgets.h"

namespace zelmora::ui::theme {

using toolkit::Color;

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
  return toolkit::Rgb(r, g, b);
}

inline constexpr Color ColorBg = rgb(0x0D, 0x11, 0x17);
inline constexpr Color ColorSurface = rgb(0x16, 0x1B, 0x22);
inline constexpr Color ColorSurfaceAlt = rgb(0x21, 0x26, 0x2D);
inline constexpr Color ColorText = rgb(0xE6, 0xED, 0xF3);
inline constexpr Color ColorTextMuted = rgb(0x8B, 0x94, 0x9E);
inline constexpr Color ColorTextSubtle = rgb(0x48, 0x4F, 0x58);
inline constexpr Color ColorAccent = rgb(0x58, 0xA6, 0xFF);
inline constexpr Color ColorSuccess = rgb(0x3F, 0xB9, 0x50);
inline constexpr Color ColorWarning = rgb(0xD2, 0x99, 0x22);
inline constexpr Color ColorDanger = rgb(0xF8, 0x51, 0x49);
inline constexpr Color ColorPurple = rgb(0xBC, 0x8C, 0xFF);
inline constexpr Color ColorCyan = rgb(0x56, 0xD4, 0xDD);
inline constexpr Color ColorBorder = rgb(0x30, 0x36, 0x3D);

// Font weights: normal 0, medium 100, bold 300.
inline constexpr int Normal = 0;
inline constexpr int Medium = 100;
inline constexpr int Bold = 300;

// A button's size: its text, its corners and the room around its text.
struct ButtonSize {
  float TextSp;
  float RadiusDp;
  toolkit::Insets Inset;
};

// The sizes buttons come in. Small and Compact sit in rows and cards, Medium
// in toolbars and beside fields, Regular is a form's or a dialog's own action.
inline constexpr ButtonSize ButtonTiny{11, 4, toolkit::Insets::VH(3, 8)};
inline constexpr ButtonSize ButtonSmall{11, 4, toolkit::Insets::VH(4, 10)};
inline constexpr ButtonSize ButtonCompact{12, 4, toolkit::Insets::VH(4, 10)};
inline constexpr ButtonSize ButtonMedium{12, 6, toolkit::Insets::VH(6, 12)};

struct Theme {
  Color Bg;
  Color Fg;
  Color ContrastBg;
  Color ContrastFg;
  float TextSize = 14;  // sp

  // Text sizes relative to the base size.
  float Title() const { return TextSize * 20 / 16; }
  float Headline() const { return TextSize * 24 / 16; }
  float Base() const { return TextSize; }
  float Body() const { return TextSize * 14 / 16; }
  float Caption() const { return TextSize * 12 / 16; }

  // A label's style: the foreground colour unless given another.
  toolkit::TextStyle Text(float sizeSp, Color c, int weight = Normal) const {
    return toolkit::TextStyle{sizeSp, weight, c};
  }
  toolkit::TextStyle Text(float sizeSp) const { return Text(sizeSp, Fg); }

  // An editor's style: typed text at the base size in the text colour, hints
  // subtle, no box of its own.
  toolkit::EditorStyle Editor() const {
    toolkit::EditorStyle s;
    s.Text = Text(TextSize, ColorText);
    s.Hint = ColorTextSubtle;
    s.Cursor = ColorAccent;
    s.Selection = toolkit::WithAlpha(ColorAccent, 96);
    return s;
  }

  // A form's or a dialog's own action: body text.
  ButtonSize ButtonRegular() const { return {Body(), 6, toolkit::Insets::VH(8, 20)}; }

  // A button's style: contrast colours, body text, radius 4, inset 10/12.
  toolkit::ButtonStyle Button() const {
    toolkit::ButtonStyle s;
    s.Text = toolkit::TextStyle{Body(), Normal, ContrastFg};
    s.Background = ContrastBg;
    s.Radius = 4;
    s.Inset = toolkit::Insets::VH(10, 12);
    return s;
  }
};

Theme New();

}  // namespace zelmora::ui::theme
