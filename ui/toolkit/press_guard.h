#pragma once
// Which pointer presses the click states take. A person's double-click is two
// presses at one spot within the double-click time. When the first of them
// changed what lies under the pointer (closed a dialog, changed a step or the
// route, replaced the button), the second would act on something nobody aimed
// at: it is dropped. A press elsewhere, or after a key or an automation
// command, is a new aim and is taken.
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/toolkit/context.h"

namespace zelmora::ui::toolkit {

// The system's double-click time and the distance two presses of one
// double-click may lie apart.
inline constexpr double DoubleClickSeconds = 0.5;
inline constexpr float DoubleClickSlopDp = 6;

// A press as the guard sees it: when (the frame clock's seconds), where
// (pixels), on which click state, showing what (a hash of its label; 0 when
// it has none).
struct Press {
  double Time = 0;
  ImVec2 Pos;
  unsigned Target = 0;
  uint64_t Face = 0;
};

uint64_t FaceOf(std::string_view label);

class PressGuard {
 public:
  // Whether the press is taken. inert: its click state takes no press now
  // (an armed confirmation still waiting). The same press asked again, by an
  // area around the one that asked first, gets the same answer.
  bool Take(const Press& p, float slopPx, bool inert = false);
  // What lay under the pointer changed at time t (the frame clock): a press
  // held since before then never clicks, and the press taken last becomes
  // one that changed things.
  void Changed(double t);
  // A click state laid out with this face: when it is the one the last press
  // took and its face is another now, that press replaced the button.
  void Shown(unsigned target, uint64_t face);
  // Input between two presses (a key, typed text, an automation command)
  // makes them two aims rather than one double-click.
  void Interrupt();
  // Whether a press at the last one's spot at time t would be dropped.
  bool Holds(double t) const;
  // A press began at or before this time never clicks.
  double ChangedAt() const { return changedAt; }

  // Presses that ended (released) and presses dropped, for the debug state.
  void Ended() { ++ended; }
  long PressesEnded() const { return ended; }
  long PressesDropped() const { return dropped; }

 private:
  std::optional<Press> last;  // the last press taken
  bool changedSince = false;  // it changed what lies under the pointer
  double changedAt = -1e30;
  std::optional<double> askedAt;  // the press decided last, and its answer
  bool answer = true;
  long ended = 0;
  long dropped = 0;
};

// The guard of the frame being laid out: the window's or the headless
// context's, set by their BeginFrame.
PressGuard& Presses();
void UsePressGuard(PressGuard* g);
// Reads the frame's input for the guard, once a frame: presses ended, keys
// pressed (ImGui's and the toolkit's own) and typed text.
void NotePointerFrame(const std::vector<KeyEvent>& keys);

// What lies under the pointer changed (a dialog closed, a step or the route
// changed, a form was emptied): a second press of a double-click is dropped,
// and a press held meanwhile never clicks.
void ChangedUnderPointer();
// Input that is no press came between (an automation command).
void InterruptPresses();

}  // namespace zelmora::ui::toolkit
