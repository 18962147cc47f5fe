#pragma once
// What text fields leave behind them: ImGui's own copy of the field last
// edited.

namespace zelmora::ui::toolkit {

// Overwrites and frees ImGui's copy of the text of the field last edited (its
// edit buffers and undo records) and takes the keyboard focus from it, so
// that no typed secret outlives a sign-out in memory.
void ForgetEditedText();
// The same for the field of this ImGui id when ImGui's copy is its; when
// another field took the copy over since, only what lies past that field's
// own text (the rest of a longer text it replaced).
void ForgetEditedTextOf(unsigned id);

}  // namespace zelmora::ui::toolkit
