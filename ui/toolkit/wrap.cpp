#include "ui/toolkit/wrap.h"

namespace zelmora::ui::toolkit {

std::vector<std::pair<size_t, size_t>> WrapLines(std::string_view text, const TextStyle& s,
                                                 float widthPx) {
  std::vector<std::pair<size_t, size_t>> out;
  ImFont* font = FontOf(s);
  const float scale = PixelSize(s) / font->FontSize;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  do {
    const char* cut =
        p == end ? end : font->CalcWordWrapPositionA(scale, p, end, widthPx > 1 ? widthPx : 1);
    // A character wider than the width still takes a line of its own.
    if (cut == p && p < end) {
      ++cut;
      while (cut < end && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
    }
    out.emplace_back(static_cast<size_t>(p - begin), static_cast<size_t>(cut - begin));
    p = cut;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  } while (p < end);
  return out;
}

}  // namespace zelmora::ui::toolkit
