#pragma once
// Widgets: click states, labels, buttons, text editors and shapes. Each draws
// at the layout cursor and advances it, ImGui style.
#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/color.h"
#include "ui/toolkit/laid_out.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {

// ---- click state ----------------------------------------------------------------
struct ButtonStyle;

// Remembers clicks seen while laid out until they are asked for: a click seen
// in one frame's layout is answered by Clicked in a later step. Pointer
// presses go through the frame's press guard first, so the second press of a
// double-click that changed what lay under the pointer is dropped.
class Clickable {
 public:
  Clickable();

  // Consumes one recorded click.
  bool Clicked();
  // Whether a click is waiting, without consuming it.
  bool HasClick() const { return pending > 0; }
  bool Hovered() const { return hovered; }
  bool Pressed() const { return pressed; }

  // A two-step action's confirmation: once armed, the click state takes no
  // press until the double-click time has passed, and never one that began
  // before it was armed, so a double-click cannot both arm and confirm.
  // Clicks waiting when it is armed are dropped.
  void Arm();
  void Disarm() { armed = false; }
  bool Armed() const { return armed; }
  // Armed and still refusing presses.
  bool Inert() const;

  // Makes the area this frame's pointer target of this click state; name is
  // what the debug server's detail form calls it.
  void Layout(const Rect& area, std::string_view name = {});
  // Draws the ripple of the last press while it runs, within shape rounded
  // by radiusPx, and asks for the frames it needs until it has faded.
  void Ripple(const Rect& shape, float radiusPx);
  // Records a click as the pointer would (automation and tests). A command
  // is no double-click: neither the guard nor the arming holds it back.
  void Click();

 private:
  friend Rect Button(Clickable& c, std::string_view label, const ButtonStyle& s);
  void layout(const Rect& area, std::string_view name, uint64_t face);

  unsigned uid;
  int pending = 0;
  bool hovered = false;
  bool pressed = false;
  bool armed = false;
  double armedAt = 0;     // the frame clock when armed
  double pressBegan = 0;  // the frame clock at the press being held
  ImVec2 laidAt;          // the area's corner as last laid out
  ImVec2 pressAt;         // the last press, from that corner: the ripple follows a scroll
  double pressTime = -1;  // ImGui's clock at that press; negative once its ripple ended
};

// Lays out body and makes all of it clickable, with the press ripple over it
// within its shape, rounded by radiusDp; inner clickables laid out by body
// keep their own clicks. The texts body draws name it.
template <class F>
Rect ClickArea(Clickable& c, float radiusDp, F&& body) {
  BeginClickName();
  const Rect r = Box(body);
  c.Layout(r, EndClickName());
  c.Ripple(r, Dp(radiusDp));
  return r;
}
template <class F>
Rect ClickArea(Clickable& c, F&& body) {
  return ClickArea(c, 0, body);
}

// ---- text -----------------------------------------------------------------------
struct TextStyle {
  float Size = 14;  // sp
  int Weight = 0;   // 0 normal, 100 medium, 300 bold
  Color Col = White;
  bool Mono = false;
  bool Italic = false;
  bool Wrap = false;               // wrap at the region's right edge
  int MaxLines = 0;                // with Wrap: cut after this many lines with "…"; 0 = no limit
  bool Ellipsis = false;           // one line cut with "…" at the region's right edge
  Align Alignment = Align::Start;  // within the region's width
};

// The style as one line cut with "…" at the region's right edge: for user
// data, whose length nobody controls.
inline TextStyle OneLine(TextStyle s) {
  s.Ellipsis = true;
  return s;
}

// What a card shows of any one text at most.
inline constexpr int CardLines = 3;

// The style wrapped at the region's right edge and cut after CardLines lines
// with "…": for server text on a card, whose length nobody controls. The
// whole text belongs where a detail view shows it.
inline TextStyle CardText(TextStyle s) {
  s.Wrap = true;
  s.MaxLines = CardLines;
  return s;
}

ImFont* FontOf(const TextStyle& s);
float PixelSize(const TextStyle& s);
// With Wrap and MaxLines in s and a wrapWidth, the size of what Label shows
// of the text at that width; the whole text otherwise.
ImVec2 MeasureText(std::string_view text, const TextStyle& s, float wrapWidth = 0);

// What Label shows of the text in style s at widthPx: for its tests, and for
// rows placed before they are laid out.
std::string ShownText(std::string_view text, const TextStyle& s, float widthPx);

Rect Label(std::string_view text, const TextStyle& s);

// ---- buttons --------------------------------------------------------------------
struct ButtonStyle {
  TextStyle Text{12.25f, 0, White};
  Color Background = Rgb(0x58, 0xA6, 0xFF);
  Color Border = Transparent;
  float Radius = 4;                   // dp
  Insets Inset = Insets::VH(10, 12);  // dp around the text
  float MinWidth = 0;                 // dp
  bool Disabled = false;
};

