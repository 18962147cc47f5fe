#include "ui/toolkit/widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include "ui/toolkit/context.h"
#include "ui/toolkit/edit_state.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/laid_out.h"
#include "ui/toolkit/press_guard.h"
#include "ui/toolkit/ripple.h"
#include "ui/toolkit/units.h"
#include "ui/util/text.h"

namespace zelmora::ui::toolkit {
namespace {

std::atomic<unsigned> nextUID{1};

ImGuiID idOf(unsigned uid) {
  return ImGui::GetID(reinterpret_cast<void*>(static_cast<uintptr_t>(uid)));
}

Color mix(Color a, Color b, float t) {
  const auto m = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - x) * t);
  };
  return Color{m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), a.A};
}

const char* const ellipsis = "\xE2\x80\xA6";

// Start of the UTF-8 character after the one at position i.
size_t nextChar(std::string_view s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// The longest prefix that fits maxW with "…" appended. Walks forward and stops
// at the edge, so a very long text costs what its visible part does.
std::string cutToWidth(ImFont* font, float px, std::string_view s, float maxW) {
  const float dots = font->CalcTextSizeA(px, FLT_MAX, 0, ellipsis).x;
  float w = 0;
  size_t fits = 0;  // the longest prefix that fits with the dots
  for (size_t i = 0; i < s.size();) {
    const size_t next = nextChar(s, i);
    w += font->CalcTextSizeA(px, FLT_MAX, 0, s.data() + i, s.data() + next).x;
    if (w > maxW) return std::string(s.substr(0, fits)) + ellipsis;
    if (w + dots <= maxW) fits = next;
    i = next;
  }
  return std::string(s);
}

// The most bytes one line can show, however narrow its glyphs: a text that
// is cut anyway is first cut to this many bytes a line, so that it costs
// what shows of it, not what it holds.
constexpr size_t lineBytes = 1024;

std::string_view capped(std::string_view text, size_t maxBytes, bool* cut) {
  *cut = text.size() > maxBytes;
  return *cut ? util::PrefixUTF8(text, maxBytes) : text;
}

// What a label in style s at width avail shows of text: all of it, one line
// cut with "…", or its first MaxLines wrapped lines with the last one cut.
// store keeps a text made for the purpose.
std::string_view shownText(ImFont* font, float px, std::string_view text, const TextStyle& s,
                           float avail, std::string& store) {
  if (s.Ellipsis && !s.Wrap) {
    bool cut = false;
    const std::string_view t = capped(text, lineBytes, &cut);
    store = cutToWidth(font, px, t, ImMax(avail, 1.0f));
    if (cut && store.size() == t.size()) store += ellipsis;
    return store;
  }
  if (!s.Wrap || s.MaxLines <= 0) return text;
  bool cut = false;
  const std::string_view t = capped(text, lineBytes * static_cast<size_t>(s.MaxLines), &cut);
  const float wrap = ImMax(avail, 1.0f);
  const char* p = t.data();
  const char* end = t.data() + t.size();
  int lines = 0;
  while (p < end && lines < s.MaxLines) {
    const char* lineEnd = font->CalcWordWrapPositionA(px / font->FontSize, p, end, wrap);
    if (lineEnd == p) lineEnd = nextChar(t, static_cast<size_t>(p - t.data())) + t.data();
    const char* nl = static_cast<const char*>(memchr(p, '\n', lineEnd - p));
    if (nl) lineEnd = nl + 1;
    ++lines;
    if (lines == s.MaxLines && (lineEnd < end || cut)) {
      std::string last(p, lineEnd);
      while (!last.empty() && (last.back() == '\n' || last.back() == ' ')) last.pop_back();
      // The blanks make sure the line cannot fit as it is: "…" always ends it.
      std::string line = cutToWidth(font, px, last + "    ", wrap);
      if (line.size() < 3 || line.compare(line.size() - 3, 3, ellipsis) != 0) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += ellipsis;
      }
      store = std::string(t.data(), p) + line;
      return store;
    }
    p = lineEnd;
    while (p < end && *p == ' ') ++p;
  }
  if (!cut) return t;
  // Fewer lines than allowed, but the text went on.
  store = std::string(t) + ellipsis;
  return store;
}

