/*
 * Decides whether a click state takes a press, dropping a double-click's second press when the
 * first changed what lay under the pointer. The free functions feed frame input and change notices
 * to the guard set by UsePressGuard, or to a static one when none is set.
 */
#include "ui/toolkit/press_guard.h"

namespace zelmora::ui::toolkit {
namespace {

PressGuard* current = nullptr;

}  // namespace

uint64_t FaceOf(std::string_view label) {
  // FNV-1a; 0 stays for "no label".
  uint64_t h = 1469598103934665603ull;
  for (const char c : label) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h ? h : 1;
}

bool PressGuard::Take(const Press& p, float slopPx, bool inert) {
  // Cached by press time, so every area asking about one press gets one answer and the counters
  // move once.
  if (askedAt && *askedAt == p.Time) return answer;
  bool take = !inert;
  if (take && last) {
    const double dt = p.Time - last->Time;
    const float dx = p.Pos.x - last->Pos.x, dy = p.Pos.y - last->Pos.y;
    // Within the double-click time and slopPx of the last press: 3 right and 4 down is 5 away, a
    // second press when slopPx is 5 or more.
    const bool second = dt >= 0 && dt < DoubleClickSeconds && dx * dx + dy * dy <= slopPx * slopPx;
    const bool replaced = changedSince || p.Target != last->Target || p.Face != last->Face;
    take = !(second && replaced);
  }
  askedAt = p.Time;
  answer = take;
  if (take) {
    last = p;
    changedSince = false;
  } else {
    // A dropped press changes nothing: the next one is still measured from
    // the press that changed things.
    ++dropped;
  }
  return take;
}

void PressGuard::Changed(double t) {
  changedAt = t;
  if (last) changedSince = true;
}

void PressGuard::Shown(unsigned target, uint64_t face) {
  if (last && last->Target == target && last->Face != face) changedSince = true;
}

bool PressGuard::Holds(double t) const {
  return last && changedSince && t - last->Time < DoubleClickSeconds;
}

void PressGuard::Interrupt() {
  last.reset();
  changedSince = false;
}

PressGuard& Presses() {
  static PressGuard none;
  return current ? *current : none;
}

void UsePressGuard(PressGuard* g) {
  current = g;
}

void NotePointerFrame(const std::vector<KeyEvent>& keys) {
  ImGuiIO& io = ImGui::GetIO();
  PressGuard& g = Presses();
  if (io.MouseReleased[0]) g.Ended();
  bool typed = io.InputQueueCharacters.Size > 0;
  for (const KeyEvent& k : keys) typed = typed || k.Press;
  // A down duration of exactly 0 marks a key pressed this frame.
  for (int i = 0; i < IM_ARRAYSIZE(io.KeysDownDuration) && !typed; ++i)
    typed = io.KeysDownDuration[i] == 0.0f;
  if (typed) g.Interrupt();
}

void ChangedUnderPointer() {
  Presses().Changed(ImGui::GetCurrentContext() ? ImGui::GetTime() : 0);
}

void InterruptPresses() {
  Presses().Interrupt();
}

}  // namespace zelmora::ui::toolkit
