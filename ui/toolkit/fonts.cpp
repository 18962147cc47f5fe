#include "ui/toolkit/fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ui/toolkit/embedded_fonts.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {
namespace {

// What every face bakes: Latin-1 and the punctuation and symbols the UI
// draws, with their neighbours; kept small, since every glyph costs start-up.
constexpr ImWchar uiRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x2010, 0x2027,  // dashes, quotes, bullets, ellipsis
    0x2030, 0x203A,  // per mille, primes, angle quotes
    0x20AC, 0x20AC,  // euro
    0x2122, 0x2122,  // trade mark
    0x2190, 0x21FF,  // arrows
    0x2212, 0x2212,  // minus
    0x2318, 0x2318, 0x2325, 0x2326, 0x232B, 0x232B,
    0x2387, 0x238B, 0x23CE, 0x23CF, 0x23F1, 0x23F3,  // key symbols, timers
    0x2500, 0x2503, 0x2588, 0x2588,                  // lines, full block
    0x25A0, 0x25FF,                                  // geometric shapes
    0x2600, 0x2606, 0x2610, 0x2612, 0x2630, 0x2637,
    0x2691, 0x26A1, 0x26AA, 0x26AB, 0x26D4, 0x26D4,  // weather, flags, ⚙ ⚠ ⚡, circles
    0x2705, 0x2705, 0x270E, 0x2718, 0x2753, 0x2757,
    0x2764, 0x2764, 0x2795, 0x2797, 0x27A4, 0x27A4,  // check marks and crosses
    0x2B21, 0x2B22,                                  // hexagons
    0xFFFD, 0xFFFD,                                  // replacement character
    0,
};

// The body sizes also carry the scripts user data is most often written in.
constexpr ImWchar wideRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x2027, 0x2030, 0x203A, 0x20AC,
    0x20AC, 0x2122, 0x2122, 0x2190, 0x21FF, 0x2212, 0x2212, 0x2318, 0x2318, 0x2325, 0x2326,
    0x232B, 0x232B, 0x2387, 0x238B, 0x23CE, 0x23CF, 0x23F1, 0x23F3, 0x2500, 0x2503, 0x2588,
    0x2588, 0x25A0, 0x25FF, 0x2600, 0x2606, 0x2610, 0x2612, 0x2630, 0x2637, 0x2691, 0x26A1,
    0x26AA, 0x26AB, 0x26D4, 0x26D4, 0x2705, 0x2705, 0x270E, 0x2718, 0x2753, 0x2757, 0x2764,
    0x2764, 0x2795, 0x2797, 0x27A4, 0x27A4, 0x2B21, 0x2B22, 0xFFFD, 0xFFFD, 0,
};

struct Baked {
  Face face;
  float sp;
  ImFont* font = nullptr;
};

// Master sizes; other sizes draw the nearest one scaled.
std::vector<Baked> baked;

std::string systemFallback() {
  if (!FcInit()) return {};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  // Only TrueType/OpenType outlines can be merged into the atlas.
  if (path.size() < 4 || path.find("/DejaVuSans.ttf") != std::string::npos ||
      path.find("/NotoSans-Regular.ttf") != std::string::npos)
    return {};
  const std::string ext = path.substr(path.size() - 4);
  if (ext != ".ttf" && ext != ".otf" && ext != ".TTF" && ext != ".OTF") return {};
  return path;
}

// The atlas copies font data it does not own, once per font added: 26 copies
// of two files. It owns the compiled-in files instead, without copying them;
// ImGui's free (see CreateImGui) never frees those.
ImFont* add(ImFontAtlas* atlas, EmbeddedFont f, float px, const ImWchar* ranges,
            unsigned builderFlags, const std::string& fallback) {
  ImFontConfig cfg;
  cfg.FontDataOwnedByAtlas = true;
  cfg.OversampleH = 1;
  cfg.OversampleV = 1;
  cfg.FontBuilderFlags = builderFlags;
  ImFont* font = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(f.Data),
                                             static_cast<int>(f.Size), px, &cfg, ranges);
  ImFontConfig merge;
  merge.MergeMode = true;
  merge.FontDataOwnedByAtlas = true;
  merge.OversampleH = 1;
  merge.OversampleV = 1;
  merge.FontBuilderFlags = builderFlags;
  const EmbeddedFont sym = FontSymbols();
  atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(sym.Data), static_cast<int>(sym.Size), px,
                              &merge, ranges);
  if (!fallback.empty()) atlas->AddFontFromFileTTF(fallback.c_str(), px, &merge, ranges);
  return font;
}

}  // namespace

