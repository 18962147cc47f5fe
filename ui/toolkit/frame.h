#pragma once
// What the window and the headless context share around ImGui's frame.
#include <imgui.h>

#include <cstddef>
#include <cstdint>

namespace zelmora::ui::toolkit {

// Creates the ImGui context with our settings and fonts. With shared, the
// context uses that atlas, building it the first time.
ImGuiContext* CreateImGui(ImFontAtlas* shared = nullptr);
// The full-window root every frame lays out into.
void BeginRoot();
void EndRoot();
// The caret blinks for this long after the last key press or click, then
// stays solid, so a focused editor left alone draws nothing new.
inline constexpr double CaretBlinkSeconds = 10;
// Sets the caret's blinking for the frame about to begin.
void BlinkCaret(double now, double lastInput);
// A hash of the frame's draw data, to tell whether it changed.
uint64_t HashDrawData(const ImDrawData* d);
// After a frame is rendered: gives back the draw buffers a frame far larger
// than this one needed (ImGui only ever grows them), so memory returns near
// its level once frames are small again.
void TrimDrawBuffers();
// The bytes the draw buffers hold: every window's vertices and indices, and
// the layout's draw channels.
size_t DrawBufferBytes();

}  // namespace zelmora::ui::toolkit
