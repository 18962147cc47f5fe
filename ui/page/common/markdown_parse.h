#pragma once
// The Markdown parser behind the one renderer: a text becomes a flat list of
// blocks, read line by line, without nesting. Pure functions, no ImGui, so
// the fuzzer builds them alone.
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::ui::page {

struct mdBlock {
  // "code", "hr", "h1".."h4", "quote", "ul", "ol", "table" or "p".
  std::string kind;
  // code: the lines joined with "\n"; headings, quote, p: the text.
  std::string content;
  // code: the lines as they stand; ul and ol: the item texts.
  std::vector<std::string> lines;
  // table: the rows, header first, each its cell texts.
  std::vector<std::vector<std::string>> rows;
};

std::vector<mdBlock> parseMD(std::string_view text);

// Keeps the text of links ("[text](target)" becomes "text"), then drops
// every "**". Near-linear in the length, however many links.
std::string stripMDInline(std::string_view s);
// The same result by the plain repeated search: quadratic, for the fuzzer
// and the tests to hold the fast one to.
std::string stripMDInlineReference(std::string_view s);

// The cells of one table line, outer bars dropped; never empty.
std::vector<std::string> parseTableRow(std::string_view line);

// Box-drawing and arrow characters that the monospace face lacks, as ASCII.
std::string normalizeBoxChars(std::string_view s);

// s without Unicode white space at either end; a broken or truncated UTF-8
// sequence counts as text, never read past.
std::string_view trimSpace(std::string_view s);

// Bytes as text: every invalid UTF-8 sequence and every NUL becomes U+FFFD.
std::string repairText(std::string_view bytes);

}  // namespace zelmora::ui::page
