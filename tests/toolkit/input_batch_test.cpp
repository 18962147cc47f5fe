// Queued input split into frames so that ImGui, which reads keys and
// modifiers as a state per frame, sees every press, with the modifiers it was
// pressed with, in the order typed.
#include "ui/toolkit/input_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zelmora::ui::toolkit {
namespace {

struct Key {
  const char* name;
  SDL_Scancode sc;
  SDL_Keycode sym;
};
constexpr Key keys[] = {{"ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL},
                        {"a", SDL_SCANCODE_A, SDLK_a},
                        {"b", SDL_SCANCODE_B, SDLK_b},
                        {"v", SDL_SCANCODE_V, SDLK_v},
                        {"bs", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
                        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT}};

// An event from its label: "+a" a press, "-a" a release, "*a" a repeat,
// "'a'" typed text, "~" a pointer motion, "!1" and "^1" a press and a release
// of the pointer's first button. A key's modifiers are Ctrl's state
// after the events before it, as SDL reports them.
std::vector<SDL_Event> queueOf(const std::string& labels) {
  std::vector<SDL_Event> out;
  std::istringstream in(labels);
  bool ctrl = false;
  for (std::string l; in >> l;) {
    SDL_Event e{};
    if (l == "~") {
      e.type = SDL_MOUSEMOTION;
    } else if (l[0] == '!' || l[0] == '^') {
      e.type = l[0] == '!' ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = static_cast<Uint8>(l[1] - '0');
    } else if (l[0] == '\'') {
      e.type = SDL_TEXTINPUT;
      SDL_strlcpy(e.text.text, l.substr(1, l.size() - 2).c_str(), sizeof(e.text.text));
    } else {
      e.type = l[0] == '-' ? SDL_KEYUP : SDL_KEYDOWN;
      e.key.repeat = l[0] == '*';
      for (const Key& k : keys)
        if (l.substr(1) == k.name) e.key.keysym = {k.sc, k.sym, 0, 0};
      if (e.key.keysym.scancode == SDL_SCANCODE_LCTRL) ctrl = e.type == SDL_KEYDOWN;
      e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
    }
    out.push_back(e);
  }
  return out;
}

// The labels of each frame's events, frames apart by " | ", for a queue that
// holds them all at once, taken as the window takes them: the held event
// first, then the queue.
std::string frames(const std::string& labels) {
  const std::vector<SDL_Event> queue = queueOf(labels);
  std::vector<std::string> names;
  std::istringstream in(labels);
  for (std::string l; in >> l;) names.push_back(l);
  InputBatch b;
  std::string out;
  size_t next = 0, heldAt = 0;
  for (;;) {
    const std::optional<SDL_Event> held = b.Begin();
    if (!held && next == queue.size()) break;
    std::string frame;
    if (held && b.Take(*held)) frame += " " + names[heldAt];
    while (next < queue.size()) {
      if (!b.Take(queue[next])) {
        heldAt = next++;
        break;
      }
      frame += " " + names[next++];
    }
    if (frame.empty()) return out + " | no progress";
    out += (out.empty() ? "" : " |") + frame;
  }
  return out.empty() ? out : out.substr(1);
}

TEST(InputBatch, EveryPressIsSeenWithItsModifiersInTheOrderTyped) {
  struct Case {
    const char* queue;
    const char* want;
  };
  const Case cases[] = {
      // Ctrl+A then Ctrl+V, with Ctrl still down from the first chord: V's
      // press must not share a frame with Ctrl's release.
      {"+ctrl +a -a *ctrl +v -ctrl -v", "+ctrl +a | -a *ctrl +v | -ctrl -v"},
      {"+ctrl +a -a -ctrl +ctrl +v -v -ctrl", "+ctrl +a | -a -ctrl | +ctrl +v | -v -ctrl"},
      {"+ctrl +a -ctrl -a", "+ctrl +a | -ctrl -a"},
      {"+bs -bs +bs -bs", "+bs | -bs | +bs | -bs"},
      // A letter's press and its text share a frame.
      {"+a 'a' -a +b 'b' -b", "+a 'a' | -a +b 'b' | -b"},
      // Text after a backspace would be typed before it.
      {"+bs 'b' -bs", "+bs | 'b' -bs"},
      {"+left *left *left ~", "+left *left *left ~"},
      // A double-click that came in at once: each press and release alone.
      {"~ !1 ^1 ~ !1 ^1", "~ !1 | ^1 ~ | !1 | ^1"},
      // Other buttons, and keys, are apart from the first.
      {"!1 !3 ^3 ^1", "!1 !3 | ^3 ^1"},
      {"+a !1 -a ^1", "+a !1 | -a ^1"},
  };
  for (const Case& c : cases) EXPECT_EQ(frames(c.queue), c.want) << c.queue;
}

TEST(InputBatch, TheHeldEventStartsTheNextFrameOnce) {
  const std::vector<SDL_Event> q = queueOf("+a -a");
  InputBatch b;
  EXPECT_FALSE(b.Begin());
  EXPECT_TRUE(b.Take(q[0]));
  EXPECT_FALSE(b.Take(q[1]));
  const auto held = b.Begin();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->type, SDL_KEYUP);
  EXPECT_TRUE(b.Take(q[0])) << "a new frame takes the key again";
  EXPECT_FALSE(b.Begin()) << "nothing is held twice";
}

}  // namespace
}  // namespace zelmora::ui::toolkit
