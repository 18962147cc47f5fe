#pragma once
// What text fields leave behind them: ImGui's own copy of the field last
// edited, and, for the debug tree, which fields the last frame laid out.
#include <string>
#include <vector>

#include "ui/toolkit/layout.h"

namespace zelmora::ui::toolkit {

// Overwrites and frees ImGui's copy of the text of the field last edited (its
// edit buffers and undo records) and takes the keyboard focus from it, so
// that no typed secret outlives a sign-out in memory.
void ForgetEditedText();
// The same for the field of this ImGui id when ImGui's copy is its; when
// another field took the copy over since, only what lies past that field's
// own text (the rest of a longer text it replaced).
void ForgetEditedTextOf(unsigned id);

// A field as the last frame laid it out. Text stays empty for a field whose
// text is nobody's business (masked, read-only or secret); Len is its length
// in bytes all the same.
struct LaidEditor {
  std::string Hint;
  std::string Text;
  bool Hidden = false;
  size_t Len = 0;
  Rect Box;
  bool Focused = false;  // it has the keyboard
};

// Starts or stops keeping the record (the debug server reads it).
void RecordEditors(bool on);
// The fields of the frame laid out last, in layout order.
const std::vector<LaidEditor>& EditorsLaidOut();

// For the toolkit itself: a field laid out this frame, and the frame's end.
void NoteEditor(LaidEditor e);
bool RecordingEditors();
void EndEditorFrame();

}  // namespace zelmora::ui::toolkit