// ImGui reserves four vertices a byte for one text before it clips, and its
// 16-bit indices overflow past about 16,000 bytes: a long text is drawn a line
// at a time, only the lines and the part of a line that can be seen.
constexpr size_t longText = 2000;

const char* nextChar(const char* s, const char* end) {
  ++s;
  while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
  return s;
}

void drawLine(ImDrawList* dl, ImFont* font, float px, ImVec2 pos, ImU32 col, const char* b,
              const char* e, const ImVec4& clip) {
  if (pos.y > clip.w || pos.y + px < clip.y || b >= e) return;
  // Only what fits before the clip's right edge.
  const char* cut = e;
  if (e - b > 256) font->CalcTextSizeA(px, ImMax(0.0f, clip.z - pos.x) + px, 0, b, e, &cut);
  if (cut < e) cut = nextChar(cut, e);
  dl->AddText(font, px, pos, col, b, cut);
}

void addText(ImDrawList* dl, ImFont* font, float px, ImVec2 pos, ImU32 col, std::string_view t,
             float wrap) {
  const char* s = t.data();
  const char* end = s + t.size();
  if (t.size() < longText) {
    dl->AddText(font, px, pos, col, s, end, wrap);
    return;
  }
  const ImVec4 clip = dl->_CmdHeader.ClipRect;
  const float scale = px / font->FontSize;
  pos = ImVec2(IM_FLOOR(pos.x), IM_FLOOR(pos.y));
  float y = pos.y;
  while (s < end && y <= clip.w) {
    const char* nl = static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(end - s)));
    const char* pend = nl ? nl : end;
    if (wrap <= 0) {
      drawLine(dl, font, px, ImVec2(pos.x, y), col, s, pend, clip);
      y += px;
    } else {
      // The paragraph's lines, broken as ImGui breaks them.
      do {
        const char* eol = font->CalcWordWrapPositionA(scale, s, pend, wrap);
        if (eol <= s) eol = nextChar(s, pend);
        drawLine(dl, font, px, ImVec2(pos.x, y), col, s, eol, clip);
        y += px;
        s = eol;
        while (s < pend && (*s == ' ' || *s == '\t')) ++s;
      } while (s < pend && y <= clip.w);
    }
    s = nl ? pend + 1 : end;
  }
}

}  // namespace

// ---- click state ---------------------------------------------------------------

Clickable::Clickable() : uid(nextUID++) {}

bool Clickable::Clicked() {
  if (pending <= 0) return false;
  --pending;
  return true;
}

void Clickable::Click() {
  ++pending;
  RequestFrame();
}

void Clickable::Arm() {
  armed = true;
  armedAt = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0;
  pending = 0;
}

bool Clickable::Inert() const {
  return armed && ImGui::GetCurrentContext() && ImGui::GetTime() < armedAt + DoubleClickSeconds;
}

void Clickable::Layout(const Rect& area, std::string_view name) {
  layout(area, name, 0);
}

