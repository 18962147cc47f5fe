/*
 * Keeps the stacks that ImGui's cursor and groups lack: regions that bound where children may
 * fill, inset frames, one draw-list splitter per depth of behind-groups, and Flex caches of child
 * sizes keyed by ImGui id. Each Begin pushes and its End pops, so pairs must nest strictly. Flex
 * places children by last frame's sizes and requests another frame when one changes; scroll areas
 * make their child window's clip area the innermost region.
 */
#include "ui/toolkit/layout.h"

#include <imgui_internal.h>

#include <memory>
#include <unordered_map>

#include "ui/toolkit/context.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {
namespace {

// Pushed by insets, flex children and scroll areas; when empty, Region is the current window's
// inner clip rectangle.
std::vector<Rect> regions;
// Per open scroll area: whether it follows its content's end this frame.
std::vector<bool> sticking;

struct InsetFrame {
  ImVec2 start;
  Insets in;
};
std::vector<InsetFrame> insets;

// One splitter per nesting depth of behind-groups, kept across frames so channel buffers are
// reused.
std::vector<std::unique_ptr<ImDrawListSplitter>> splitters;
std::vector<ImDrawList*> splitLists;
// The most each depth's channels held at once since the last trim (bytes).
std::vector<size_t> splitPeaks;

// Channel 0 holds the draw list's own buffers, or a stale copy of their
// pointers: only the others are the splitter's.
size_t channelBytes(const ImDrawListSplitter& s, bool capacity) {
  size_t n = 0;
  for (int i = 1; i < s._Channels.Size; ++i) {
    const ImDrawChannel& c = s._Channels[i];
    n += sizeof(ImDrawCmd) *
         static_cast<size_t>(capacity ? c._CmdBuffer.Capacity : c._CmdBuffer.Size);
    n += sizeof(ImDrawIdx) *
         static_cast<size_t>(capacity ? c._IdxBuffer.Capacity : c._IdxBuffer.Size);
  }
  return n;
}

// Sizes and weights of a Flex's children as last laid out, in child order.
struct FlexCache {
  std::vector<ImVec2> sizes;
  std::vector<float> weights;
};
// No entry is ever erased and unordered_map keeps element addresses across rehashing, so a Flex's
// pointers stay valid.
std::unordered_map<ImGuiID, FlexCache> flexCaches;

Rect windowRegion() {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  return Rect{w->InnerClipRect.Min, w->InnerClipRect.Max};
}

}  // namespace

Rect Region() {
  return regions.empty() ? windowRegion() : regions.back();
}
void PushRegion(const Rect& r) {
  regions.push_back(r);
}
void PopRegion() {
  if (!regions.empty()) regions.pop_back();
}

ImVec2 Cursor() {
  return ImGui::GetCursorScreenPos();
}
void SetCursor(ImVec2 p) {
  ImGui::SetCursorScreenPos(p);
}

Rect ClipRect() {
  const ImRect c = ImGui::GetCurrentWindow()->ClipRect;
  return Rect{c.Min, c.Max};
}

float AvailWidth() {
  return ImMax(0.0f, Region().Max.x - Cursor().x);
}
float AvailHeight() {
  return ImMax(0.0f, Region().Max.y - Cursor().y);
}

void Gap(float dp) {
  ImGui::Dummy(ImVec2(0, Dp(dp)));
}

void HGap(float dp) {
  // Zero spacing on both sides makes the gap exactly its width and keeps the next item on the
  // line.
  ImGui::SameLine(0, 0);
  ImGui::Dummy(ImVec2(Dp(dp), 0));
  ImGui::SameLine(0, 0);
}

