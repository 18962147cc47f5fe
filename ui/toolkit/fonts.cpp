#include "ui/toolkit/fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <imgui_freetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/context.h"
#include "ui/toolkit/embedded_fonts.h"
#include "ui/toolkit/units.h"
#include "ui/util/text.h"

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
  float px = 0;
  unsigned flags = 0;
  // Characters its text asked for that it lacks, waiting for the next frame.
  std::set<ImWchar> pending;
};

// Master sizes; other sizes draw the nearest one scaled.
std::vector<Baked> baked;

// Only TrueType/OpenType outlines (and collections of them) can be merged
// into the atlas.
bool outlineFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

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
  if (path.size() < 4 || path.find("/DejaVuSans.ttf") != std::string::npos ||
      path.find("/NotoSans-Regular.ttf") != std::string::npos)
    return {};
  return outlineFile(path) ? path : std::string();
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

// ---- characters the baked ranges lack ------------------------------------------
// Text in a script the ranges leave out asks for its characters as it is laid
// out; at the start of the next frame they are looked up in the system's fonts
// and merged into the fonts that asked, and the atlas is built once more. The
// fonts stay the same objects, so nothing that holds one needs to know.

// One face of a system font file, as fontconfig lists it.
struct SystemFace {
  std::string file;
  int index = 0;
  FcCharSet* chars = nullptr;  // owned by the sorted set
};

// The system's fonts in fontconfig's order of preference for sans-serif
// text, each adding coverage the ones before it lack.
struct SystemFonts {
  FcConfig* config = nullptr;  // the configuration the list was made for
  FcFontSet* set = nullptr;
  std::vector<SystemFace> faces;
};

SystemFonts& systemFonts() {
  static SystemFonts fonts;
  if (!FcInit()) return fonts;
  FcConfig* now = FcConfigGetCurrent();
  if (fonts.set && fonts.config == now) return fonts;
  if (fonts.set) FcFontSetDestroy(fonts.set);
  fonts = SystemFonts{now, nullptr, {}};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!pat) return fonts;
  FcConfigSubstitute(now, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  fonts.set = FcFontSort(now, pat, FcTrue, nullptr, &res);
  FcPatternDestroy(pat);
  if (!fonts.set) return fonts;
  for (int i = 0; i < fonts.set->nfont; ++i) {
    FcPattern* f = fonts.set->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    int index = 0;
    if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    if (FcPatternGetCharSet(f, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
    FcPatternGetInteger(f, FC_INDEX, 0, &index);
    const std::string path = reinterpret_cast<const char*>(file);
    if (outlineFile(path)) fonts.faces.push_back({path, index, chars});
  }
  return fonts;
}

// A font file mapped read-only: its pages stay clean and shared with the page
// cache however many fonts merge from it.
struct MappedFile {
  void* data = nullptr;
  size_t size = 0;
};

const MappedFile& mapped(const std::string& path) {
  static std::map<std::string, MappedFile> files;
  auto it = files.find(path);
  if (it != files.end()) return it->second;
  MappedFile m;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) m = MappedFile{p, static_cast<size_t>(st.st_size)};
  }
  if (fd >= 0) close(fd);
  return files.emplace(path, m).first->second;
}

// Characters no system font has: drawn as the replacement character, never
// asked for again.
std::vector<bool> noFont(0x10000, false);
// Glyph ranges of the merged system fonts; the atlas keeps pointers to them.
std::deque<std::vector<ImWchar>> extraRanges;

Baked* bakedFor(const ImFont* font) {
  for (Baked& b : baked)
    if (b.font == font) return &b;
  return nullptr;
}

// Ranges of single characters, in order, ending with 0.
std::vector<ImWchar> rangesOf(const std::set<ImWchar>& chars) {
  std::vector<ImWchar> out;
  for (const ImWchar c : chars) {
    if (!out.empty() && out.back() + 1 == c) {
      out.back() = c;
    } else {
      out.push_back(c);
      out.push_back(c);
    }
  }
  out.push_back(0);
  return out;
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
    baked.push_back(
        {sp.face, sp.sp, add(atlas, file, px, ranges, flags, body ? fallback : ""), px, flags, {}});
  }
  atlas->Build();
  // The first font added is the default one: contexts that share the atlas
  // need no pointer of their own to it.
  io.FontDefault = nullptr;
  CompactGlyphTables(atlas);
}

void NoteText(const ImFont* font, std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) return;
  Baked* b = nullptr;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const util::Rune r = util::DecodeRune(text, i);
    i += r.Len ? r.Len : 1;
    // ImWchar is 16 bits wide: characters beyond the first plane cannot be
    // baked at all and draw as the replacement character.
    // U+FFFD is every face's fallback glyph, dropped from the lookup tables
    // after each build: asking for it would rebuild the atlas every frame.
    if (!r.Len || r.Value >= IM_UNICODE_CODEPOINT_INVALID) continue;
    const auto c = static_cast<ImWchar>(r.Value);
    if (noFont[c] || font->FindGlyphNoFallback(c)) continue;
    if (!b && !(b = bakedFor(font))) return;
    if (b->pending.insert(c).second && b->pending.size() == 1) RequestFrame();
  }
}

bool ExtendFonts(ImGuiIO& io) {
  bool asked = false;
  for (const Baked& b : baked) asked |= !b.pending.empty();
  if (!asked) return false;
  SystemFonts& sys = systemFonts();
  ImFontAtlas* atlas = io.Fonts;
  bool added = false;
  for (Baked& b : baked) {
    // The characters each system face will give this font, in preference order.
    std::map<size_t, std::set<ImWchar>> byFace;
    for (const ImWchar c : b.pending) {
      size_t k = 0;
      while (k < sys.faces.size() && !FcCharSetHasChar(sys.faces[k].chars, c)) ++k;
      if (k == sys.faces.size())
        noFont[c] = true;
      else
        byFace[k].insert(c);
    }
    for (const auto& [k, chars] : byFace) {
      const MappedFile& f = mapped(sys.faces[k].file);
      if (!f.data) {
        for (const ImWchar c : chars) noFont[c] = true;
        continue;
      }
      ImFontConfig cfg;
      cfg.MergeMode = true;
      cfg.DstFont = b.font;
      cfg.FontNo = sys.faces[k].index;
      cfg.FontDataOwnedByAtlas = false;
      cfg.OversampleH = 1;
      cfg.OversampleV = 1;
      cfg.FontBuilderFlags = b.flags;
      if (b.face == Face::Bold) cfg.FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_Bold;
      extraRanges.push_back(rangesOf(chars));
      atlas->AddFontFromMemoryTTF(f.data, static_cast<int>(f.size), b.px, &cfg,
                                  extraRanges.back().data());
      added = true;
    }
  }
  std::vector<std::set<ImWchar>> asks;
  for (Baked& b : baked) {
    asks.push_back(std::move(b.pending));
    b.pending.clear();
  }
  if (!added) return false;
  const ImTextureID tex = atlas->TexID;
  atlas->Build();
  // The window uploads the new pixels as a new texture at the start of its
  // frame and frees them; until then the old texture stays bound.
  atlas->SetTexID(tex);
  // A face that promised a character and did not give it is not asked again.
  for (size_t i = 0; i < baked.size(); ++i)
    for (const ImWchar c : asks[i])
      if (!baked[i].font->FindGlyphNoFallback(c)) noFont[c] = true;
  return true;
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