void Clickable::layout(const Rect& area, std::string_view name, uint64_t face) {
  const ImGuiID id = idOf(uid);
  const ImRect bb(area.Min, area.Max);
  const bool wasPressed = pressed;
  hovered = pressed = false;
  laidAt = area.Min;
  if (!ImGui::ItemAdd(bb, id)) return;
  NoteClickable(name, area, Inert());
  PressGuard& guard = Presses();
  guard.Shown(uid, face);
  const ImGuiIO& io = ImGui::GetIO();
  // A press starting on the area is put to the guard before ImGui takes it;
  // a dropped one stays the area's, so no area around it takes it either.
  if (ImGui::IsMouseClicked(0) && ImGui::ItemHoverable(bb, id)) {
    const double t = io.MouseClickedTime[0];
    const bool inert = armed && t < armedAt + DoubleClickSeconds;
    if (!guard.Take({t, io.MouseClickedPos[0], uid, face}, Dp(DoubleClickSlopDp), inert)) {
      hovered = true;
      return;
    }
  }
  bool h = false, held = false;
  if (ImGui::ButtonBehavior(bb, id, &h, &held)) {
    // A press held while what lay under it changed, or begun before the
    // button was armed, confirms nothing.
    const bool stale = pressBegan <= guard.ChangedAt();
    const bool early = armed && pressBegan < armedAt + DoubleClickSeconds;
    if (!stale && !early) Click();
  }
  hovered = h;
  pressed = held;
  if (held && !wasPressed) {
    pressAt = io.MouseClickedPos[0] - area.Min;
    pressTime = ImGui::GetTime();
  }
  if (held && io.MouseClicked[0]) pressBegan = io.MouseClickedTime[0];
  if (h) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

void Clickable::Ripple(const Rect& shape, float radiusPx) {
  if (pressTime < 0) return;
  const double t = (ImGui::GetTime() - pressTime) / RippleSeconds;
  if (t >= 1) {
    pressTime = -1;
    return;
  }
  DrawRipple(laidAt + pressAt, static_cast<float>(t), shape, radiusPx);
  RequestFrame();
}

// ---- text ------------------------------------------------------------------------

ImFont* FontOf(const TextStyle& s) {
  Face f = FaceForWeight(s.Weight);
  if (s.Mono) f = Face::Mono;
  if (s.Italic) f = Face::Italic;
  return FontFor(f, PixelSize(s));
}

float PixelSize(const TextStyle& s) {
  return Sp(s.Size);
}

ImVec2 MeasureText(std::string_view text, const TextStyle& s, float wrapWidth) {
  ImFont* font = FontOf(s);
  const float px = PixelSize(s);
  std::string store;
  const std::string_view body = s.Wrap && s.MaxLines > 0 && wrapWidth > 0
                                    ? shownText(font, px, text, s, wrapWidth, store)
                                    : text;
  NoteText(font, body);
  return font->CalcTextSizeA(px, FLT_MAX, wrapWidth, body.data(), body.data() + body.size());
}

std::string ShownText(std::string_view text, const TextStyle& s, float widthPx) {
  std::string store;
  return std::string(shownText(FontOf(s), PixelSize(s), text, s, widthPx, store));
}

Rect Label(std::string_view text, const TextStyle& s) {
  ImFont* font = FontOf(s);
  NoteShownText(text);
  const float px = PixelSize(s);
  const ImVec2 at = Cursor();
  const float avail = AvailWidth();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  std::string shown;
  const std::string_view body = shownText(font, px, text, s, avail, shown);
  NoteText(font, body);
  const float wrap = s.Wrap ? ImMax(avail, 1.0f) : 0;
  const ImVec2 size =
      font->CalcTextSizeA(px, FLT_MAX, wrap, body.data(), body.data() + body.size());
  ImVec2 pos = at;
  if (s.Alignment != Align::Start && avail > size.x) {
    pos.x += s.Alignment == Align::Center ? (avail - size.x) * 0.5f : avail - size.x;
  }
  const ImVec2 box(s.Alignment == Align::Start ? size.x : ImMax(size.x, avail), ImMax(size.y, px));
  const ImRect bb(at, at + box);
  ImGui::ItemSize(bb);
  if (ImGui::ItemAdd(bb, 0)) addText(dl, font, px, pos, s.Col.U32(), body, wrap);
  return Rect{bb.Min, bb.Max};
}

void DrawText(ImVec2 pos, std::string_view text, const TextStyle& s) {
  ImFont* font = FontOf(s);
  NoteText(font, text);
  NoteShownText(text);
  addText(ImGui::GetWindowDrawList(), font, PixelSize(s), pos, s.Col.U32(), text, 0);
}

// ---- buttons -----------------------------------------------------------------------

Rect Button(Clickable& c, std::string_view label, const ButtonStyle& s) {
  const ImVec2 text = MeasureText(label, s.Text);
  const float px = PixelSize(s.Text);
  const ImVec2 at = Cursor();
  const ImVec2 size(ImMax(Dp(s.MinWidth), text.x + Dp(s.Inset.Left) + Dp(s.Inset.Right)),
                    ImMax(text.y, px) + Dp(s.Inset.Top) + Dp(s.Inset.Bottom));
  const Rect r{at, at + size};
  ImGui::ItemSize(ImRect(r.Min, r.Max));
  if (!s.Disabled) c.layout(r, label, FaceOf(label));
  Color bg = s.Background;
  if (s.Disabled) {
    bg.A = static_cast<uint8_t>(bg.A / 2);
  } else if (c.Pressed()) {
    bg = mix(bg, White, 0.2f);
  } else if (c.Hovered()) {
    bg = mix(bg, White, 0.1f);
  }
  const float radius = Dp(s.Radius);
  FillRoundRect(r, radius, bg);
  if (s.Border.A) StrokeRoundRect(r, radius, 1, s.Border);
  TextStyle ts = s.Text;
  if (s.Disabled) ts.Col.A = static_cast<uint8_t>(ts.Col.A / 2);
  const ImVec2 tpos(at.x + (size.x - text.x) * 0.5f, at.y + Dp(s.Inset.Top));
  DrawText(tpos, label, ts);
  return r;
}

// ---- editors ------------------------------------------------------------------------

std::string JoinLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

namespace {

// While a field is laid out it reads and writes the clipboard through this.
// ImGui drops the line breaks of a paste into a single-line field, gluing the
// lines together: such a field is handed the text with the breaks made
// blanks. A copy from a read-only field puts exactly the bytes of Text it
// selected on the clipboard: ImGui would hand out its 16-bit copy, which
// cannot hold characters beyond the first plane.
struct FieldClipboard {
  const char* (*get)(void*);
  void (*set)(void*, const char*);
  void* user;
  bool oneLine = false;
  const Editor* readOnly = nullptr;
  ImGuiID id = 0;
  std::string text;

  FieldClipboard() {
    ImGuiIO& io = ImGui::GetIO();
    get = io.GetClipboardTextFn;
    set = io.SetClipboardTextFn;
    user = io.ClipboardUserData;
  }
  ~FieldClipboard() {
    // What was pasted may be a password.
    std::fill(text.begin(), text.end(), '\0');
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = get;
    io.SetClipboardTextFn = set;
    io.ClipboardUserData = user;
  }
  void Install();
};

const char* fieldGetClipboard(void* p) {
  auto* c = static_cast<FieldClipboard*>(p);
  const char* t = c->get ? c->get(c->user) : nullptr;
  if (!t || !c->oneLine) return t;
  std::fill(c->text.begin(), c->text.end(), '\0');
  c->text = JoinLines(t);
  return c->text.c_str();
}

// The byte offset in text of character n, counting characters as ImGui
// decodes them into its 16-bit copy.
size_t byteOfChar(const std::string& text, int n) {
  const char* b = text.c_str();
  const char* e = b + text.size();
  const char* p = b;
  for (int i = 0; i < n && p < e && *p; ++i) {
    unsigned int c = 0;
    p += ImTextCharFromUtf8(&c, p, e);
  }
  return static_cast<size_t>(std::min(p, e) - b);
}

void fieldSetClipboard(void* p, const char* text) {
  auto* c = static_cast<FieldClipboard*>(p);
  if (!c->set) return;
  const ImGuiInputTextState* st = c->readOnly ? ImGui::GetInputTextState(c->id) : nullptr;
  if (!st) {
    c->set(c->user, text);
    return;
  }
  // As ImGui copies: the selection, or all of the text without one.
  const bool sel = st->Stb.select_start != st->Stb.select_end;
  const int from = sel ? std::min(st->Stb.select_start, st->Stb.select_end) : 0;
  const int to = sel ? std::max(st->Stb.select_start, st->Stb.select_end) : st->CurLenW;
  const std::string& t = c->readOnly->Text;
  const size_t b = byteOfChar(t, from), e = std::max(b, byteOfChar(t, to));
  const std::string exact = c->readOnly->CopyOf ? c->readOnly->CopyOf(b, e) : t.substr(b, e - b);
  c->set(c->user, exact.c_str());
}

void FieldClipboard::Install() {
  ImGuiIO& io = ImGui::GetIO();
  io.GetClipboardTextFn = fieldGetClipboard;
  io.SetClipboardTextFn = fieldSetClipboard;
  io.ClipboardUserData = this;
}

}  // namespace

Editor::Editor() : uid(nextUID++) {}

void Editor::Forget() {
  for (std::string* t : {&Text, &editedText}) {
    explicit_bzero(t->data(), t->capacity());
    t->clear();
  }
  submits = 0;
  wantFocus = false;
  refocusFrame = -1;
  notedAt = nullptr;
}

void Editor::Wipe() {
  Forget();
  if (shownID) ForgetEditedTextOf(shownID);
}

bool Editor::Submitted() {
  if (submits <= 0) return false;
  --submits;
  return true;
}

Rect Editor::Layout(const EditorStyle& s, std::string_view hint, float widthPx, float heightPx) {
  ImFont* font = FontOf(s.Text);
  // A masked field draws bullets: what its text holds is nobody's business.
  // A read-only text, which may be long, is looked at again only when it
  // changed length or storage: it changes by being set or added to.
  if (!Mask && (!ReadOnly || Text.size() != notedLen || Text.data() != notedAt)) {
    NoteText(font, Text);
    notedLen = Text.size();
    notedAt = Text.data();
  }
  NoteText(font, hint);
  const float px = PixelSize(s.Text);
  const float width = widthPx > 0 ? widthPx : ImMax(1.0f, AvailWidth());
  ImGui::PushFont(font);
  ImGui::SetWindowFontScale(px / font->FontSize);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, s.Text.Col.Vec4());
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, s.Hint.Vec4());
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, s.Selection.Vec4());
  // A single-line field given a height takes all of it, text centred, so a
  // click anywhere in it reaches the field.
  const float padY = SingleLine && heightPx > px ? (heightPx - px) * 0.5f : 0;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, padY));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  ImGui::PushID(static_cast<int>(uid));
  // While a field is being edited ImGui shows and writes back its own copy of
  // the text: a text set from outside makes it start over from the new one,
  // with the focus kept so the caret stays in the field.
  // A read-only field always shows its live text, keeping its selection.
  shownID = ImGui::GetID("##e");
  if (!ReadOnly && ImGui::GetActiveID() == shownID && Text != editedText) {
    ImGui::ClearActiveID();
    wantFocus = true;
  }
  // ImGui lets go of a single-line field on Enter; one that submits takes the
  // keyboard back in the frame after, if it is still shown then.
  if (refocusFrame == ImGui::GetFrameCount()) wantFocus = true;
  refocusFrame = -1;
  if (wantFocus) {
    ImGui::SetKeyboardFocusHere();
    wantFocus = false;
  }
  const ImVec2 at = Cursor();
  ImGuiInputTextFlags flags = 0;
  // ImGui draws a password field with one glyph for every character and
  // refuses to copy or cut from it; it supports that on one line only, so a
  // masked field is always single-line.
  if (Mask) flags |= ImGuiInputTextFlags_Password;
  if (ReadOnly) flags |= ImGuiInputTextFlags_ReadOnly;
  bool submitted = false;
  if (SingleLine || Mask) {
    if (Submit) flags |= ImGuiInputTextFlags_EnterReturnsTrue;
    ImGui::SetNextItemWidth(width);
    const std::string hintText(hint);
    FieldClipboard clip;
    clip.oneLine = true;
    if (ReadOnly) clip.readOnly = this, clip.id = shownID;
    clip.Install();
    submitted = ImGui::InputTextWithHint("##e", hintText.c_str(), &Text, flags);
    if (!Submit) submitted = false;
  } else {
    const float h = heightPx > 0 ? heightPx : px * 4;
    FieldClipboard clip;
    if (ReadOnly) clip.readOnly = this, clip.id = shownID;
    clip.Install();
    ImGui::InputTextMultiline("##e", &Text, ImVec2(width, h), flags);
    if (Text.empty() && !hint.empty()) {
      TextStyle hs = s.Text;
      hs.Col = s.Hint;
      DrawText(at, hint, hs);
    }
  }
  focused = ImGui::IsItemActive();
  // Only an editable field can have its text set from outside while edited.
  if (focused && !ReadOnly) editedText = Text;
  const Rect r{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
  if (RecordingLayout()) {
    const bool hidden = Mask || ReadOnly || Secret;
    NoteEditor({std::string(hint), hidden ? std::string() : Text, hidden, Text.size(), r, focused});
  }
  ImGui::PopID();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(4);
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  if (submitted) {
    ++submits;
    refocusFrame = ImGui::GetFrameCount() + 1;
    RequestFrame();
  }
  return r;
}

