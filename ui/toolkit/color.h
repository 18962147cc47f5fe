/*
 * An 8-bit RGBA colour, opaque black by default, that converts to the packed and float forms ImGui
 * takes, with constructors and common constants.
 */
#pragma once
#include <imgui.h>

#include <cstdint>

namespace zelmora::ui::toolkit {

struct Color {
  uint8_t R = 0, G = 0, B = 0, A = 255;

  constexpr bool operator==(const Color&) const = default;
  ImU32 U32() const { return IM_COL32(R, G, B, A); }
  ImVec4 Vec4() const { return ImVec4(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }
};

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color{r, g, b, 255};
}
// Alpha comes first in the arguments but is stored last, as in every Color.
constexpr Color Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return Color{r, g, b, a};
}
constexpr Color WithAlpha(Color c, uint8_t a) {
  return Color{c.R, c.G, c.B, a};
}

inline constexpr Color White = Rgb(255, 255, 255);
inline constexpr Color Black = Rgb(0, 0, 0);
inline constexpr Color Transparent = Color{0, 0, 0, 0};

}  // namespace zelmora::ui::toolkit
