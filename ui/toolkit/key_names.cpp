/*
 * Turns an SDL keycode and modifier mask into a KeyEvent carrying the name shortcuts use. Letters
 * and digits are found by their offset from SDLK_a and SDLK_0, F1 to F12 by number, and the other
 * keys by the switch; any other key keeps an empty name.
 */
#include "ui/toolkit/key_names.h"

#include <SDL.h>

namespace zelmora::ui::toolkit {

KeyEvent KeyFromSDL(int32_t k, uint16_t mod, bool press) {
  KeyEvent e;
  e.Press = press;
  // Each KMOD mask covers both the left and the right key, so either side sets the flag.
  e.Mods.Ctrl = (mod & KMOD_CTRL) != 0;
  e.Mods.Shift = (mod & KMOD_SHIFT) != 0;
  e.Mods.Alt = (mod & KMOD_ALT) != 0;
  e.Mods.Super = (mod & KMOD_GUI) != 0;
  if (k >= SDLK_a && k <= SDLK_z) {
    // SDL letter keycodes are lower-case ASCII in order, so the offset gives the upper-case
    // letter: SDLK_c becomes "C".
    e.Name = std::string(1, static_cast<char>('A' + (k - SDLK_a)));
  } else if (k >= SDLK_0 && k <= SDLK_9) {
    e.Name = std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  } else if (k >= SDLK_F1 && k <= SDLK_F12) {
    // F1 to F12 are consecutive keycodes: SDLK_F5 gives 1 + 4, so "F5".
    e.Name = "F" + std::to_string(1 + (k - SDLK_F1));
  } else {
    switch (k) {
      case SDLK_ESCAPE:
        e.Name = "\xE2\x8E\x8B";
        break;  // ⎋
      case SDLK_RETURN:
      // The keypad's Enter shares Return's name, so a shortcut on either matches both.
      case SDLK_KP_ENTER:
        e.Name = "\xE2\x8F\x8E";
        break;  // ⏎
      case SDLK_BACKSPACE:
        e.Name = "\xE2\x8C\xAB";
        break;  // ⌫
      case SDLK_DELETE:
        e.Name = "\xE2\x8C\xA6";
        break;  // ⌦
      case SDLK_TAB:
        e.Name = "\xE2\x87\xA5";
        break;  // ⇥
      case SDLK_SPACE:
        e.Name = "Space";
        break;
      case SDLK_LEFT:
        e.Name = "\xE2\x86\x90";
        break;  // ←
      case SDLK_RIGHT:
        e.Name = "\xE2\x86\x92";
        break;  // →
      case SDLK_UP:
        e.Name = "\xE2\x86\x91";
        break;  // ↑
      case SDLK_DOWN:
        e.Name = "\xE2\x86\x93";
        break;  // ↓
      case SDLK_HOME:
        e.Name = "\xE2\x87\xB1";
        break;  // ⇱
      case SDLK_END:
        e.Name = "\xE2\x87\xB2";
        break;  // ⇲
      case SDLK_PAGEUP:
        e.Name = "\xE2\x87\x9E";
        break;  // ⇞
      case SDLK_PAGEDOWN:
        e.Name = "\xE2\x87\x9F";
        break;  // ⇟
      // Keys not listed, F13 and above among them, leave Name empty.
      default:
        break;
    }
  }
  return e;
}

}  // namespace zelmora::ui::toolkit
