#include "ui/toolkit/laid_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

struct Seen {
  std::string name;
  float x, y;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen() {
  std::vector<Seen> out;
  for (const LaidClickable& c : ClickablesLaidOut())
    out.push_back({c.Name, c.Box.Min.x, c.Box.Min.y});
  return out;
}

// A button, a disabled one, a card holding texts and a button of its own, a
// row with a long text and an area below the window, laid out in one frame.
class LaidOut : public ::testing::Test {
 protected:
  void TearDown() override { RecordLayout(false); }

  void frame() {
    hl.BeginFrame();
    SetCursor(ImVec2(10, 10));
    Button(save, "Save", ButtonStyle{});
    SetCursor(ImVec2(10, 60));
    ButtonStyle off;
    off.Disabled = true;
    Button(gone, "Gone", off);
    SetCursor(ImVec2(10, 110));
    ClickArea(card, [&] {
      Label("alpha", TextStyle{});
      Label("beta", TextStyle{});
      Button(open, "Open", ButtonStyle{});
    });
    SetCursor(ImVec2(300, 10));
    ClickArea(row, [&] { Label(longText, TextStyle{}); });
    SetCursor(ImVec2(10, 1000));
    ClickArea(below, [&] { Label("below", TextStyle{}); });
    hl.EndFrame();
  }

  Headless hl{600, 300};
  Clickable save, gone, card, open, row, below;
  // Three-byte characters, so that the cut falls inside one.
  std::string longText = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "\xE2\x82\xAC";
    return s;
  }();
};

TEST_F(LaidOut, EachClickableShownIsNamedByItsLabelOrTheTextsInsideIt) {
  RecordLayout(true);
  frame();
  const std::string cut = longText.substr(0, ClickableNameBytes / 3 * 3);
  // An area is recorded once its body, and any clickable inside it, is laid
  // out; a disabled button and an area outside the window are not clickable.
  EXPECT_EQ(seen(), (std::vector<Seen>{{"Save", 10, 10},
                                       {"Open", ClickablesLaidOut()[1].Box.Min.x,
                                        ClickablesLaidOut()[1].Box.Min.y},
                                       {"alpha beta Open", 10, 110},
                                       {cut, 300, 10}}));
  const Rect& saved = ClickablesLaidOut()[0].Box;
  EXPECT_GT(saved.W(), 0);
  EXPECT_GT(saved.H(), 0);
  // The card's button lies below the card's two texts.
  EXPECT_GT(ClickablesLaidOut()[1].Box.Min.y, ClickablesLaidOut()[2].Box.Min.y + 20);

  // The next frame starts a record of its own.
  frame();
  EXPECT_EQ(ClickablesLaidOut().size(), 4u);
}

TEST_F(LaidOut, NothingIsKeptWhileNobodyAsks) {
  frame();
  EXPECT_TRUE(ClickablesLaidOut().empty());
  RecordLayout(true);
  frame();
  ASSERT_FALSE(ClickablesLaidOut().empty());
  RecordLayout(false);
  EXPECT_TRUE(ClickablesLaidOut().empty());
  frame();
  EXPECT_TRUE(ClickablesLaidOut().empty());
  EXPECT_TRUE(EditorsLaidOut().empty());
}

}  // namespace
}  // namespace zelmora::ui::toolkit
