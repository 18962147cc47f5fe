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
std::string ToUpper(std::string_view s);
bool HasPrefix(std::string_view s, std::string_view prefix);

// At most maxBytes bytes of s, never ending inside a UTF-8 sequence.
std::string CutUTF8(std::string_view s, size_t maxBytes);

// s with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUTF8(std::string_view s);

// A decimal integer with an optional sign; none on anything else or on overflow.
std::optional<long long> ParseInt(std::string_view s);

}  // namespace zelmora::ui::util
