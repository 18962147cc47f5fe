#pragma once
// What the repository and CI/CD end-to-end tests share: a signed-in client on
// a route, and finding things on screen by colour where automation has no
// target (the screens' buttons are drawn in colours of their own).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/e2e/harness.h"

namespace zelmora::tests::e2e {

struct Box {
  int X = 0, Y = 0, W = 0, H = 0;
  int CX() const { return X + W / 2; }
  int CY() const { return Y + H / 2; }
};

// The bounding box of the pixels of exactly this colour ("#RRGGBB") within
// the area of the display given; none when no pixel has it. Fills keep their
// colour exactly; text is blended with what lies beneath, so finding it needs
// a tolerance (fuzz, in percent).
inline std::optional<Box> FindColour(const std::string& shot, const std::string& colour,
                                     const Box& area, int fuzz = 0) {
  const std::string crop = std::to_string(area.W) + "x" + std::to_string(area.H) + "+" +
                           std::to_string(area.X) + "+" + std::to_string(area.Y);
  const RunResult r = RunCommand({"/usr/bin/convert",
                                  shot,
                                  "-crop",
                                  crop,
                                  "+repage",
                                  "-fuzz",
                                  std::to_string(fuzz) + "%",
                                  "-fill",
                                  "black",
                                  "+opaque",
                                  colour,
                                  "-fill",
                                  "white",
                                  "-opaque",
                                  colour,
                                  "-bordercolor",
                                  "black",
                                  "-border",
                                  "1",
                                  "-format",
                                  "%@",
                                  "info:"},
                                 std::chrono::seconds(20));
  std::smatch m;
  const std::regex geo("(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)");
  if (r.Status != 0 || !std::regex_search(r.Out, m, geo)) return std::nullopt;
  Box b{std::stoi(m[3]) - 1 + area.X, std::stoi(m[4]) - 1 + area.Y, std::stoi(m[1]),
        std::stoi(m[2])};
  // An image without the colour trims to nothing or to all of itself.
  if (b.W == 0 || b.H == 0 || b.W >= area.W + 2 || b.X < area.X) return std::nullopt;
  return b;
}

// The screen's content area right of the sidebar and below the top bar.
inline Box ContentArea(int w = 1280, int h = 800) {
  return Box{221, 46, w - 221, h - 46};
}

// Clicks there, then moves the pointer off to an empty corner so no hover
// highlight changes the colours of what was clicked.
inline void ClickAt(int x, int y) {
  XClick(x, y);
  RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", "700", "790"}, std::chrono::seconds(10));
}

inline void WindowSize(int w, int h) {
  RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowsize", std::to_string(w),
              std::to_string(h)},
             std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The recorded calls of one method, oldest first, as JSON.
inline nlohmann::json Calls(TestServerProcess& srv, const std::string& method) {
  auto j = nlohmann::json::parse(srv.CallsJSON(method), nullptr, false);
  return j.is_array() ? j : nlohmann::json::array();
}

// The debug events as "source|action|detail".
inline std::vector<std::string> Events(UIProcess& ui) {
  std::vector<std::string> out;
  const auto j = nlohmann::json::parse(ui.Get("/events").Body, nullptr, false);
  if (!j.is_array()) return out;
  for (const auto& e : j)
    out.push_back(e.value("src", "") + "|" + e.value("act", "") + "|" + e.value("detail", ""));
  return out;
}

inline bool HasEvent(UIProcess& ui, const std::string& e) {
  for (const auto& x : Events(ui))
    if (x == e) return true;
  return false;
}

// The widget tree as JSON.
inline nlohmann::json Tree(UIProcess& ui) {
  return nlohmann::json::parse(ui.Get("/tree?format=json").Body, nullptr, false);
}

}  // namespace zelmora::tests::e2e
