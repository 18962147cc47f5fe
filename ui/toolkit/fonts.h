#pragma once
// The embedded font collection: Noto Sans in regular, medium, bold and italic
// and Noto Sans Mono, each with DejaVu Sans merged in for the symbols the UI
// draws (arrows, check marks, bullets, ⚡ ⚙ ⚠ ...), plus a system font found
// through fontconfig for what neither covers.
#include <imgui.h>

#include <string_view>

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

// Records the characters of text that font lacks, as it is measured or
// drawn, and asks for a frame; cheap for text the font has. ImWchar is 16 bits
// wide, so characters beyond U+FFFF are never baked: they draw as U+FFFD.
void NoteText(const ImFont* font, std::string_view text);

// At the start of a frame, before ImGui's: merges what system fonts found
// through fontconfig have of the characters recorded since into the fonts
// that lacked them and builds the atlas once for all of them; the window
// uploads the new pixels at the start of its frame. True when it did.
// Characters no system font has are not asked for again.
bool ExtendFonts(ImGuiIO& io);

}  // namespace zelmora::ui::toolkit
