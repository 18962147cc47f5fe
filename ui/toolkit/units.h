#pragma once
// Lengths in device-independent units (dp) and text sizes in scaled points
// (sp), both turned into pixels by one process-wide scale.

namespace zelmora::ui::toolkit {

float Scale();

inline float Dp(float v) {
  return v * Scale();
}
inline float Sp(float v) {
  return v * Scale();
}

}  // namespace zelmora::ui::toolkit