// ---- shapes ----------------------------------------------------------------------------

void FillRect(const Rect& r, Color c) {
  ImGui::GetWindowDrawList()->AddRectFilled(r.Min, r.Max, c.U32());
}

void FillRoundRect(const Rect& r, float radiusPx, Color c) {
  ImGui::GetWindowDrawList()->AddRectFilled(r.Min, r.Max, c.U32(), radiusPx);
}

void StrokeRoundRect(const Rect& r, float radiusPx, float widthPx, Color c) {
  // Inset by half the stroke so a 1-pixel border lands on whole pixels.
  const float h = widthPx * 0.5f;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(r.Min.x + h, r.Min.y + h),
                                      ImVec2(r.Max.x - h, r.Max.y - h), c.U32(), radiusPx, 0,
                                      widthPx);
}

void FillCircle(ImVec2 center, float radiusPx, Color c) {
  ImGui::GetWindowDrawList()->AddCircleFilled(center, radiusPx, c.U32());
}

void PushClip(const Rect& r) {
  ImGui::PushClipRect(r.Min, r.Max, true);
}
void PopClip() {
  ImGui::PopClipRect();
}

Rect Space(ImVec2 px) {
  const ImVec2 at = Cursor();
  ImGui::Dummy(px);
  return Rect{at, at + px};
}

