#pragma once
// Font files compiled into the binary (see embedded_fonts.cpp).
#include <cstddef>

namespace zelmora::ui::toolkit {

struct EmbeddedFont {
  const unsigned char* Data;
  size_t Size;
};

EmbeddedFont FontRegular();
EmbeddedFont FontBold();
EmbeddedFont FontItalic();
EmbeddedFont FontMono();
EmbeddedFont FontSymbols();

// Whether p points into one of the compiled-in files.
bool IsEmbedded(const void* p);

}  // namespace zelmora::ui::toolkit
