#pragma once
// The one Markdown renderer: the parsed blocks of a text stacked top to
// bottom in the dark theme. It draws only; scrolling is the caller's.
//
// Each caller keeps one MarkdownView per text it shows. The text is parsed
// only when it changes; the blocks are measured once per width into lines
// and shapes, and each frame draws only what meets the visible part of the
// enclosing scroll area, so a 2 MB document costs a frame what a page does.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/markdown_parse.h"

namespace zelmora::ui::page {

// One drawing step of a block, relative to the block's top left (pixels).
struct mdOp {
  enum Kind : uint8_t { Text, Fill, RoundFill, RoundStroke };
  Kind kind = Text;
  uint8_t style = 0;  // text: an index into the renderer's styles
  toolkit::Color col;
  float x = 0, y = 0;
  float w = 0, h = 0;  // shapes: the size; text: clip width, 0 for none
  float radius = 0;
  std::string_view text;
};

// A block as measured at one width.
struct mdLaidBlock {
  float height = 0;  // outer spacing included
  float width = 0;
  std::vector<mdOp> ops;
  // Texts the ops show that the block lacks, each in its own allocation so
  // that the views stay valid wherever the block moves.
  std::vector<std::unique_ptr<std::string>> owned;
};

class MarkdownView {
 public:
  MarkdownView();
  ~MarkdownView();
  MarkdownView(MarkdownView&&) noexcept;
  MarkdownView& operator=(MarkdownView&&) noexcept;

  // The blocks of text, parsed again only when it differs from the last.
  const std::vector<mdBlock>& Blocks(std::string_view text);
  // The blocks measured at this width (pixels) and the current scale.
  const std::vector<mdLaidBlock>& Laid(const Theme& th, float widthPx);
  // Tops of the blocks and, last, the whole height, as Laid made them.
  const std::vector<float>& Tops() const;
  // How many times the text was parsed and measured: for the tests.
  int Parses() const;
  int Measures() const;

 private:
  struct State;
  std::unique_ptr<State> st;
};

// Draws text at the cursor as wide as the region; returns the stack's size.
Rect layoutMarkdown(Context& gtx, const Theme& th, MarkdownView& view, std::string_view text);

// The marker of ordered item i (from 0): " 1.  ", "10.  ".
std::string orderedMarker(size_t i);

// The fixed colours of code blocks and table rows.
inline constexpr toolkit::Color mdCodeFill = toolkit::Rgb(0x14, 0x16, 0x1C);
inline constexpr toolkit::Color mdStripeFill = toolkit::Rgb(0x1E, 0x21, 0x28);

// The text styles of the ops, by mdOp::style.
enum mdStyle : uint8_t {
  mdParagraph,
  mdH1,
  mdH2,
  mdH3,
  mdH4,
  mdCode,
  mdQuote,
  mdMarker,
  mdItem,
  mdHeaderCell,
  mdCell,
  mdStyleCount
};
toolkit::TextStyle mdTextStyle(const Theme& th, uint8_t style);

}  // namespace zelmora::ui::page
