/*
 * Turns parsed markdown blocks into per-block lists of draw operations at a given width, then
 * draws the ones in view. A Builder appends text and shape ops for one block, with y measured from
 * the block's top. layBlock picks the block's kind and fills an mdLaidBlock with its ops, height
 * and widest extent. MarkdownView caches the parse by text and the layout by width, UI scale and
 * text size. layoutMarkdown calls Blocks, then Laid, then Tops, and offsets each visible block's
 * ops by its top.
 */
#include "ui/page/common/markdown.h"

#include <algorithm>

#include "ui/toolkit/inline_offset_list.h"
#include "ui/toolkit/wrap.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

using Owned = std::vector<std::unique_ptr<std::string>>;

// Ops hold string_views, so any string made during layout lives in the block's owned list; each
// sits behind its own unique_ptr, so the list growing never moves text a view points into.
const std::string& keep(Owned& owned, std::string s) {
  return *owned.emplace_back(std::make_unique<std::string>(std::move(s)));
}

constexpr float fixedSize = 12;  // code lines and table cells, whatever the theme

// Builds one block's ops at a width; y runs down from the block's top.
class Builder {
 public:
  Builder(const Theme& th, mdLaidBlock& out, float width) : th(th), out(out), width(width) {}

  float px(uint8_t style) const { return PixelSize(mdTextStyle(th, style)); }