Face FaceForWeight(int weight) {
  if (weight >= 200) return Face::Bold;
  if (weight >= 100) return Face::Medium;
  return Face::Regular;
}

const ImWchar* GlyphRanges() {
  return uiRanges;
}

void LoadFonts(ImGuiIO& io) {
  ImFontAtlas* atlas = io.Fonts;
  atlas->Clear();
  atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  baked.clear();
  const std::string fallback = systemFallback();
  const float s = Scale();
  struct Spec {
    Face face;
    float sp;
  };
  static constexpr std::array specs = {
      Spec{Face::Regular, 14},   Spec{Face::Regular, 10.5}, Spec{Face::Regular, 12.25},
      Spec{Face::Regular, 17.5}, Spec{Face::Regular, 24},   Spec{Face::Regular, 29.75},
      Spec{Face::Medium, 14},    Spec{Face::Medium, 17.5},  Spec{Face::Bold, 14},
      Spec{Face::Bold, 21},      Spec{Face::Bold, 28},      Spec{Face::Italic, 12.25},
      Spec{Face::Mono, 12},
  };
  for (const Spec& sp : specs) {
    const float px = std::round(sp.sp * s * 4) / 4;
    const bool body = sp.face == Face::Regular && (sp.sp == 14 || sp.sp == 12.25f);
    const ImWchar* ranges = body ? wideRanges : uiRanges;
    EmbeddedFont file = FontRegular();
    unsigned flags = ImGuiFreeTypeBuilderFlags_LightHinting;
    switch (sp.face) {
      case Face::Regular:
        break;
      case Face::Medium:
        flags |= ImGuiFreeTypeBuilderFlags_Bold;
        break;
      case Face::Bold:
        file = FontBold();
        break;
      case Face::Italic:
        file = FontItalic();
        break;
      case Face::Mono:
        file = FontMono();
        break;
    }
    // The system's fonts serve what the embedded ones lack, in the body text
    // that user data is drawn in.
    baked.push_back({sp.face, sp.sp, add(atlas, file, px, ranges, flags, body ? fallback : "")});
  }
  atlas->Build();
  CompactGlyphTables(atlas);
  io.FontDefault = baked.front().font;
}

namespace {
// Shrinks to n entries, giving the memory back.
template <class T>
void shrink(ImVector<T>& v, int n) {
  ImVector<T> kept;
  kept.resize(n);
  memcpy(kept.Data, v.Data, static_cast<size_t>(n) * sizeof(T));
  v.swap(kept);
}
}  // namespace

void CompactGlyphTables(ImFontAtlas* atlas) {
  for (ImFont* f : atlas->Fonts) {
    if (f->FallbackChar != IM_UNICODE_CODEPOINT_INVALID || !f->FallbackGlyph) continue;
    int last = std::min(f->IndexLookup.Size, static_cast<int>(IM_UNICODE_CODEPOINT_INVALID)) - 1;
    while (last >= 0 && f->IndexLookup[last] == static_cast<ImWchar>(-1)) --last;
    if (last + 1 >= f->IndexLookup.Size) continue;
    shrink(f->IndexLookup, last + 1);
    shrink(f->IndexAdvanceX, last + 1);
  }
}

ImFont* FontFor(Face face, float px) {
  ImFont* best = nullptr;
  float bestRatio = 1e9f;
  for (const Baked& b : baked) {
    if (b.face != face) continue;
    const float r = std::fabs(std::log(px / b.font->FontSize));
    if (r < bestRatio) {
      bestRatio = r;
      best = b.font;
    }
  }
  if (!best && !baked.empty()) return FontFor(Face::Regular, px);
  return best ? best : ImGui::GetFont();
}

}  // namespace zelmora::ui::toolkit
