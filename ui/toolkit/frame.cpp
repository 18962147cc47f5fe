/*
 * Sets up each ImGui context with the toolkit's allocator, style and fonts, opens the
 * full-viewport root window every frame lays out into, and hashes a frame's draw data so an
 * unchanged frame can be told apart. It also measures the draw buffers and gives back those a past
 * frame grew far beyond the current one. The allocator pair routes every ImGui allocation through
 * release, which leaves the embedded font files alone. TrimDrawBuffers and DrawBufferBytes walk
 * GImGui's windows, so they need a current context.
 */
#include "ui/toolkit/frame.h"

#include <imgui_internal.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "ui/toolkit/embedded_fonts.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/laid_out.h"
#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {
namespace {

void* allocate(size_t n, void*) {
  return std::malloc(n);
}

// The atlas owns the compiled-in font files without a copy of them, so
// freeing it must leave those alone.
void release(void* p, void*) {
  if (!IsEmbedded(p)) std::free(p);
}

template <class T>
size_t bytesOf(const ImVector<T>& v) {
  return static_cast<size_t>(v.Capacity) * sizeof(T);
}

}  // namespace

ImGuiContext* CreateImGui(ImFontAtlas* shared) {
  // The allocators are set before the context exists so the context's and the atlas's own
  // allocations already go through release.
  ImGui::SetAllocatorFunctions(allocate, release);
  ImGuiContext* c = ImGui::CreateContext(shared);
  ImGui::SetCurrentContext(c);
  ImGuiIO& io = ImGui::GetIO();
  // The client keeps no state between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGuiStyle& st = ImGui::GetStyle();
  st.WindowPadding = ImVec2(0, 0);
  st.WindowRounding = 0;
  st.WindowBorderSize = 0;
  st.ChildBorderSize = 0;
  st.ItemSpacing = ImVec2(0, 0);
  st.ItemInnerSpacing = ImVec2(0, 0);
  st.FramePadding = ImVec2(0, 0);
  st.ScrollbarSize = 10;
  st.ScrollbarRounding = 4;
  st.AntiAliasedLinesUseTex = false;
  st.Colors[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  st.Colors[ImGuiCol_ScrollbarGrab] = ImVec4(0x30 / 255.f, 0x36 / 255.f, 0x3D / 255.f, 1);
  st.Colors[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0x48 / 255.f, 0x4F / 255.f, 0x58 / 255.f, 1);
  st.Colors[ImGuiCol_ScrollbarGrabActive] = ImVec4(0x8B / 255.f, 0x94 / 255.f, 0x9E / 255.f, 1);
  st.Colors[ImGuiCol_WindowBg] = ImVec4(0, 0, 0, 0);
  st.Colors[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  st.Colors[ImGuiCol_PopupBg] = ImVec4(0x21 / 255.f, 0x26 / 255.f, 0x2D / 255.f, 1);
  // A shared atlas that is already built is reused as it is; fonts are loaded only for a context
  // with no atlas of its own yet.
  if (!shared || !shared->IsBuilt()) LoadFonts(io);
  return c;
}

void BlinkCaret(double now, double lastInput) {
  // Blinking stays on only while the time since the last input is under CaretBlinkSeconds: with
  // lastInput 20 and now 25 the gap is 5 and the caret blinks; at now 31 the gap is 11 and it
  // stays solid.
  ImGui::GetIO().ConfigInputTextCursorBlink = now - lastInput < CaretBlinkSeconds;
}

void BeginRoot() {
  // The record is emptied here, so what it holds is only the frame now being laid out.
  BeginLayoutRecord();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::Begin("##root", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
}

void EndRoot() {
  ImGui::End();
}

uint64_t HashDrawData(const ImDrawData* d) {
  // These are FNV-1a's 64-bit offset basis and prime, applied a word at a time for the bulk and a
  // byte at a time for the tail.
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // 8 bytes at a time: the vertex data dominates and needs no byte mixing.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t v;
      std::memcpy(&v, b + i, 8);
      h = (h ^ v) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  // Null or invalid draw data hashes to 0.
  if (!d || !d->Valid) return 0;
  // The display size is mixed in, so a resize counts as a change even when the vertices come out
  // the same.
  mix(&d->DisplaySize, sizeof d->DisplaySize);
  for (int i = 0; i < d->CmdListsCount; ++i) {
    const ImDrawList* l = d->CmdLists[i];
    mix(l->VtxBuffer.Data, static_cast<size_t>(l->VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(l->IdxBuffer.Data, static_cast<size_t>(l->IdxBuffer.Size) * sizeof(ImDrawIdx));
    // Each command's clip, texture and element count are mixed in, so a change of texture or
    // clipping counts as a change too.
    for (const ImDrawCmd& c : l->CmdBuffer) {
      mix(&c.ClipRect, sizeof c.ClipRect);
      mix(&c.TextureId, sizeof c.TextureId);
      mix(&c.ElemCount, sizeof c.ElemCount);
    }
  }
  return h;
}

void TrimDrawBuffers() {
  // The layout's draw channels are trimmed first, and their result starts the tally of whether
  // anything was freed.
  bool freed = TrimLayoutBuffers();
  for (ImGuiWindow* w : GImGui->Windows) {
    ImDrawList* dl = w->DrawList;
    // The next frame begins by emptying them anyway; it allocates what it needs.
    if (OversizedBuffer(bytesOf(dl->VtxBuffer), sizeof(ImDrawVert) * dl->VtxBuffer.Size) ||
        OversizedBuffer(bytesOf(dl->IdxBuffer), sizeof(ImDrawIdx) * dl->IdxBuffer.Size)) {
      // ImVector's clear frees its block, not just its size, so the capacity goes back with it.
      dl->VtxBuffer.clear();
      dl->IdxBuffer.clear();
      freed = true;
    }
  }
  // Large blocks go back to the system at once, smaller ones only when trimmed.
  if (freed) malloc_trim(0);
}

size_t DrawBufferBytes() {
  size_t n = LayoutBufferBytes();
  for (ImGuiWindow* w : GImGui->Windows)
    n += bytesOf(w->DrawList->VtxBuffer) + bytesOf(w->DrawList->IdxBuffer);
  return n;
}

}  // namespace zelmora::ui::toolkit