// Draws a button and records its clicks on c; hover and press brighten it.
Rect Button(Clickable& c, std::string_view label, const ButtonStyle& s);

// ---- editors --------------------------------------------------------------------
struct EditorStyle {
  TextStyle Text{14, 0, White};
  Color Hint = Rgb(0x48, 0x4F, 0x58);
  Color Cursor = Rgb(0x58, 0xA6, 0xFF);
  Color Selection = Argb(90, 0x58, 0xA6, 0xFF);
};

// The text as one line: each line break (\n, \r\n or \r) becomes a blank,
// so words pasted into a single-line field stay apart.
std::string JoinLines(std::string_view text);

class Editor {
 public:
  std::string Text;
  bool SingleLine = true;
  bool Submit = false;    // Enter raises a submit event instead of a line break
  bool Mask = false;      // one line of mask glyphs; cannot be copied or cut from
  bool ReadOnly = false;  // the text can be selected and copied, not changed
  bool Secret = false;    // shown, but its text never reaches the debug tree
  // ReadOnly: what a copy of bytes [begin, end) of Text puts on the
  // clipboard, for a Text that shows another text laid out (its own line
  // breaks added); unset, those bytes as they are.
  std::function<std::string(size_t begin, size_t end)> CopyOf;

  // Consumes the submit event of an Enter pressed in a single-line field.
  // The field keeps the keyboard after it: the next text typed goes on in it.
  bool Submitted();
  // Asks for the keyboard focus at the next layout.
  void Focus() { wantFocus = true; }
  bool Focused() const { return focused; }
  // A field being edited takes up a text set from outside at once instead of
  // writing its own back over it.
  void SetText(std::string_view t) {
    Text = t;
    notedAt = nullptr;
  }
  // Empties the field and what it kept of its text, overwriting both first;
  // a pending submit or focus request goes too. The flags stay.
  void Forget();
  // Forget, and wipe every copy of the text that ImGui keeps for a field
  // being or last edited: for a secret that must not outlive its showing.
  void Wipe();

  // Lays the field out at the cursor, width filling the region unless given
  // (pixels); height: one line, or the given pixels (a single line centred).
  Rect Layout(const EditorStyle& s, std::string_view hint, float widthPx = 0, float heightPx = 0);

 private:
  unsigned uid;
  std::string editedText;  // the text as the active field last left it
  ImGuiID shownID = 0;     // ImGui's id of the field, as last laid out
  int submits = 0;
  int refocusFrame = -1;  // the frame whose layout takes the keyboard back after a submit
  // The text whose characters were last noted for the font, by length and storage.
  size_t notedLen = 0;
  const char* notedAt = nullptr;
  bool wantFocus = false;
  bool focused = false;

 public:
  Editor();
};

// ---- shapes (screen coordinates, pixels) ------------------------------------------
void FillRect(const Rect& r, Color c);
void FillRoundRect(const Rect& r, float radiusPx, Color c);
void StrokeRoundRect(const Rect& r, float radiusPx, float widthPx, Color c);
void FillCircle(ImVec2 center, float radiusPx, Color c);
void DrawText(ImVec2 pos, std::string_view text, const TextStyle& s);
void PushClip(const Rect& r);
void PopClip();

// An empty area of the given size in pixels that advances the cursor.
Rect Space(ImVec2 px);

// ---- pointer drag -------------------------------------------------------------------
// A drag recogniser over an area, free in both directions: a press on the
// area, then every move of the pressed pointer, then its release. Once the
// pointer has moved past the toolkit's slop the recogniser takes it over,
// which cancels the click of a Clickable on the same area; a Cancel reports
// that something else took the pointer away. Positions are in pixels.
class Draggable {
 public:
  enum class Kind { Press, Drag, Release, Cancel };
  struct Event {
    Kind Type = Kind::Press;
    ImVec2 Pos;
  };

  Draggable();

  // Makes the area this frame's drag target; a press on it starts a gesture.
  void Layout(const Rect& area);
  // The gesture's events since the last call, oldest first. Follows a pressed
  // pointer whether or not the area was laid out this frame, so call it every
  // frame while Active.
  std::vector<Event> Events();
  // A press has been seen and its release not yet reported.
  bool Active() const { return pressed || !queue.empty(); }

 private:
  void poll();

  unsigned uid;
  unsigned gid = 0;  // ImGui's id of the area, as last laid out
  bool pressed = false;
  bool grabbed = false;
  ImVec2 at;
  ImVec2 last;
  std::vector<Event> queue;
};

}  // namespace zelmora::ui::toolkit
