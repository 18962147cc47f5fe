#pragma once
// What the security and vault end-to-end tests share: the rows of the screen
// that hold a colour (buttons of one colour stand in several cards), wheel
// scrolling, typing into a field, and the check that no secret of a fixture
// reached anything the debug server publishes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {

// The runs of screen rows (or columns) within area that hold a pixel of the
// colour (or, inverted, of any other colour): {first, last + 1}, in order.
inline std::vector<std::pair<int, int>> ColourRuns(const std::string& shot,
                                                   const std::string& colour, const Box& area,
                                                   bool columns = false, bool invert = false,
                                                   int fuzz = 0) {
  const std::string crop = std::to_string(area.W) + "x" + std::to_string(area.H) + "+" +
                           std::to_string(area.X) + "+" + std::to_string(area.Y);
  const std::string hit = invert ? "black" : "white", miss = invert ? "white" : "black";
  // Matches white, the rest black, then every row (column) averaged to one pixel.
  const std::string scale =
      columns ? std::to_string(area.W) + "x1!" : "1x" + std::to_string(area.H) + "!";
  const RunResult r = RunCommand({"/usr/bin/convert",
                                  shot,
                                  "-crop",
                                  crop,
                                  "+repage",
                                  "-fuzz",
                                  std::to_string(fuzz) + "%",
                                  "-fill",
                                  miss,
                                  "+opaque",
                                  colour,
                                  "-fill",
                                  hit,
                                  "-opaque",
                                  colour,
                                  "-colorspace",
                                  "gray",
                                  "-scale",
                                  scale,
                                  "-depth",
                                  "8",
                                  "txt:-"},
                                 std::chrono::seconds(20));
  std::vector<std::pair<int, int>> runs;
  std::istringstream in(r.Out);
  std::string line;
  int start = -1, last = -1;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    const size_t colon = line.find(':');
    if (comma == std::string::npos || colon == std::string::npos) continue;
    const int at = columns ? std::stoi(line.substr(0, comma))
                           : std::stoi(line.substr(comma + 1, colon - comma - 1));
    if (line.find("#000000") == std::string::npos) {
      if (start < 0) start = at;
      last = at;
    } else if (start >= 0) {
      runs.push_back({start, last + 1});
      start = -1;
    }
  }
  if (start >= 0) runs.push_back({start, last + 1});
  // Anti-aliased glyphs can leave a row without the colour inside one mark.
  std::vector<std::pair<int, int>> merged;
  for (const auto& r : runs) {
    if (!merged.empty() && r.first - merged.back().second <= 3)
      merged.back().second = r.second;
    else
      merged.push_back(r);
  }
  runs = std::move(merged);
  for (auto& [a, b] : runs) {
    a += columns ? area.X : area.Y;
    b += columns ? area.X : area.Y;
  }
  return runs;
}

inline std::vector<std::pair<int, int>> ColourRows(const std::string& shot,
                                                   const std::string& colour, const Box& area,
                                                   int fuzz = 0) {
  return ColourRuns(shot, colour, area, false, false, fuzz);
}

// The box of the colour in the n-th run of rows holding it (from the top).
inline std::optional<Box> NthColourBox(const std::string& shot, const std::string& colour,
                                       const Box& area, size_t n, int minHeight = 8) {
  std::vector<std::pair<int, int>> runs;
  for (const auto& r : ColourRows(shot, colour, area))
    if (r.second - r.first >= minHeight) runs.push_back(r);
  if (n >= runs.size()) return std::nullopt;
  return FindColour(shot, colour,
                    Box{area.X, runs[n].first, area.W, runs[n].second - runs[n].first});
}

// Wheel steps down (positive) or up at the point.
inline void Wheel(int x, int y, int steps) {
  RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
              "--repeat", std::to_string(steps < 0 ? -steps : steps), steps < 0 ? "4" : "5"},
             std::chrono::seconds(10));
  Settle();
}

// Clicks into a field and types text.
inline void TypeAt(int x, int y, const std::string& text) {
  Click(x, y);
  XType(text);
  Settle();
}

// Everything the debug server publishes: state, tree as text and JSON and
// the dump, each also in its detail form, and the events.
inline std::string Published(UIProcess& ui) {
  std::string all = ui.Get("/events").Body + "\n" + ui.Get("/events/tail").Body + "\n";
  for (const char* path : {"/state", "/tree", "/tree?format=json", "/"})
    for (const char* detail : {"", "detail=1"}) {
      const std::string p = path;
      const char* sep = !*detail ? "" : p.find('?') == std::string::npos ? "?" : "&";
      all += ui.Get(p + sep + detail).Body + "\n";
    }
  return all;
}

inline void ExpectNoneOf(UIProcess& ui, const std::vector<std::string>& secrets) {
  const std::string all = Published(ui);
  for (const auto& s : secrets) EXPECT_EQ(all.find(s), std::string::npos) << s;
}

}  // namespace zelmora::tests::e2e
