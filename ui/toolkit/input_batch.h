#pragma once
// Which of the queued input events a frame takes. ImGui 1.86 reads keys and
// modifiers as a state per frame: a key pressed and released before the frame
// is never seen pressed, a modifier released after a press in the same frame
// takes the chord apart, and a key pressed before typed text is handled after
// it. So a frame ends after a key's press (only the text it types may follow),
// at a second change of the same key, and at text after a key ImGui takes as
// a command; the event that ends it starts the next frame. The pointer's
// buttons are read the same way: a second change of a button ends the frame,
// so each press of a fast double-click is seen, and ends, on its own.
#include <SDL.h>

#include <bitset>
#include <optional>

namespace zelmora::ui::toolkit {

class InputBatch {
 public:
  // A new frame's share of the queue: the event held back from the last one
  // first, when there is one.
  std::optional<SDL_Event> Begin();
  // Whether e joins this frame; when it does not, it is held for the next.
  bool Take(const SDL_Event& e);

 private:
  bool takes(const SDL_Event& e);

  std::bitset<SDL_NUM_SCANCODES> changed;
  std::bitset<8> buttons;   // pointer buttons changed in this frame
  bool pressed = false;     // a key other than a modifier went down
  bool commandKey = false;  // and ImGui acts on it rather than on its text
  std::optional<SDL_Event> held;
};

}  // namespace zelmora::ui::toolkit
