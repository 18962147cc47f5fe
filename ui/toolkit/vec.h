#pragma once
// Arithmetic on ImGui's vectors (ImGui 1.86 keeps its own internal).
#include <imgui.h>

inline ImVec2 operator+(const ImVec2& a, const ImVec2& b) {
  return ImVec2(a.x + b.x, a.y + b.y);
}
inline ImVec2 operator-(const ImVec2& a, const ImVec2& b) {
  return ImVec2(a.x - b.x, a.y - b.y);
}
inline ImVec2 operator*(const ImVec2& a, float s) {
  return ImVec2(a.x * s, a.y * s);
}
