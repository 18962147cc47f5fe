/*
 * Links five font files into the read-only data section and exposes each one as a pointer and a
 * byte count. IsEmbedded checks a pointer against the same five spans.
 */
#include "ui/toolkit/embedded_fonts.h"

#include <initializer_list>

// The paths come from the build, which takes them from Debian's font packages.
#define ZELMORA_INCBIN(name, path)                                        \
  __asm__(".section .rodata\n.balign 16\n.global " #name "_begin\n" #name \
          "_begin:\n.incbin \"" path "\"\n.global " #name "_end\n" #name  \
          "_end:\n.byte 0\n.previous\n");                                 \
  extern "C" const unsigned char name##_begin[];                          \
  extern "C" const unsigned char name##_end[];

// Each file sits 16-byte aligned between a begin and an end symbol. One zero byte follows it, past
// the end symbol, so that byte is not counted in the file's size.
ZELMORA_INCBIN(zelmora_font_regular, ZELMORA_FONT_REGULAR)
ZELMORA_INCBIN(zelmora_font_bold, ZELMORA_FONT_BOLD)
ZELMORA_INCBIN(zelmora_font_italic, ZELMORA_FONT_ITALIC)
ZELMORA_INCBIN(zelmora_font_mono, ZELMORA_FONT_MONO)
ZELMORA_INCBIN(zelmora_font_symbols, ZELMORA_FONT_SYMBOLS)

namespace zelmora::ui::toolkit {
namespace {
EmbeddedFont span(const unsigned char* b, const unsigned char* e) {
  return {b, static_cast<size_t>(e - b)};
}
}  // namespace

EmbeddedFont FontRegular() {
  return span(zelmora_font_regular_begin, zelmora_font_regular_end);
}
EmbeddedFont FontBold() {
  return span(zelmora_font_bold_begin, zelmora_font_bold_end);
}
EmbeddedFont FontItalic() {
  return span(zelmora_font_italic_begin, zelmora_font_italic_end);
}
EmbeddedFont FontMono() {
  return span(zelmora_font_mono_begin, zelmora_font_mono_end);
}
EmbeddedFont FontSymbols() {
  return span(zelmora_font_symbols_begin, zelmora_font_symbols_end);
}

bool IsEmbedded(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // The ranges are half-open, so a pointer to the trailing zero byte does not count as inside a
  // file.
  for (const EmbeddedFont f : {FontRegular(), FontBold(), FontItalic(), FontMono(), FontSymbols()})
    if (b >= f.Data && b < f.Data + f.Size) return true;
  return false;
}

}  // namespace zelmora::ui::toolkit
