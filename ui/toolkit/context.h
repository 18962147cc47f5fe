#pragma once
// The per-frame layout context and the global key filters.
#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::ui::toolkit {

struct Modifiers {
  bool Ctrl = false;
  bool Shift = false;
  bool Alt = false;
  bool Super = false;

  bool operator==(const Modifiers&) const = default;
  // The held modifiers' names joined by "-", empty when none is held.
  std::string String() const;
};

struct KeyEvent {
  std::string Name;  // "A".."Z", "0".."9", "F1".."F12", "⎋", "⏎", ...
  Modifiers Mods;
  bool Press = true;  // false for a release
};

// Matches a key name with exactly these modifiers held, none optional.
struct KeyFilter {
  std::string Name;
  Modifiers Mods;
};

struct Context {
  ImVec2 Max;                  // the whole window, in pixels
  double Now = 0;              // seconds since start, for animations
  std::vector<KeyEvent> Keys;  // this frame's key events, whatever has the focus

  // Takes the next key event of this frame that matches one of the filters;
  // none once they are used up.
  std::optional<KeyEvent> TakeKey(std::initializer_list<KeyFilter> filters);
  std::optional<KeyEvent> TakeKey(const std::vector<KeyFilter>& filters);
  // A new frame's keys: none taken yet.
  void NewKeys(std::vector<KeyEvent> keys) {
    Keys = std::move(keys);
    taken.assign(Keys.size(), false);
  }

 private:
  std::vector<bool> taken;
};

// Asks the window for another frame; safe from any thread. Does nothing
// without a window (headless layouts).
void RequestFrame();
void SetFrameRequester(std::function<void()> fn);

}  // namespace zelmora::ui::toolkit