  // A clipW of zero leaves the text unclipped; above zero it becomes the op's width, and drawing
  // clips to it.
  void text(uint8_t style, float x, float y, std::string_view s, float clipW = 0) {
    mdOp op;
    op.kind = mdOp::Text;
    op.style = style;
    op.col = mdTextStyle(th, style).Col;
    op.x = x;
    op.y = y;
    op.w = clipW;
    op.text = s;
    out.ops.push_back(op);
  }
  void shape(mdOp::Kind k, toolkit::Color c, float x, float y, float w, float h, float r = 0) {
    mdOp op;
    op.kind = k;
    op.col = c;
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.radius = r;
    out.ops.push_back(op);
  }
  // s wrapped at wrapW (no wrapping at zero or below) from (x, y); the
  // height it takes, one line at least. Line breaks in s start new lines.
  float wrapped(uint8_t style, float x, float y, std::string_view s, float wrapW) {
    const TextStyle ts = mdTextStyle(th, style);
    const float lh = PixelSize(ts);
    float h = 0;
    size_t start = 0;
    // Each newline-separated part is laid on its own: "a\nb" with no wrap width gives two lines,
    // twice the line height.
    while (true) {
      const size_t nl = s.find('\n', start);
      const std::string_view part =
          s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
      if (wrapW <= 0) {
        text(style, x, y + h, part);
        note(x + MeasureText(part, ts).x);
        h += lh;
      } else {
        const auto lines = WrapLines(part, ts, wrapW);
        for (const auto& [b, e] : lines) {
          text(style, x, y + h, part.substr(b, e - b), wrapW);
          h += lh;
        }
        // A part that wrapped counts as the full wrap width; one that did not counts its measured
        // width.
        note(x + (lines.size() > 1 ? wrapW : MeasureText(part, ts).x));
      }
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    return h;
  }
  // Widths are clamped to the block's width, so an over-long unwrapped line never widens the block
  // past it.
  void note(float right) { out.width = std::max(out.width, std::min(right, width)); }

  const Theme& th;
  mdLaidBlock& out;
  float width;
};

float heading(Builder& b, uint8_t style, const mdBlock& blk, float top, float bottom) {
  // Margins are given in dp and scaled here; an h1's 12 above and 6 below add to its wrapped
  // height.
  const float h = b.wrapped(style, 0, Dp(top), blk.content, b.width);
  return Dp(top) + h + Dp(bottom);
}

float codeBlock(Builder& b, const mdBlock& blk, Owned& owned) {
  const TextStyle ts = mdTextStyle(b.th, mdCode);
  const float lh = PixelSize(ts);
  const std::string& shown = keep(owned, normalizeBoxChars(blk.content));
  // 14 dp of padding on each side of the code lines.
  const float innerW = std::max(0.0f, b.width - Dp(28));
  // The lines first, into a list of their own, so the surface goes beneath.
  std::vector<mdOp> lines;
  // The swap sets earlier ops aside and leaves an empty list for the lines; the second swap puts
  // the earlier ops back and holds the lines in lines.
  std::swap(lines, b.out.ops);
  // The box starts 4 dp down and its text 10 dp inside it.
  float y = Dp(4) + Dp(10), widest = 0;
  size_t start = 0;
  while (true) {
    const size_t nl = shown.find('\n', start);
    std::string_view line = std::string_view(shown).substr(
        start, nl == std::string::npos ? std::string::npos : nl - start);
    if (line.empty()) {
      // Blank lines take a fixed 14 dp instead of a line height.
      y += Dp(14);
    } else {
      float w = MeasureText(line, ts).x;
      // Code lines are never wrapped: a too-wide one is cut with an ellipsis to the inner width,
      // its text kept in owned.
      if (w > innerW) {
        line = keep(owned, EllipsizeText(line, ts, innerW));
        w = innerW;
      }
      widest = std::max(widest, w);
      b.text(mdCode, Dp(14), y, line, innerW);
      y += lh;
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  std::swap(lines, b.out.ops);
  const float boxW = std::min(b.width, widest + Dp(28));
  // y already holds the 4 dp above the box, so that comes off; with one 16 px line at 1 px per dp,
  // y is 30, boxH 36 and the block 44 tall.
  const float boxH = y + Dp(10) - Dp(4);
  b.shape(mdOp::RoundFill, mdCodeFill, 0, Dp(4), boxW, boxH, Dp(6));
  b.shape(mdOp::RoundStroke, theme::ColorBorder, 0, Dp(4), boxW, boxH, Dp(6));
  // The surface and outline went in before the lines, so they draw beneath them.
  b.out.ops.insert(b.out.ops.end(), lines.begin(), lines.end());
  b.note(boxW);
  return Dp(4) + boxH + Dp(4);
}

float quote(Builder& b, const mdBlock& blk) {
  // Text sits 16 dp in and 12 dp down: 4 for the block's margin and 8 inside the bar's span; boxH
  // adds 8 above and below the text.
  const float h = b.wrapped(mdQuote, Dp(16), Dp(4) + Dp(8), blk.content, b.width - Dp(28));
  const float boxH = Dp(16) + h;
  // Only a 3 dp accent bar is drawn at the left; the quote has no background.
  b.shape(mdOp::Fill, theme::ColorAccent, 0, Dp(4), Dp(3), boxH);
  b.note(b.width);
  return Dp(4) + boxH + Dp(4);
}

float list(Builder& b, const mdBlock& blk, bool ordered, Owned& owned) {
  const TextStyle marker = mdTextStyle(b.th, mdMarker);
  const float lh = PixelSize(marker);
  float y = Dp(2);
  for (size_t i = 0; i < blk.lines.size(); ++i) {
    y += Dp(2);
    static const std::string bullet = "  \xE2\x80\xA2  ";
    // Ordered markers are built per item and kept in owned; the bullet is one static string shared
    // by every item.
    const std::string& m = ordered ? keep(owned, orderedMarker(i)) : bullet;
    const float mw = MeasureText(m, marker).x;
    b.text(mdMarker, Dp(12), y, m);
    const float textW = b.width - Dp(12) - mw;
    // Text starts right after the marker and wraps in what remains; a width at or below zero turns
    // wrapping off.
    const float h = b.wrapped(mdItem, Dp(12) + mw, y, blk.lines[i], textW > 0 ? textW : 0);
    // Each item is at least one marker line tall, with 2 dp above and below.
    y += std::max(lh, h) + Dp(2);
  }
  return y + Dp(4);
}

float table(Builder& b, const mdBlock& blk, Owned& owned) {
  const float lh = b.px(mdCell);
  const float top = Dp(4);
  // The outline is pushed now with no height so it draws under every row. Its index is kept
  // because the ops vector may reallocate, and its height is set once all rows are measured.
  const size_t border = b.out.ops.size();
  b.shape(mdOp::RoundStroke, theme::ColorBorder, 0, top, b.width, 0, Dp(4));
  float y = top;
  std::vector<mdOp> cells;
  for (size_t r = 0; r < blk.rows.size(); ++r) {
    const auto& row = blk.rows[r];
    const uint8_t style = r == 0 ? mdHeaderCell : mdCell;
    // Each row splits the width less 16 dp evenly among its own cells, so rows of different
    // lengths do not share columns; 416 px and four cells give 100 px slots and 92 px cells.
    const float slot = (b.width - Dp(16)) / static_cast<float>(row.size());
    // With more cells than fit the width clamps at zero: such cells are
    // clipped away instead of wrapping at no width.
    const float cellW = std::max(0.0f, slot - Dp(8));
    // The cells go into a list of their own, so the row's fill goes beneath.
    std::vector<mdOp> before;
    std::swap(before, b.out.ops);
    float rowText = lh;
    if (cellW > 0) {
      for (size_t c = 0; c < row.size(); ++c) {
        const float x = Dp(8) + slot * static_cast<float>(c);
        // A title breaks between its words only.
        const std::string_view cell =
            r == 0 ? keep(owned, KeepWords(row[c], mdTextStyle(b.th, style), cellW)) : row[c];
        rowText = std::max(rowText, b.wrapped(style, x, y + Dp(4), cell, cellW));
      }
    }
    // The cells move out and the earlier ops return, so the row's fill can go in before the cells.
    cells = std::move(b.out.ops);
    b.out.ops = std::move(before);
    const float rowH = Dp(8) + rowText;
    // The header row takes the code fill and rows 2, 4 and so on the stripe; rows 1, 3 and so on
    // stay bare.
    if (r == 0)
      b.shape(mdOp::Fill, mdCodeFill, 0, y, b.width, rowH);
    else if (r % 2 == 0)
      b.shape(mdOp::Fill, mdStripeFill, 0, y, b.width, rowH);
    b.out.ops.insert(b.out.ops.end(), cells.begin(), cells.end());
    y += rowH;
  }
  // The outline pushed first now gets the table's full height.
  b.out.ops[border].h = y - top;
  b.note(b.width);
  return y + Dp(8);
}

mdLaidBlock layBlock(const Theme& th, const mdBlock& blk, float width) {
  mdLaidBlock out;
  Builder b(th, out, width);
  Owned& owned = out.owned;
  const std::string& k = blk.kind;
  // Any kind not matched, paragraphs included, is laid as wrapped body text with 2 dp above and 4
  // below.
  if (k == "h1")
    out.height = heading(b, mdH1, blk, 12, 6);
  else if (k == "h2")
    out.height = heading(b, mdH2, blk, 10, 4);
  else if (k == "h3")
    out.height = heading(b, mdH3, blk, 8, 4);
  else if (k == "h4")
    out.height = heading(b, mdH4, blk, 6, 2);
  else if (k == "hr") {
    // A 1 dp rule 8 dp down, in a 17 dp block: 8 above, the line, 8 below.
    b.shape(mdOp::Fill, theme::ColorBorder, 0, Dp(8), width, Dp(1));
    b.note(width);
    out.height = Dp(17);
  } else if (k == "code")
    out.height = codeBlock(b, blk, owned);
  else if (k == "quote")
    out.height = quote(b, blk);
  else if (k == "ul" || k == "ol")
    out.height = list(b, blk, k == "ol", owned);
  else if (k == "table")
    out.height = table(b, blk, owned);
  else
    out.height = heading(b, mdParagraph, blk, 2, 4);
  return out;
}

}  // namespace

std::string orderedMarker(size_t i) {
  std::string n = std::to_string(i + 1);
  // Numbers pad to two characters: item 0 gives " 1.  ", item 9 gives "10.  ", and item 99 gives
  // "100.  " unpadded.
  if (n.size() < 2) n.insert(0, 2 - n.size(), ' ');
  return n + ".  ";
}

TextStyle mdTextStyle(const Theme& th, uint8_t style) {
  switch (style) {
    case mdH1:
      return th.Text(th.Headline(), theme::ColorText, theme::Bold);
    case mdH2:
      return th.Text(th.Title(), theme::ColorText, theme::Bold);
    case mdH3:
      return th.Text(th.Base(), theme::ColorAccent, theme::Bold);
    case mdH4:
      return th.Text(th.Base(), theme::ColorTextMuted, theme::Bold);
    case mdCode: {
      TextStyle s = th.Text(fixedSize, theme::ColorSuccess);
      s.Mono = true;
      return s;
    }
    case mdQuote: {
      TextStyle s = th.Text(th.Body(), theme::ColorTextMuted);
      s.Italic = true;
      return s;
    }
    case mdMarker:
      return th.Text(th.Body(), theme::ColorAccent);
    case mdHeaderCell:
      return th.Text(fixedSize, theme::ColorAccent, theme::Bold);
    case mdCell:
      return th.Text(fixedSize, theme::ColorText);
    case mdItem:
    case mdParagraph:
    default:
      return th.Text(th.Body(), theme::ColorText);
  }
}

// ---- the view -------------------------------------------------------------------

struct MarkdownView::State {
  std::string text;
  bool parsed = false;
  std::vector<mdBlock> blocks;
  std::vector<mdLaidBlock> laid;
  // One top per block, plus the total height at the end.
  std::vector<float> tops;
  // The layout's key; a width of -1 matches no real width, so the next Laid lays everything out
  // again.
  float width = -1, scale = 0, textSize = 0;
  // Counts of parses and layouts, returned by Parses and Measures.
  int parses = 0, measures = 0;
};

MarkdownView::MarkdownView() : st(std::make_unique<State>()) {}
MarkdownView::~MarkdownView() = default;
MarkdownView::MarkdownView(MarkdownView&&) noexcept = default;
MarkdownView& MarkdownView::operator=(MarkdownView&&) noexcept = default;

const std::vector<mdBlock>& MarkdownView::Blocks(std::string_view text) {
  // Size is compared first as a cheap check; a new parse drops the layout and resets width so Laid
  // redoes it.
  if (!st->parsed || text.size() != st->text.size() || text != st->text) {
    st->text.assign(text);
    st->blocks = parseMD(st->text);
    st->parsed = true;
    st->laid.clear();
    st->tops.clear();
    st->width = -1;
    ++st->parses;
  }
  return st->blocks;
}

const std::vector<mdLaidBlock>& MarkdownView::Laid(const Theme& th, float widthPx) {
  // Any change of width, UI scale or theme text size lays every block out again; otherwise the
  // cached layout stands.
  if (widthPx != st->width || Scale() != st->scale || th.TextSize != st->textSize) {
    st->laid.clear();
    st->laid.reserve(st->blocks.size());
    st->tops.assign(st->blocks.size() + 1, 0);
    float y = 0;
    for (size_t i = 0; i < st->blocks.size(); ++i) {
      st->tops[i] = y;
      st->laid.push_back(layBlock(th, st->blocks[i], widthPx));
      y += st->laid.back().height;
    }
    st->tops[st->blocks.size()] = y;
    st->width = widthPx;
    st->scale = Scale();
    st->textSize = th.TextSize;
    ++st->measures;
  }
  return st->laid;
}

const std::vector<float>& MarkdownView::Tops() const {
  return st->tops;
}
int MarkdownView::Parses() const {
  return st->parses;
}
int MarkdownView::Measures() const {
  return st->measures;
}

// ---- drawing ---------------------------------------------------------------------

Rect layoutMarkdown(Context&, const Theme& th, MarkdownView& view, std::string_view text) {
  const auto& blocks = view.Blocks(text);
  const ImVec2 at = Cursor();
  // No blocks gives an empty rect at the cursor, and Laid is not called.
  if (blocks.empty()) return Rect{at, at};
  const auto& laid = view.Laid(th, AvailWidth());
  const auto& tops = view.Tops();
  const Rect clip = ClipRect();
  TextStyle styles[mdStyleCount];
  // Styles are resolved once per draw and indexed by op.style.
  for (uint8_t s = 0; s < mdStyleCount; ++s) styles[s] = mdTextStyle(th, s);
  float widest = 0;
  for (const auto& l : laid) widest = std::max(widest, l.width);
  // Only the blocks that VisibleRows picks from tops at this origin are walked.
  const auto [first, last] = VisibleRows(tops, at.y);
  for (int i = first; i < last; ++i) {
    const float top = at.y + tops[static_cast<size_t>(i)];
    for (const mdOp& op : laid[static_cast<size_t>(i)].ops) {
      // For text the height is one line of its style, and the width is its clip width, zero when
      // unclipped.
      const Rect r{
          ImVec2(at.x + op.x, top + op.y),
          ImVec2(at.x + op.x + op.w,
                 top + op.y + (op.kind == mdOp::Text ? PixelSize(styles[op.style]) : op.h))};
      // Ops wholly above or below the clip are skipped.
      if (r.Max.y < clip.Min.y || r.Min.y > clip.Max.y) continue;
      switch (op.kind) {
        case mdOp::Text:
          // The clip reaches 1 px past the line's bottom.
          if (op.w > 0) PushClip(Rect{r.Min, ImVec2(r.Max.x, r.Max.y + 1)});
          DrawText(r.Min, op.text, styles[op.style]);
          if (op.w > 0) PopClip();
          break;
        case mdOp::Fill:
          FillRect(r, op.col);
          break;
        case mdOp::RoundFill:
          FillRoundRect(r, op.radius, op.col);
          break;
        case mdOp::RoundStroke:
          StrokeRoundRect(r, op.radius, Dp(1), op.col);
          break;
      }
    }
  }
  // The cursor goes back to the origin, and a spacer of the widest block by the total height
  // reserves the whole text, drawn or not.
  SetCursor(at);
  return Space(ImVec2(widest, tops.back()));
}

}  // namespace zelmora::ui::page
