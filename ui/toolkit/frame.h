#pragma once
// What the window and the headless context share around ImGui's frame.
#include <imgui.h>

#include <cstdint>

namespace zelmora::ui::toolkit {

// Creates the ImGui context with our settings and fonts. With shared, the
// context uses that atlas, building it the first time.
ImGuiContext* CreateImGui(ImFontAtlas* shared = nullptr);
// The full-window root every frame lays out into.
void BeginRoot();
void EndRoot();
// A hash of the frame's draw data, to tell whether it changed.
uint64_t HashDrawData(const ImDrawData* d);

}  // namespace zelmora::ui::toolkit
