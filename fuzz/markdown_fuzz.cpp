// The Markdown parser on any bytes, and the fast inline link reduction held
// to the plain repeated search.
// fuzz-libs: zelmora_pages
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/page/common/markdown_parse.h"

namespace page = zelmora::ui::page;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // The quadratic reference would dominate on long inputs; the fast one is
  // compared where the reference stays quick.
  if (size <= 4096 && page::stripMDInline(in) != page::stripMDInlineReference(in)) std::abort();

  const std::string text = page::repairText(in);
  if (text.find('\0') != std::string::npos) std::abort();
  for (const page::mdBlock& b : page::parseMD(text)) {
    if (b.kind.empty()) std::abort();
    if (b.kind == "table" && b.rows.empty()) std::abort();
    for (const auto& row : b.rows)
      if (row.empty()) std::abort();
    if (b.kind == "code") page::normalizeBoxChars(b.content);
  }
  page::parseMD(in);
  const std::string_view t = page::trimSpace(in);
  if (t.data() < in.data() || t.data() + t.size() > in.data() + in.size()) std::abort();
  if (page::parseTableRow(in).empty()) std::abort();
  return 0;
}
