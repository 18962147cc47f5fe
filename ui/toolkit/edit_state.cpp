#include "ui/toolkit/edit_state.h"

#include <imgui_internal.h>
#include <string.h>

namespace zelmora::ui::toolkit {
namespace {

template <class T>
void wipe(ImVector<T>& v) {
  // The whole capacity: a shorter text leaves the end of a longer one behind
  // it. Zeroing that nothing reads afterwards must not be optimised away.
  if (v.Data) explicit_bzero(v.Data, sizeof(T) * static_cast<size_t>(v.Capacity));
}

// Zeroes what lies past the buffer's text and its terminator.
template <class T>
void wipePastText(ImVector<T>& v) {
  int end = 0;
  while (end < v.Size && v.Data[end] != 0) ++end;
  if (v.Data && v.Capacity > end + 1)
    explicit_bzero(v.Data + end + 1, sizeof(T) * static_cast<size_t>(v.Capacity - end - 1));
}

}  // namespace

void ForgetEditedText() {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return;
  ImGuiInputTextState& s = g->InputTextState;
  wipe(s.TextW);
  wipe(s.TextA);
  wipe(s.InitialTextA);
  // The undo records keep the characters that were deleted or replaced.
  explicit_bzero(&s.Stb, sizeof(s.Stb));
  if (g->ActiveId == s.ID) ImGui::ClearActiveID();
  s.ClearFreeMemory();
  s.ID = 0;
  s.CurLenW = s.CurLenA = 0;
  s.TextAIsValid = false;
}

void ForgetEditedTextOf(unsigned id) {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return;
  ImGuiInputTextState& s = g->InputTextState;
  if (s.ID == id) {
    ForgetEditedText();
    return;
  }
  wipePastText(s.TextW);
  if (s.TextAIsValid)
    wipePastText(s.TextA);
  else
    wipe(s.TextA);
  wipePastText(s.InitialTextA);
}

}  // namespace zelmora::ui::toolkit