// Two nested groups: the outer covers the whole box, the inner only the content, to which the far
// margins are added.
void BeginInset(const Insets& in) {
  const ImVec2 start = Cursor();
  insets.push_back({start, in});
  const Rect outer = Region();
  ImGui::BeginGroup();
  const ImVec2 inner(start.x + Dp(in.Left), start.y + Dp(in.Top));
  // Far edges are the enclosing region's less the right and bottom margins, clamped so the region
  // is never inverted.
  PushRegion(Rect{inner, ImVec2(ImMax(inner.x, outer.Max.x - Dp(in.Right)),
                                ImMax(inner.y, outer.Max.y - Dp(in.Bottom)))});
  SetCursor(inner);
  ImGui::BeginGroup();
}

Rect EndInset() {
  ImGui::EndGroup();
  const ImVec2 contentMax = ImGui::GetItemRectMax();
  const InsetFrame f = insets.back();
  insets.pop_back();
  PopRegion();
  // The max with the inner start gives empty content its margins: end is at least start plus both
  // margins on each axis.
  const ImVec2 end(ImMax(contentMax.x, f.start.x + Dp(f.in.Left)) + Dp(f.in.Right),
                   ImMax(contentMax.y, f.start.y + Dp(f.in.Top)) + Dp(f.in.Bottom));
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // No item covers the right and bottom margins, so CursorMaxPos is extended for the outer group
  // to include them.
  w->DC.CursorMaxPos.x = ImMax(w->DC.CursorMaxPos.x, end.x);
  w->DC.CursorMaxPos.y = ImMax(w->DC.CursorMaxPos.y, end.y);
  ImGui::EndGroup();
  return Rect{f.start, end};
}

void BeginBox() {
  ImGui::BeginGroup();
}

