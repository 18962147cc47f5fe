/*
 * Tests the markdown code in two parts. parseMD, stripMDInline and its reference, parseTableRow
 * and the text helpers are checked as pure functions on strings, with blocks printed one line each
 * by show; the fast inline stripper is also compared with the reference on random texts. The
 * renderer tests draw through layoutMarkdown inside a 600-wide scroll area and read the laid
 * blocks from a MarkdownView. Its ops, heights, colours and parse and measure counters show what
 * each block kind draws, and that work is cached per text and per width.
 */
#include "ui/page/common/markdown.h"

#include <gmock/gmock.h>

#include <random>

#include "tests/page/common/page_fixture.h"
#include "tests/page/knowledge/knowledge_client.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::testing {
namespace {

using page::mdBlock;
using page::parseMD;
using ::testing::ElementsAre;
using Rows = std::vector<std::vector<std::string>>;

// A block as text: kind, then what it carries, for one-line comparisons.
std::string show(const mdBlock& b) {
  std::string s = b.kind;
  // Content is shown when present, and always for paragraphs and headings, whose kind starts with
  // h but is not hr. Lines follow in brackets and table rows in braces with | between cells, as in
  // table {A|B} {1|2}.
  if (!b.content.empty() || b.kind == "p" || (b.kind[0] == 'h' && b.kind != "hr"))
    s += " '" + b.content + "'";
  for (const auto& l : b.lines) s += " [" + l + "]";
  for (const auto& r : b.rows) {
    s += " {";
    for (size_t i = 0; i < r.size(); ++i) s += (i ? "|" : "") + r[i];
    s += "}";
  }
  return s;
}

std::vector<std::string> shown(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& b : parseMD(text)) out.push_back(show(b));
  return out;
}

