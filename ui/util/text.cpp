/*
 * Trims, splits, joins and parses text as bytes, and checks, decodes, encodes and cuts UTF-8. One
 * validator, seqLen, serves both DecodeRune and ValidUTF8. PrefixUTF8 keeps every cut between
 * characters and backs CutUTF8 and JoinUpTo. ParseInt accumulates digits unsigned so that the most
 * negative long long is reachable.
 */
#include "ui/util/text.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <limits>

namespace zelmora::ui::util {

std::string Trim(std::string_view s) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  // An empty separator would be found at start forever without advancing, so the whole input
  // becomes one part.
  if (sep.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t start = 0;
  // n separators give n+1 parts: "a,,b" split on "," gives "a", "", "b".
  while (true) {
    const size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string JoinUpTo(const std::vector<std::string>& parts, std::string_view sep, size_t maxBytes) {
  const char* const more = "\xE2\x80\xA6";
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) {
      // A separator that would reach maxBytes ends the line with the ellipsis, which adds three
      // bytes past maxBytes.
      if (out.size() + sep.size() >= maxBytes) return out + more;
      out += sep;
    }
    // Each part is cut to the room left; with maxBytes 5, sep "," and parts "ab", "cdef", the
    // result is "ab,cd…".
    const std::string_view part = PrefixUTF8(parts[i], maxBytes - out.size());
    out += part;
    if (part.size() < parts[i].size()) return out + more;
  }
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  // Bytes are mapped one at a time, so a multi-byte character is never upper-cased here; use
  // UpperRune for code points.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool HasPrefix(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one; its
// code point in *out.
size_t seqLen(std::string_view s, size_t i, uint32_t* out = nullptr) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    if (out) *out = c;
    return 1;
  }
  size_t n;
  uint32_t cp;
  // The lead byte's high bits give the length (110 two bytes, 1110 three, 11110 four) and its low
  // bits the first payload bits.
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: 0xC3 0xA9 gives 0x03<<6 | 0x29 = 0xE9.
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // This rejects overlong forms, such as 0xC0 0x80 decoding to 0, which is below the two-byte
  // minimum 0x80. It also rejects values past U+10FFFF and surrogates.
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (out) *out = cp;
  return n;
}

}  // namespace

Rune DecodeRune(std::string_view s, size_t i) {
  if (i >= s.size()) return {};
  uint32_t cp = 0;
  const size_t n = seqLen(s, i, &cp);
  if (n == 0) return {};
  return {static_cast<char32_t>(cp), n};
}

std::string EncodeRune(char32_t r) {
  std::string out;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    // Surrogates and values above U+10FFFF have no UTF-8 form and become U+FFFD.
    if (r >= 0xD800 && r <= 0xDFFF) return "\xEF\xBF\xBD";
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    return "\xEF\xBF\xBD";
  }
  return out;
}

char32_t UpperRune(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - 32 : r;
  // glibc's C.UTF-8 carries the Unicode simple case mapping; without it only
  // ASCII is mapped.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  // Without the locale, or where wchar_t may not hold every code point, r is returned unchanged.
  if (!utf8 || sizeof(wchar_t) < 4) return r;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(r), utf8));
}

std::string CutUTF8(std::string_view s, size_t maxBytes) {
  return std::string(PrefixUTF8(s, maxBytes));
}

std::string_view PrefixUTF8(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  // "aé" (61 C3 A9) with maxBytes 2 has the continuation byte at s[2], so end steps back to 1 and
  // the result is "a".
  size_t end = maxBytes;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

std::string ValidUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = seqLen(s, i);
    // Only the first byte of a bad sequence is replaced, so 0xC3 followed by "A" gives U+FFFD then
    // "A".
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::optional<long long> ParseInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return std::nullopt;
  unsigned long long v = 0;
  const unsigned long long limit =
      neg ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
          : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    const unsigned d = s[i] - '0';
    // This refuses a digit before v*10+d passes the limit. With the limit 9223372036854775807,
    // after 922337203685477580 a 7 passes and an 8 is refused.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  // The negative limit has no positive long long counterpart to negate, so it maps straight to the
  // minimum.
  if (neg) return v == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(v);
  return static_cast<long long>(v);
}

}  // namespace zelmora::ui::util
