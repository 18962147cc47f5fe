#include "ui/toolkit/input_batch.h"

namespace zelmora::ui::toolkit {

namespace {

bool isModifier(SDL_Scancode sc) {
  return sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI;
}

// A key ImGui acts on itself rather than through the text it types: editing
// and movement keys, and any key held with Ctrl, Alt or the logo key.
bool isCommandKey(const SDL_KeyboardEvent& k) {
  if (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return true;
  return k.keysym.sym < SDLK_SPACE || k.keysym.sym >= SDLK_DELETE;
}

}  // namespace

std::optional<SDL_Event> InputBatch::Begin() {
  changed.reset();
  buttons.reset();
  pressed = commandKey = false;
  std::optional<SDL_Event> e = held;
  held.reset();
  return e;
}

bool InputBatch::Take(const SDL_Event& e) {
  const bool joins = takes(e);
  if (!joins) held = e;
  return joins;
}

bool InputBatch::takes(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) return !commandKey;
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    const size_t b = e.button.button;
    if (b >= buttons.size()) return true;
    if (buttons.test(b)) return false;
    buttons.set(b);
    return true;
  }
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return true;
  const SDL_Scancode sc = e.key.keysym.scancode;
  // A repeat changes no state, so it never needs a frame of its own.
  if (e.key.repeat || sc < 0 || static_cast<size_t>(sc) >= changed.size()) return true;
  if (pressed || changed.test(static_cast<size_t>(sc))) return false;
  changed.set(static_cast<size_t>(sc));
  if (e.type == SDL_KEYDOWN && !isModifier(sc)) {
    pressed = true;
    commandKey = isCommandKey(e.key);
  }
  return true;
}

}  // namespace zelmora::ui::toolkit
