#pragma once
// The embedded font collection: Noto Sans in regular, medium, bold and italic
// and Noto Sans Mono, each with DejaVu Sans merged in for the symbols the UI
// draws (arrows, check marks, bullets, ⚡ ⚙ ⚠ ...), plus a system font found
// through fontconfig for what neither covers.
#include <imgui.h>

namespace zelmora::ui::toolkit {

enum class Face { Regular, Medium, Bold, Italic, Mono };

// Font weights on the scale normal 0, medium 100, bold 300; anything heavier
// than medium draws bold.
Face FaceForWeight(int weight);

// Bakes the atlas into ImGui's current context. Call once per context,
// before the first frame.
void LoadFonts(ImGuiIO& io);

// Drops the glyph tables' entries past the last glyph below U+FFFD, which
// every face bakes as its fallback: missing code points and U+FFFD itself
// still draw it, at a seventh of the tables' memory. Call after each build.
void CompactGlyphTables(ImFontAtlas* atlas);

// The baked font of that face closest to the pixel size; draw it at exactly
// the size asked for.
ImFont* FontFor(Face face, float px);

// Glyph ranges baked for every face; exposed for tests that check coverage.
const ImWchar* GlyphRanges();

}  // namespace zelmora::ui::toolkit
