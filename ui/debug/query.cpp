/*
 * ParseQuery splits the query on '&' and skips empty pairs and pairs containing ';'. It splits
 * each remaining pair at the first '=' and decodes both halves with unescape. Because emplace does
 * not overwrite, the first value of a repeated key is kept.
 */
#include "ui/debug/query.h"

#include <optional>

namespace zelmora::ui::debug {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // The check needs two characters after '%'. For "a%4", the size is 3 and i is 1, so 3 >= 3
      // and the whole pair is rejected.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hexValue(s[i + 1]);
      const int lo = hexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // For "%41", hi is 4 and lo is 1, which gives the byte 4*16+1 = 65.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> params;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    // A pair with no '=' yields the whole pair as key and an empty value: "flag" becomes {"flag",
    // ""}.
    const size_t eq = pair.find('=');
    const auto key = unescape(pair.substr(0, eq));
    const auto value =
        unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value) continue;
    params.emplace(*key, *value);
  }
  return params;
}

}  // namespace zelmora::ui::debug
