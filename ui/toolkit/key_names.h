#pragma once
// Key names as the shortcuts name them: letters upper-case, digits, "F1".."F12",
// and symbols for the named keys ("⎋" Escape, "⏎" Enter, ...).
#include <cstdint>

#include "ui/toolkit/context.h"

namespace zelmora::ui::toolkit {

// An event with an empty name for keys that have none here.
KeyEvent KeyFromSDL(int32_t keycode, uint16_t mod, bool press);

}  // namespace zelmora::ui::toolkit
