/*
 * Measures text with the style's ImGui font, scaled from the font's own size to the style's pixel
 * size. It splits a paragraph into byte ranges of lines, shortens a run with a trailing ellipsis,
 * and cuts words that are too wide. KeepWords builds on EllipsizeText. WrapLines and EllipsizeText
 * step by whole UTF-8 characters, so no cut splits one.
 */
#include "ui/toolkit/wrap.h"

#include <imgui_internal.h>

#include <cfloat>

namespace zelmora::ui::toolkit {

std::vector<std::pair<size_t, size_t>> WrapLines(std::string_view text, const TextStyle& s,
                                                 float widthPx) {
  std::vector<std::pair<size_t, size_t>> out;
  ImFont* font = FontOf(s);
  const float scale = PixelSize(s) / font->FontSize;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  // A do-while, so an empty text still yields one line, (0, 0).
  do {
    // Widths under one pixel are raised to one, so the wrap always has some room.
    const char* cut =
        p == end ? end : font->CalcWordWrapPositionA(scale, p, end, widthPx > 1 ? widthPx : 1);
    // A character wider than the width still takes a line of its own.
    if (cut == p && p < end) {
      // Steps past the lead byte and any continuation bytes (10xxxxxx), so the forced cut falls
      // after a whole UTF-8 character.
      ++cut;
      while (cut < end && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
    }
    out.emplace_back(static_cast<size_t>(p - begin), static_cast<size_t>(cut - begin));
    p = cut;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  } while (p < end);
  return out;
}

std::string EllipsizeText(std::string_view text, const TextStyle& s, float widthPx) {
  ImFont* font = FontOf(s);
  const float scale = PixelSize(s) / font->FontSize;
  const char* const dots = "\xE2\x80\xA6";
  // The room left for text once the ellipsis is set aside; a text is kept whole only if it fits
  // this room.
  const float room = widthPx - font->CalcTextSizeA(PixelSize(s), FLT_MAX, 0, dots).x;
  float w = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, text.data() + i, text.data() + text.size());
    const float adv = font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
    if (w + adv > room) break;
    w += adv;
    // A decode that reports no length still advances one byte, so the loop always ends.
    i += static_cast<size_t>(n > 0 ? n : 1);
  }
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + dots;
}

std::string KeepWords(std::string_view text, const TextStyle& s, float widthPx) {
  // A pixel to spare: ImGui's wrap and our measure may round differently.
  const float room = widthPx - 1;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const bool blank = text[i] == ' ' || text[i] == '\t';
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t') == blank) ++j;
    const std::string_view run = text.substr(i, j - i);
    if (blank || MeasureText(run, s).x <= room)
      out += run;
    else
      out += EllipsizeText(run, s, room);
    i = j;
  }
  return out;
}

}  // namespace zelmora::ui::toolkit
