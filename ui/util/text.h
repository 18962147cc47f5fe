#pragma once
// Small text utilities shared by every part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::ui::util {

std::string Trim(std::string_view s);
std::vector<std::string> Split(std::string_view s, std::string_view sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
// Join, stopped once about maxBytes are written, with "…" when parts were
// left out: for one line of a list whose length nobody controls, at the cost
// of what it shows.
std::string JoinUpTo(const std::vector<std::string>& parts, std::string_view sep, size_t maxBytes);
std::string ToUpper(std::string_view s);
bool HasPrefix(std::string_view s, std::string_view prefix);

// At most maxBytes bytes of s, never ending inside a UTF-8 sequence.
std::string CutUTF8(std::string_view s, size_t maxBytes);
// The same without a copy: a view of s.
std::string_view PrefixUTF8(std::string_view s, size_t maxBytes);

// s with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUTF8(std::string_view s);

// The code point of the valid UTF-8 sequence at s[i] and its length in bytes;
// length 0 when s[i] does not start one.
struct Rune {
  char32_t Value = 0;
  size_t Len = 0;
};
Rune DecodeRune(std::string_view s, size_t i);
std::string EncodeRune(char32_t r);
// Simple Unicode upper-case mapping, one code point to one; unchanged when the
// code point has no upper-case form.
char32_t UpperRune(char32_t r);

// A decimal integer with an optional sign; none on anything else or on overflow.
std::optional<long long> ParseInt(std::string_view s);

}  // namespace zelmora::ui::util