// ---- pointer drag ------------------------------------------------------------------------

Draggable::Draggable() : uid(nextUID++) {}

void Draggable::Layout(const Rect& area) {
  const ImGuiID id = idOf(uid);
  // The pointer is held under the id it was taken with, wherever the area
  // is laid out meanwhile (a list that moved its row).
  if (!pressed) gid = id;
  const ImRect bb(area.Min, area.Max);
  if (!ImGui::ItemAdd(bb, id)) return;
  ImGuiContext& g = *GImGui;
  if (pressed || !ImGui::IsMouseClicked(0)) return;
  // The innermost window under the pointer is this one: nothing drawn over
  // the area (a dialog's scrim) and no other list takes the press.
  if (g.HoveredWindow != ImGui::GetCurrentWindow() || !ImGui::IsMouseHoveringRect(bb.Min, bb.Max))
    return;
  pressed = true;
  grabbed = false;
  at = last = g.IO.MouseClickedPos[0];
  queue.push_back({Kind::Press, at});
}

void Draggable::poll() {
  if (!pressed) return;
  ImGuiContext& g = *GImGui;
  const ImGuiID id = gid;
  // Outside a frame (a result applied before it) the pointer is only read.
  const bool inFrame = g.WithinFrameScope;
  if (grabbed && inFrame && g.ActiveId != id) {
    pressed = grabbed = false;
    queue.push_back({Kind::Cancel, last});
    return;
  }
  const ImVec2 pos = g.IO.MousePos;
  const bool down = ImGui::IsMouseDown(0);
  if (ImGui::IsMousePosValid(&pos) && (pos.x != last.x || pos.y != last.y)) {
    last = pos;
    queue.push_back({Kind::Drag, pos});
    const float dx = pos.x - at.x, dy = pos.y - at.y;
    const float slop = g.IO.MouseDragThreshold;
    if (!grabbed && inFrame && down && dx * dx + dy * dy > slop * slop) {
      grabbed = true;
      ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
    }
  }
  if (!down) {
    if (grabbed && inFrame && g.ActiveId == id) ImGui::ClearActiveID();
    pressed = grabbed = false;
    queue.push_back({Kind::Release, last});
    return;
  }
  if (grabbed && inFrame) ImGui::KeepAliveID(id);
}

std::vector<Draggable::Event> Draggable::Events() {
  poll();
  std::vector<Event> out;
  out.swap(queue);
  return out;
}

}  // namespace zelmora::ui::toolkit