TEST(MarkdownParse, BlocksOfEveryKind) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  // Headings need one to four # then a space. A paragraph joins its lines with spaces until a
  // quote, a table or a # line breaks it. Under a paragraph, --- and *** start a rule, but ___,
  // list items and ---- join it. Fenced lines stay raw, \r included. 12. y alone is a paragraph
  // but continues a list begun by 1. A bare > ends a quote. Table rows of dashes, or rows holding
  // ---, are dropped.
  const std::vector<Case> cases = {
      {"", {}},
      {"\n  \n\t\n", {}},
      {"# One\n## Two\n### Three\n#### Four", {"h1 'One'", "h2 'Two'", "h3 'Three'", "h4 'Four'"}},
      {"##### Five", {"p '##### Five'"}},
      {"#tag one\nnext", {"p '#tag one next'"}},
      {"text\n#tag", {"p 'text'", "p '#tag'"}},
      {"#\n##\n#### ", {"p '#'", "p '##'", "p '####'"}},
      {"#   Title", {"h1 '  Title'"}},
      {"# **Bold** title", {"h1 'Bold title'"}},
      // Fences keep their lines as typed, a language name is ignored, and an
      // unclosed fence runs to the end.
      {"```\n  x := 1\n```", {"code '  x := 1' [  x := 1]"}},
      {"```go\na\r\n# not a heading\n ``` \nafter",
       {"code 'a\r\n# not a heading' [a\r] [# not a heading]", "p 'after'"}},
      {"```\na", {"code 'a' [a]"}},
      {"```", {"code"}},
      {"---\n***\n___", {"hr", "hr", "hr"}},
      {"----", {"p '----'"}},
      {"* * *", {"ul [* *]"}},
      {"para\n---", {"p 'para'", "hr"}},
      {"para\n___", {"p 'para ___'"}},
      {"para\n***", {"p 'para'", "hr"}},
      {"para\n- item\n1. one\n----", {"p 'para - item 1. one ----'"}},
      {"para\n> q\n|t|", {"p 'para'", "quote 'q'", "table {t}"}},
      {"- x\n  * y\n- z", {"ul [x] [y] [z]"}},
      {"- [link](u) **b**", {"ul [link b]"}},
      {"1. x\n12. y\n3. z", {"ol [x] [y] [z]"}},
      {"12. y", {"p '12. y'"}},
      {"1. a\n1234. b", {"ol [a]", "p '1234. b'"}},
      {"1. a\n2.b", {"ol [a]", "p '2.b'"}},
      {"> **quoted**\n> two\n>\nafter", {"quote '**quoted**\ntwo'", "p '> after'"}},
      {"| A | B |\n|---|---|\n| 1 | 2 |", {"table {A|B} {1|2}"}},
      {"|---|\n|:---:|", {}},
      {"| a --- b |\n| c |", {"table {c}"}},
      {"|\n|| x ||", {"table {} {x}"}},
      {"| A | B | C |\n| 1 |", {"table {A|B|C} {1}"}},
      {"**bold** and [link](x)", {"p 'bold and link'"}},
      {"\xC2\xA0 # nbsp heading \xE2\x80\x83", {"h1 'nbsp heading'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(c.text), c.want);
  }
}

TEST(MarkdownParse, InlineReductionAndTableCells) {
  struct Case {
    std::string in, want;
  };
  // Links become their text, and images keep the !. Bold markers are removed while single *, _ and
  // backticks stay. A link left open stays as typed. Removing one link can join a ] to a ( behind
  // it, which then forms another link.
  const std::vector<Case> cases = {
      {"[text](target)", "text"},
      {"![alt](image)", "!alt"},
      {"[x] see [y](z)", "x] see [y"},
      {"[a](b) and [c](d)", "a and c"},
      {"[](x)[](y)", ""},
      {"[[a](b)](c)", "a"},
      {"[a](b", "[a](b"},
      {"a](b) [c", "a](b) [c"},
      {"***", "*"},
      {"****x**", "x"},
      {"_a_ `b` *c*", "_a_ `b` *c*"},
      // A deletion joins a "]" to a "(" behind it: the search finds it.
      {"[a]x](y)(z)", "a]x(z)"},
      {"[[a]](x)(y)", "a"},
      {"[[b]x](c)(d)", "[b]x(d)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(page::stripMDInline(c.in), c.want);
    EXPECT_EQ(page::stripMDInlineReference(c.in), c.want);
  }
  // Outer pipes are dropped, and cells are trimmed and stripped of inline markup. An empty middle
  // cell stays, a lone pipe gives one empty cell, and doubled outer pipes add no empty cells.
  EXPECT_THAT(page::parseTableRow("| **a** | [b](c) |  |"), ElementsAre("a", "b", ""));
  EXPECT_THAT(page::parseTableRow("|"), ElementsAre(""));
  EXPECT_THAT(page::parseTableRow("||a|b||"), ElementsAre("a", "b"));
}

TEST(MarkdownParse, FastReductionMatchesThePlainSearch) {
  // Texts drawn from the characters that matter, so links overlap, nest and
  // break off in every way.
  std::mt19937 rng(7);
  const std::string alphabet = "[]()*!a ";
  // The fixed seed makes these 20000 texts of under 24 characters the same on every run.
  for (int n = 0; n < 20000; ++n) {
    std::string s(rng() % 24, ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    ASSERT_EQ(page::stripMDInline(s), page::stripMDInlineReference(s)) << s;
  }
  // Many links in one paragraph, as in a generated index page.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "[l" + std::to_string(i) + "](u) **x** ";
  EXPECT_EQ(page::stripMDInline(many), page::stripMDInlineReference(many));
}

TEST(MarkdownParse, BoxCharactersTrimAndRepair) {
  // Box drawing characters map to ASCII one for one, so two rules become two dashes. Characters
  // without a mapping, and an incomplete sequence, stay as they are.
  EXPECT_EQ(page::normalizeBoxChars("┌─┐"), "+-+");
  EXPECT_EQ(page::normalizeBoxChars("┌──┐"), "+--+");
  EXPECT_EQ(page::normalizeBoxChars("a ▶ b ► ▼ ▲ ◀ ◄ ┆ ┊ ║ ═ │ ╬"), "a > b > v ^ < < : : | = | +");
  EXPECT_EQ(page::normalizeBoxChars("╭ ━ ┄"), "╭ ━ ┄");
  EXPECT_EQ(page::normalizeBoxChars("\xE2\x94"), "\xE2\x94");

  struct Trim {
    std::string in, want;
  };
  // Invalid bytes are kept, not trimmed, and a blank string trims to empty.
  const std::vector<Trim> trims = {
      {" \t a b \r", "a b"},
      {"\xE3\x80\x80x\xC2\x85", "x"},
      {"x\xE2\x80\x8B", "x\xE2\x80\x8B"},  // a zero-width space is no white space
      {"x \xE2\x80", "x \xE2\x80"},        // a truncated sequence stays text
      {"\x80\x80\x80\x80 ", "\x80\x80\x80\x80"},
      {"  ", ""},
  };
  for (const Trim& t : trims) EXPECT_EQ(page::trimSpace(t.in), t.want) << t.in;

  // The explicit length keeps the NUL in the string. The NUL and each of the three invalid bytes
  // become one replacement sequence, while a and b pass through.
  EXPECT_EQ(page::repairText(std::string("a\0b\xFF\xE2\x82", 6)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(page::repairText("ok ✓"), "ok ✓");
}

// ---- the renderer -----------------------------------------------------------------

class MarkdownRender : public PageTest<WorkClient> {
 protected:
  // Each call is one frame with the markdown inside a 600-pixel-wide scroll area named ##md.
  toolkit::Rect draw(std::string_view text, float heightPx = 700) {
    return frame([&](toolkit::Context& gtx) {
      toolkit::BeginScroll("##md", ImVec2(600, heightPx));
      const toolkit::Rect r = page::layoutMarkdown(gtx, th, view, text);
      toolkit::EndScroll();
      return r;
    });
  }
  const page::mdLaidBlock& laid(size_t i) { return view.Laid(th, width())[i]; }
  float width() {
    // The scroll area's own width, as the renderer saw it.
    return lastWidth;
  }
  std::vector<std::string> texts(const page::mdLaidBlock& b) {
    std::vector<std::string> out;
    for (const auto& op : b.ops)
      if (op.kind == page::mdOp::Text) out.emplace_back(op.text);
    return out;
  }
  void SetUp() override {
    PageTest::SetUp();
    // Matches the 600 width that draw uses; it is set by the tests, not read back from the
    // renderer.
    lastWidth = 600;
  }

  page::MarkdownView view;
  float lastWidth = 0;
};

TEST_F(MarkdownRender, EachBlockKindInItsStyleAndColours) {
  // Eleven blocks: four headings, a paragraph, a rule, a code fence, a quote, a bullet list, an
  // ordered list and a three-row table. The fence holds a box line, an empty line and a
  // 400-character line.
  const std::string doc =
      "# Title\n## Sub\n### Third\n#### Fourth\npara **x**\n---\n"
      "```\n┌──┐\n\n" +
      std::string(400, 'w') +
      "\n```\n> q1\n> q2\n- a\n- b\n3. c\n4. d\n"
      "| H1 | H2 |\n|---|---|\n| r1 | x |\n| r2 | y |\n| r3 | z |\n";
  const toolkit::Rect r = draw(doc);
  ASSERT_EQ(view.Blocks(doc).size(), 11u);
  lastWidth = 600;
  const auto& all = view.Laid(th, 600);
  // Laying out at 600 again must not measure, so the frame itself measured at 600.
  ASSERT_EQ(view.Measures(), 1) << "the frame measured at another width";
  // The drawn height equals the last entry of Tops.
  EXPECT_NEAR(r.H(), view.Tops().back(), 0.5f);

  const auto textCol = [&](size_t block) { return all[block].ops[0].col; };
  EXPECT_EQ(textCol(0), theme::ColorText);
  EXPECT_EQ(all[0].ops[0].style, page::mdH1);
  EXPECT_EQ(page::mdTextStyle(th, page::mdH1).Size, 21);
  EXPECT_EQ(page::mdTextStyle(th, page::mdH1).Weight, theme::Bold);
  EXPECT_EQ(page::mdTextStyle(th, page::mdH2).Size, 17.5f);
  EXPECT_EQ(textCol(2), theme::ColorAccent);
  EXPECT_EQ(textCol(3), theme::ColorTextMuted);
  EXPECT_EQ(texts(all[4]), std::vector<std::string>{"para x"});
  EXPECT_EQ(page::mdTextStyle(th, page::mdParagraph).Size, 12.25f);

  // The rule: one unit across the width, border colour.
  ASSERT_EQ(all[5].ops.size(), 1u);
  EXPECT_EQ(all[5].ops[0].col, theme::ColorBorder);
  EXPECT_EQ(all[5].ops[0].w, 600);
  EXPECT_NEAR(all[5].height, toolkit::Dp(17), 0.01f);

  // Code: fill, then outline, then the lines; box characters replaced, an
  // empty line 14 high, a long line cut with an ellipsis.
  const auto& code = all[6];
  ASSERT_GE(code.ops.size(), 4u);
  EXPECT_EQ(code.ops[0].kind, page::mdOp::RoundFill);
  EXPECT_EQ(code.ops[0].col, page::mdCodeFill);
  EXPECT_EQ(code.ops[1].kind, page::mdOp::RoundStroke);
  EXPECT_EQ(code.ops[1].col, theme::ColorBorder);
  const auto lines = texts(code);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "+--+");
  // The long line is cut to end in the ellipsis sequence, so it is shorter than its 400 bytes.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "\xE2\x80\xA6");
  EXPECT_LT(lines[1].size(), 400u);
  EXPECT_EQ(code.ops[2].col, theme::ColorSuccess);
  EXPECT_TRUE(page::mdTextStyle(th, page::mdCode).Mono);
  const float lh = toolkit::Sp(12);
  // The empty code line draws no text but adds Dp(14) between the two drawn lines.
  EXPECT_NEAR(code.ops[3].y - code.ops[2].y, lh + toolkit::Dp(14), 0.01f);

  // Quote: one italic label of two lines beside one bar over both.
  const auto& q = all[7];
  const auto bar = std::find_if(q.ops.begin(), q.ops.end(),
                                [](const page::mdOp& op) { return op.kind == page::mdOp::Fill; });
  ASSERT_NE(bar, q.ops.end());
  EXPECT_EQ(bar->col, theme::ColorAccent);
  EXPECT_EQ(bar->w, toolkit::Dp(3));
  EXPECT_EQ(texts(q), (std::vector<std::string>{"q1", "q2"}));
  // The bar spans Dp(16) of padding plus two body lines of Sp(12.25).
  EXPECT_NEAR(bar->h, toolkit::Dp(16) + 2 * toolkit::Sp(12.25f), 0.01f);
  EXPECT_TRUE(page::mdTextStyle(th, page::mdQuote).Italic);

  // Each item draws a bullet marker op before its text.
  EXPECT_EQ(texts(all[8]),
            (std::vector<std::string>{"  \xE2\x80\xA2  ", "a", "  \xE2\x80\xA2  ", "b"}));
  // Ordered lists count from 1 whatever the text said.
  EXPECT_EQ(texts(all[9])[0], " 1.  ");
  // The table begins with its outline.
  EXPECT_EQ(all[10].ops[0].kind, page::mdOp::RoundStroke);
}

TEST_F(MarkdownRender, OrderedMarkersAndTableFills) {
  // The index is zero-based, and the marker is padded so one- and two-digit numbers take the same
  // width: 8 gives " 9.  " and 9 gives "10.  ".
  EXPECT_EQ(page::orderedMarker(0), " 1.  ");
  EXPECT_EQ(page::orderedMarker(8), " 9.  ");
  EXPECT_EQ(page::orderedMarker(9), "10.  ");
  EXPECT_EQ(page::orderedMarker(122), "123.  ");
  // Blank lines separate the list and the two tables, giving three blocks.
  const std::string doc = "3. a\n4. b\n\n| H |\n| r1 |\n| r2 |\n| r3 |\n\n|only|";
  draw(doc);
  const auto& all = view.Laid(th, 600);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(texts(all[0]), (std::vector<std::string>{" 1.  ", "a", " 2.  ", "b"}));
  // Markers are drawn in the accent colour and item text in the plain text colour.
  EXPECT_EQ(all[0].ops[0].col, theme::ColorAccent);
  EXPECT_EQ(all[0].ops[1].col, theme::ColorText);

  // Border first, then the header fill, and only the third row striped.
  std::vector<std::pair<int, toolkit::Color>> shapes;
  for (const auto& op : all[1].ops)
    if (op.kind != page::mdOp::Text) shapes.push_back({op.kind, op.col});
  EXPECT_EQ(shapes, (std::vector<std::pair<int, toolkit::Color>>{
                        {page::mdOp::RoundStroke, theme::ColorBorder},
                        {page::mdOp::Fill, page::mdCodeFill},
                        {page::mdOp::Fill, page::mdStripeFill}}));
  EXPECT_EQ(all[1].ops[2].col, theme::ColorAccent);  // the header cell
  // A table of one row is all header.
  EXPECT_EQ(all[2].ops[1].col, page::mdCodeFill);
  EXPECT_EQ(all[2].ops[2].style, page::mdHeaderCell);
}

TEST_F(MarkdownRender, TooManyCellsClipInsteadOfWrappingAtNoWidth) {
  std::string row = "|";
  for (int i = 0; i < 4000; ++i) row += " c" + std::to_string(i) + " |";
  draw("| a | b |\n" + row);
  const auto& t = view.Laid(th, 600)[0];
  // The header's two cells show; the 4,000 others have no width and draw
  // nothing, and their row is one line high.
  EXPECT_EQ(texts(t), (std::vector<std::string>{"a", "b"}));
  // Each row is Dp(8) plus one line, and the table's height is Dp(4) plus its two rows plus Dp(8).
  const float rowH = toolkit::Dp(8) + toolkit::Sp(12);
  EXPECT_NEAR(t.height, toolkit::Dp(4) + 2 * rowH + toolkit::Dp(8), 0.01f);
}

TEST_F(MarkdownRender, ParsesOncePerTextAndMeasuresOncePerWidth) {
  std::string doc;
  for (int i = 0; i < 2000; ++i) doc += "## Part " + std::to_string(i) + "\n\nSome text.\n\n";
  // The scroll bar that the long text brings narrows the width once.
  for (int i = 0; i < 3; ++i) draw(doc);
  const int measured = view.Measures();
  EXPECT_LE(measured, 2);
  for (int i = 0; i < 5; ++i) draw(doc);
  EXPECT_EQ(view.Parses(), 1);
  EXPECT_EQ(view.Measures(), measured);
  // A changed text is parsed and measured once more.
  draw(doc + "x");
  EXPECT_EQ(view.Parses(), 2);
  EXPECT_EQ(view.Measures(), measured + 1);
  // Another width measures again; the text is not parsed again.
  frame([&](toolkit::Context& gtx) {
    toolkit::BeginScroll("##md", ImVec2(400, 700));
    page::layoutMarkdown(gtx, th, view, doc + "x");
    toolkit::EndScroll();
    return toolkit::Rect{};
  });
  EXPECT_EQ(view.Parses(), 2);
  EXPECT_EQ(view.Measures(), measured + 2);
}

TEST_F(MarkdownRender, BlankTextDrawsNothing) {
  const toolkit::Rect r = draw("\n   \n");
  // Blank text yields no blocks, so the rectangle is empty.
  EXPECT_EQ(r.W(), 0);
  EXPECT_EQ(r.H(), 0);
}

TEST_F(MarkdownRender, HeightsAreWhatTheBlocksTake) {
  // A paragraph wrapped over several lines is exactly that many lines high.
  const std::string p(3000, 'a');
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word ";
  draw(words);
  const auto& b = view.Laid(th, 600)[0];
  const size_t n = texts(b).size();
  EXPECT_GT(n, 3u);
  // The height is Dp(6) plus one body line per drawn text op, and here each op is one wrapped
  // line.
  EXPECT_NEAR(b.height, toolkit::Dp(6) + static_cast<float>(n) * toolkit::Sp(12.25f), 0.01f);
}

}  // namespace
}  // namespace zelmora::ui::testing