Rect EndBox() {
  ImGui::EndGroup();
  return Rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

// Content draws on channel 1 and the background on channel 0, which Merge puts first, so the
// background lies beneath.
void BeginBehind() {
  const size_t depth = splitLists.size();
  if (splitters.size() <= depth) splitters.push_back(std::make_unique<ImDrawListSplitter>());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitLists.push_back(dl);
  splitters[depth]->Split(dl, 2);
  splitters[depth]->SetCurrentChannel(dl, 1);
  ImGui::BeginGroup();
}

Rect EndBehindContent() {
  ImGui::EndGroup();
  const size_t depth = splitLists.size() - 1;
  splitters[depth]->SetCurrentChannel(splitLists[depth], 0);
  return Rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

void EndBehind() {
  const size_t depth = splitLists.size() - 1;
  if (splitPeaks.size() <= depth) splitPeaks.resize(depth + 1, 0);
  // Peak used bytes of this depth since the last trim, measured before Merge folds the channel
  // back.
  splitPeaks[depth] = ImMax(splitPeaks[depth], channelBytes(*splitters[depth], false));
  splitters[depth]->Merge(splitLists[depth]);
  splitLists.pop_back();
}

// Frees a depth's channels when 4 MiB or more are reserved and over four times the peak used, then
// resets the peak: 8 MiB after 1 MiB used is freed.
bool TrimLayoutBuffers() {
  bool freed = false;
  for (size_t d = 0; d < splitters.size(); ++d) {
    const size_t peak = d < splitPeaks.size() ? splitPeaks[d] : 0;
    if (OversizedBuffer(channelBytes(*splitters[d], true), peak)) {
      splitters[d]->ClearFreeMemory();
      freed = true;
    }
    if (d < splitPeaks.size()) splitPeaks[d] = 0;
  }
  return freed;
}

size_t LayoutBufferBytes() {
  size_t n = 0;
  for (const auto& s : splitters) n += channelBytes(*s, true);
  return n;
}

// ---- flex -------------------------------------------------------------------------

Flex::Flex(const char* idText, Axis a, Align c, float gapDp)
    : id(ImGui::GetID(idText)), axis(a), cross(c), gap(Dp(gapDp)) {
  FlexCache& fc = flexCaches[id];
  cache = &fc.sizes;
  weights = &fc.weights;
  const Rect region = Region();
  const ImVec2 start = Cursor();
  // The flex spans from the cursor to the region's far corner; its main extent is that span along
  // the axis.
  outer = Rect{start, region.Max};
  extent = axis == Axis::Horizontal ? region.Max.x - start.x : region.Max.y - start.y;
  ImGui::BeginGroup();
  Extent(extent);
}

// Rigid children's cached sizes and the gaps between children come off the extent: extent 300,
// rigid 40 and 60, one weighted, gap 8 leave flexLeft 184.
Flex& Flex::Extent(float px) {
  extent = ImMax(0.0f, px);
  float rigid = 0, weightSum = 0;
  for (size_t i = 0; i < cache->size(); ++i) {
    const float w = i < weights->size() ? (*weights)[i] : 0;
    if (w > 0)
      weightSum += w;
    else
      rigid += axis == Axis::Horizontal ? (*cache)[i].x : (*cache)[i].y;
    crossMax = ImMax(crossMax, axis == Axis::Horizontal ? (*cache)[i].y : (*cache)[i].x);
  }
  if (cache->size() > 1) rigid += gap * static_cast<float>(cache->size() - 1);
  flexLeft = ImMax(0.0f, extent - rigid);
  weightLeft = weightSum;
  return *this;
}

void Flex::begin(float weight) {
  childWeight = weight;
  // A child not cached yet counts as zero size and settles once it is measured.
  const ImVec2 cached = index < static_cast<int>(cache->size()) ? (*cache)[index] : ImVec2(0, 0);
  const float childCross = axis == Axis::Horizontal ? cached.y : cached.x;
  float off = 0;
  if (cross == Align::Center) off = ImMax(0.0f, (crossMax - childCross) * 0.5f);
  if (cross == Align::End) off = ImMax(0.0f, crossMax - childCross);
  float size;
  if (weight > 0) {
    float totalWeight = 0;
    // The cached weights, plus this child's when it is new, share flexLeft: 184 with weights 1 and
    // 2 gives the weight-1 child 184 / 3 ≈ 61.3.
    for (size_t i = 0; i < weights->size(); ++i) totalWeight += ImMax(0.0f, (*weights)[i]);
    if (index >= static_cast<int>(weights->size())) totalWeight += weight;
    size = totalWeight > 0 ? flexLeft * weight / totalWeight : flexLeft;
  } else {
    // A rigid child of a row may fill what the rigid children after it leave
    // (as last laid out), so a text that cuts itself at its edge never pushes
    // a badge or button out of the row.
    float after = 0;
    if (axis == Axis::Horizontal) {
      for (size_t i = static_cast<size_t>(index) + 1; i < cache->size(); ++i) {
        if (i < weights->size() && (*weights)[i] > 0) continue;
        after += (*cache)[i].x + gap;
      }
    }
    // pos is where this child starts: extent 300, pos 48 and later rigid children 40 and 60 with
    // gap 8 leave 300 − 48 − 116 = 136.
    size = ImMax(0.0f, extent - pos - after);
  }
  Rect r;
  // A centred child starts on a whole pixel: ImGui floors the cursor after
  // each item, so from a fractional start the child measures differently,
  // which moves its start again, frame after frame.
  if (axis == Axis::Horizontal) {
    childStart = ImVec2(outer.Min.x + pos, ImFloor(outer.Min.y + off));
    r = Rect{childStart, ImVec2(childStart.x + size, outer.Max.y)};
  } else {
    childStart = ImVec2(ImFloor(outer.Min.x + off), outer.Min.y + pos);
    r = Rect{childStart, ImVec2(outer.Max.x, childStart.y + size)};
  }
  PushRegion(r);
  SetCursor(childStart);
  ImGui::BeginGroup();
}

void Flex::end() {
  ImGui::EndGroup();
  const Rect r = Region();
  PopRegion();
  ImVec2 size = ImGui::GetItemRectMax() - childStart;
  size.x = ImMax(0.0f, size.x);
  size.y = ImMax(0.0f, size.y);
  if (childWeight > 0) {
    // A weighted child is exactly its share, whatever its content.
    if (axis == Axis::Horizontal)
      size.x = r.W();
    else
      size.y = r.H();
    // Extended so the flex's group covers the full share even when the content is smaller.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->DC.CursorMaxPos.x = ImMax(w->DC.CursorMaxPos.x, childStart.x + size.x);
    w->DC.CursorMaxPos.y = ImMax(w->DC.CursorMaxPos.y, childStart.y + size.y);
  }
  const size_t i = static_cast<size_t>(index);
  // A new child: the cache grows and another frame places it by its measured size.
  if (cache->size() <= i) {
    cache->resize(i + 1, ImVec2(0, 0));
    weights->resize(i + 1, 0);
    RequestFrame();
  }
  const ImVec2 old = (*cache)[i];
  // Changes of half a pixel or less request no frame, so rounding cannot keep requesting them.
  if (ImFabs(old.x - size.x) > 0.5f || ImFabs(old.y - size.y) > 0.5f ||
      (*weights)[i] != childWeight) {
    RequestFrame();
  }
  (*cache)[i] = size;
  (*weights)[i] = childWeight;
  pos += (axis == Axis::Horizontal ? size.x : size.y) + gap;
  ++index;
}

void Flex::Space(float dp) {
  Rigid([&] { ImGui::Dummy(axis == Axis::Horizontal ? ImVec2(Dp(dp), 0) : ImVec2(0, Dp(dp))); });
}

Rect Flex::End() {
  if (ended) return {};
  ended = true;
  // Children cached but not laid out this frame are dropped, so they take no share next frame.
  if (cache->size() > static_cast<size_t>(index)) {
    cache->resize(index);
    weights->resize(index);
  }
  ImGui::EndGroup();
  return Rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

// ---- scrolling ------------------------------------------------------------------

void BeginScroll(const char* id, ImVec2 size, bool horizontal, bool scrollbar, bool stickToEnd) {
  const Rect region = Region();
  const ImVec2 at = Cursor();
  if (size.x <= 0) size.x = ImMax(1.0f, region.Max.x - at.x);
  if (size.y <= 0) size.y = ImMax(1.0f, region.Max.y - at.y);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoBackground;
  if (horizontal) flags |= ImGuiWindowFlags_HorizontalScrollbar;
  if (!scrollbar) flags |= ImGuiWindowFlags_NoScrollbar;
  ImGui::BeginChild(id, size, false, flags);
  PushRegion(windowRegion());
  // Scroll and its limit are still those of the content laid out last frame.
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  sticking.push_back(stickToEnd && w->Scroll.y >= w->ScrollMax.y - 0.5f);
}

ScrollSpot EndScroll() {
  PopRegion();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const ScrollSpot spot{w->Scroll.y, w->ScrollMax.y};
  if (!sticking.empty()) {
    if (sticking.back()) {
      // The bottom of what this frame laid out; ImGui scrolls at the next
      // frame's start, so that frame is asked for.
      const float content = w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y;
      // Content height plus padding on both sides less the visible height is the offset that shows
      // the end: 900 + 16 − 400 = 516.
      const float bottom = ImMax(0.0f, content + w->WindowPadding.y * 2 - w->InnerRect.GetHeight());
      // Only when that end lies past the offset by over half a pixel, so a settled view requests
      // no frames.
      if (bottom > w->Scroll.y + 0.5f) {
        ImGui::SetScrollY(bottom);
        RequestFrame();
      }
    }
    sticking.pop_back();
  }
  ImGui::EndChild();
  return spot;
}

float ScrollbarWidth() {
  return ImGui::GetStyle().ScrollbarSize;
}

// ---- ids ------------------------------------------------------------------------

void BeginID(int i) {
  ImGui::PushID(i);
}

void EndID() {
  ImGui::PopID();
}

// ---- overlay --------------------------------------------------------------------

void BeginOverlay(const char* id, ImVec2 size) {
  // Position, size and focus are set on each call, so the overlay stays at the top left and comes
  // to the front.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(size);
  ImGui::SetNextWindowFocus();
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
}

void EndOverlay() {
  ImGui::End();
}

}  // namespace zelmora::ui::toolkit
