/*
 * Image stores the picture as float channels and compares it by rounded 0xRRGGBB pixels. Rasterise
 * walks every draw list and command of one ImDrawData, fills each indexed triangle inside the
 * command's clip rectangle, and blends it into a black Image the size of the display. A pixel's
 * coverage is the vertex colour's alpha times the atlas texel's alpha.
 */
#pragma once
// A small software rasteriser of ImGui's draw data, so headless tests can
// look at pixels: triangles filled at pixel centres (top-left rule), colours
// and texture coordinates interpolated, the font atlas sampled nearest,
// alpha blended over an opaque black background as ImGui's GL backend does.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelmora::ui::toolkit::testing {

struct Image {
  int W = 0, H = 0;
  std::vector<float> RGB;  // 0 to 255, three a pixel

  // The pixel as 0xRRGGBB, rounded.
  uint32_t At(int x, int y) const {
    const float* p = &RGB[(static_cast<size_t>(y) * static_cast<size_t>(W) + x) * 3];
    const auto c = [](float v) { return static_cast<uint32_t>(std::lround(v)); };
    // Each channel is rounded before packing, so (255, 128.4, 0) gives 0xFF8000, and float
    // differences under half a step compare equal.
    return c(p[0]) << 16 | c(p[1]) << 8 | c(p[2]);
  }
  bool operator==(const Image& o) const {
    if (W != o.W || H != o.H) return false;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y) != o.At(x, y)) return false;
    return true;
  }
  // Pixels that differ from o's.
  int Diff(const Image& o) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += At(x, y) != o.At(x, y);
    return n;
  }
};

inline Image Rasterise(const ImDrawData* d) {
  Image img;
  img.W = static_cast<int>(d->DisplaySize.x);
  img.H = static_cast<int>(d->DisplaySize.y);
  // Every pixel starts at 0, the black background that the blend lays colours over.
  img.RGB.assign(static_cast<size_t>(img.W) * static_cast<size_t>(img.H) * 3, 0);
  unsigned char* tex = nullptr;
  int tw = 0, th = 0;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&tex, &tw, &th);
  const auto edge = [](const ImVec2& a, const ImVec2& b, float x, float y) {
    // Twice the signed area of a, b and (x, y). For a (0,0), b (10,0) and the point (5,5) it is 10
    // × 5 = 50. It is positive on one side of the edge, negative on the other, and zero on the
    // edge itself.
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  };
  for (int l = 0; l < d->CmdListsCount; ++l) {
    const ImDrawList* list = d->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Callback commands carry no triangles to fill.
      if (cmd.UserCallback) continue;
      const int cx0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.x)));
      const int cy0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.y)));
      const int cx1 = std::min(img.W, static_cast<int>(std::ceil(cmd.ClipRect.z)));
      const int cy1 = std::min(img.H, static_cast<int>(std::ceil(cmd.ClipRect.w)));
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const ImDrawVert* v[3];
        for (int k = 0; k < 3; ++k)
          v[k] = &list->VtxBuffer[static_cast<int>(
              cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
        float area = edge(v[0]->pos, v[1]->pos, v[2]->pos.x, v[2]->pos.y);
        // A degenerate triangle covers no pixel.
        if (area == 0) continue;
        // Swapping two vertices makes the area positive, so a pixel is inside when all three edge
        // values are positive, whatever the winding.
        if (area < 0) std::swap(v[1], v[2]), area = -area;
        // Pixels on an edge shared by two triangles belong to one of them.
        const auto owns = [&](int a, int b, float w) {
          // A centre lying exactly on an edge is kept only for an edge going down, or for a level
          // edge going left. Two triangles sharing a quad's diagonal run along it in opposite
          // directions, so only one of them draws those pixels, and a translucent quad is not
          // blended twice there.
          if (w != 0) return w > 0;
          const ImVec2 e(v[b]->pos.x - v[a]->pos.x, v[b]->pos.y - v[a]->pos.y);
          return e.y > 0 || (e.y == 0 && e.x < 0);
        };
        const float minX = std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x});
        const float maxX = std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x});
        const float minY = std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y});
        const float maxY = std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y});
        const int x0 = std::max(cx0, static_cast<int>(std::floor(minX)));
        // The +1 reaches the column under the ceiling, while the clip rectangle still bounds it.
        const int x1 = std::min(cx1, static_cast<int>(std::ceil(maxX)) + 1);
        const int y0 = std::max(cy0, static_cast<int>(std::floor(minY)));
        const int y1 = std::min(cy1, static_cast<int>(std::ceil(maxY)) + 1);
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float w0 = edge(v[1]->pos, v[2]->pos, px, py);
            const float w1 = edge(v[2]->pos, v[0]->pos, px, py);
            const float w2 = edge(v[0]->pos, v[1]->pos, px, py);
            if (!owns(1, 2, w0) || !owns(2, 0, w1) || !owns(0, 1, w2)) continue;
            // Barycentric weights that sum to 1, used to interpolate the colour and the texture
            // coordinates.
            const float b[3] = {w0 / area, w1 / area, w2 / area};
            float c[4] = {0, 0, 0, 0};
            float u = 0, t = 0;
            for (int k = 0; k < 3; ++k) {
              const ImU32 col = v[k]->col;
              for (int ch = 0; ch < 4; ++ch)
                c[ch] += b[k] * static_cast<float>((col >> (8 * ch)) & 0xFF);
              u += b[k] * v[k]->uv.x;
              t += b[k] * v[k]->uv.y;
            }
            // Nearest sampling: the coordinate times the atlas size, truncated and clamped into
            // the atlas.
            const int tx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
            const int ty = std::clamp(static_cast<int>(t * th), 0, th - 1);
            const float a = c[3] / 255 * tex[ty * tw + tx] / 255;
            float* p = &img.RGB[(static_cast<size_t>(y) * static_cast<size_t>(img.W) + x) * 3];
            // Triangles are blended over what is already there, in draw order.
            for (int ch = 0; ch < 3; ++ch) p[ch] = p[ch] * (1 - a) + c[ch] * a;
          }
        }
      }
    }
  }
  return img;
}

}  // namespace zelmora::ui::toolkit::testing
