#pragma once
// Where a text breaks into lines at a width, as Label draws it wrapped: for
// long texts laid out line by line in a virtualised list.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/toolkit/widgets.h"

namespace zelmora::ui::toolkit {

// The [begin, end) byte ranges of the lines of one paragraph (a text without
// line breaks) in style s wrapped at widthPx; an empty text is one empty line.
// Blanks at a break are dropped from the start of the next line.
std::vector<std::pair<size_t, size_t>> WrapLines(std::string_view text, const TextStyle& s,
                                                 float widthPx);

// The longest start of a one-line text that fits widthPx with "…" after it,
// with the "…"; the text itself when it fits. Costs what the kept part does,
// however long the text.
std::string EllipsizeText(std::string_view text, const TextStyle& s, float widthPx);

// The text with every word wider than widthPx cut with "…" to fit it: wrapped
// at that width, it breaks only between words. For titles, where half a word
// on each line reads as two words.
std::string KeepWords(std::string_view text, const TextStyle& s, float widthPx);

}  // namespace zelmora::ui::toolkit
