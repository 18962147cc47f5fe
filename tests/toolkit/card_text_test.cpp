#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"
#include "ui/util/text.h"

namespace zelmora::ui::toolkit {
namespace {

const std::string dots = "\xE2\x80\xA6";

std::string times(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

bool endsWithDots(const std::string& s) {
  return s.size() >= 3 && s.compare(s.size() - 3, 3, dots) == 0;
}

struct CapCase {
  std::string name;
  std::string text;
  bool oneLine;  // the one-line style; else the card's
  float width;
  bool cut;  // shown with "…"
};

// What a card shows of a text: the whole of a short one; at most its lines of
// a long one, cut with "…" between characters, never inside one.
TEST(CardText, ShowsAtMostItsLinesCutAtACharacter) {
  Headless hl;
  hl.BeginFrame();
  const size_t mib = size_t{1} << 20;
  const std::vector<CapCase> cases = {
      {"short", "Fix the login form", false, 300, false},
      {"three short lines", "one\ntwo\nthree", false, 300, false},
      {"ten lines", times("line\n", 10), false, 300, true},
      {"1 MiB of one word", std::string(mib, 'x'), false, 300, true},
      {"1 MiB of words", times("word ", mib / 5), false, 300, true},
      {"1 MiB of two-byte characters", times("\xC3\xA9", mib / 2), false, 300, true},
      {"1 MiB of three-byte characters", times("\xE2\x82\xAC", mib / 3), false, 300, true},
      {"three-byte characters, one line", times("\xE2\x82\xAC", mib / 3), true, 300, true},
      {"a cut text that fits a very wide card", std::string(5000, 'x'), false, 1e7f, true},
      {"a cut text that fits a very wide line", std::string(5000, 'x'), true, 1e7f, true},
  };
  for (const CapCase& c : cases) {
    const TextStyle s = c.oneLine ? OneLine(TextStyle{}) : CardText(TextStyle{});
    const std::string shown = ShownText(c.text, s, c.width);
    EXPECT_EQ(endsWithDots(shown), c.cut) << c.name;
    if (!c.cut) {
      EXPECT_EQ(shown, c.text) << c.name;
    }
    EXPECT_EQ(util::ValidUTF8(shown), shown) << c.name;
    EXPECT_LT(shown.size(), size_t{4} * 1024) << c.name;
    // As tall as the lines it shows, measured as it is drawn.
    const float lines = MeasureText(c.text, s, c.oneLine ? 0 : c.width).y / PixelSize(s);
    if (!c.oneLine) {
      EXPECT_LE(lines, CardLines + 0.01f) << c.name;
      EXPECT_EQ(MeasureText(shown, TextStyle{}, c.width).y, lines * PixelSize(s)) << c.name;
    }
  }
  hl.EndFrame();
}

// A card's label takes the height of the lines it shows, however long its text.
TEST(CardText, LabelIsAsTallAsItsLines) {
  Headless hl;
  const std::string title = times("a very long task title ", 50000);
  for (int frame = 0; frame < 2; ++frame) {
    hl.BeginFrame();
    SetCursor(ImVec2(10, 10));
    PushRegion(Rect{ImVec2(10, 10), ImVec2(310, 800)});
    const TextStyle s = CardText(TextStyle{});
    const Rect r = Label(title, s);
    PopRegion();
    hl.EndFrame();
    EXPECT_EQ(r.H(), CardLines * PixelSize(s));
    EXPECT_LE(r.W(), 300);
  }
}

}  // namespace
}  // namespace zelmora::ui::toolkit
