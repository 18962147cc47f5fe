#pragma once
// What a frame laid out, for the debug server's detail form: every text field
// and every clickable area with its place. Kept only while someone asks, so a
// frame nobody reads pays nothing for it.
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

// A field as laid out. Text stays empty for a field whose text is nobody's
// business (masked, read-only or secret); Len is its length in bytes all the
// same.
struct LaidEditor {
  std::string Hint;
  std::string Text;
  bool Hidden = false;
  size_t Len = 0;
  Rect Box;
  bool Focused = false;  // it has the keyboard
};

// A clickable area as laid out (a button, card, row, tab or entry), named by
// its label or by the texts drawn inside it.
struct LaidClickable {
  std::string Name;
  Rect Box;
  bool Inert = false;  // an armed confirmation that takes no press yet
};

// The longest name a clickable gets from the texts inside it.
inline constexpr size_t ClickableNameBytes = 80;

// Starts or stops keeping the record; stopping drops it.
void RecordLayout(bool on);
bool RecordingLayout();
// What the frame being laid out, or the last one, laid out so far, in layout
// order.
const std::vector<LaidEditor>& EditorsLaidOut();
const std::vector<LaidClickable>& ClickablesLaidOut();

// For the toolkit itself: a frame begins; a field or a clickable laid out; a
// click area whose name is the texts drawn inside it begins and ends; a text
// drawn.
void BeginLayoutRecord();
void NoteEditor(LaidEditor e);
void NoteClickable(std::string_view name, const Rect& box, bool inert = false);
void BeginClickName();
std::string EndClickName();
void NoteShownText(std::string_view text);

}  // namespace zelmora::ui::toolkit
