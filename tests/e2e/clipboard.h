#pragma once
// Copying a token shown once as a person does: a click into its line,
// Ctrl+A and Ctrl+C, then the X clipboard read back with xclip.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/security/security_probe.h"

namespace zelmora::tests::e2e {

// The CLIPBOARD selection's text; empty when nobody holds it.
inline std::string Clipboard() {
  const RunResult r =
      RunCommand({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, std::chrono::seconds(10));
  return r.Status == 0 ? r.Out : "";
}

// Puts text on the clipboard as a copy in another program does, and waits
// until the clipboard hands it out: xclip's background half takes the
// selection only when it flushes, which may be after the command returned, so
// a paste at once could still get the clipboard's previous text.
inline bool SetClipboard(UIProcess& ui, const std::string& text) {
  const std::string path = ::testing::TempDir() + "clipboard-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << text;
  RunCommand({"/usr/bin/xclip", "-selection", "clipboard", "-i", path}, std::chrono::seconds(10));
  return ui.WaitFor([&] { return Clipboard() == text; });
}

// Clicks into the line at x, y, selects all of it, copies it, and waits for
// the clipboard to hold want.
inline bool CopiedWithKeys(UIProcess& ui, int x, int y, const std::string& want) {
  Click(x, y);
  XKey("ctrl+a");
  XKey("ctrl+c");
  return ui.WaitFor([&] { return Clipboard() == want; });
}

// The first run of rows within area holding text of the colour, no higher
// than a line: the box of its pixels.
inline std::optional<Box> TextLine(const std::string& shot, const std::string& colour,
                                   const Box& area, int maxHeight = 20) {
  for (const auto& [a, b] : ColourRows(shot, colour, area, 25))
    if (b - a >= 4 && b - a <= maxHeight)
      return FindColour(shot, colour, Box{area.X, a, area.W, b - a}, 25);
  return std::nullopt;
}

// Takes screenshots until find sees what it looks for in one; its answer.
template <class F>
auto WaitSeen(UIProcess& ui, const std::string& name, F&& find) {
  decltype(find(std::string())) found;
  ui.WaitFor([&] { return (found = find(ui.Screenshot(name))).has_value(); });
  return found;
}

}  // namespace zelmora::tests::e2e
