/*
 * Expands printf-like verbs against an array of FormatArg. FormatArgs scans the format once, reads
 * an optional '-', width and precision, then takes the next argument in order. It turns that
 * argument into text through Quote, a fixed-point print or plain, and pads it to the width. A spec
 * left open at the end of the format is copied as it stands.
 */
#include "ui/util/format.h"

#include <cstdio>

namespace zelmora::ui::util {
namespace {

std::string plain(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Text:
      return std::string(a.text);
    case FormatArg::Kind::Int:
      return std::to_string(a.i);
    case FormatArg::Kind::Uint:
      return std::to_string(a.u);
    case FormatArg::Kind::Bool:
      return a.i ? "true" : "false";
    case FormatArg::Kind::Float: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", a.f);
      return buf;
    }
  }
  return {};
}

void pad(std::string& out, const std::string& s, int width, bool left) {
  // A text longer than the width gives a negative fill and is kept whole, never cut.
  const int fill = width - static_cast<int>(s.size());
  if (fill > 0 && !left) out.append(fill, ' ');
  out += s;
  if (fill > 0 && left) out.append(fill, ' ');
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Other control bytes become \xNN; bytes of 0x80 and above pass unchanged, so UTF-8 text
        // stays readable.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string FormatArgs(std::string_view fmt, const FormatArg* args, size_t n) {
  std::string out;
  out.reserve(fmt.size() + 16 * n);
  size_t next = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    const char c = fmt[i];
    // A lone '%' as the last character is copied as text.
    if (c != '%' || i + 1 >= fmt.size()) {
      out += c;
      continue;
    }
    if (fmt[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool left = false;
    if (fmt[j] == '-') {
      left = true;
      ++j;
    }
    int width = 0;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && width < 1000)
      width = width * 10 + (fmt[j++] - '0');
    int precision = -1;
    if (j < fmt.size() && fmt[j] == '.') {
      precision = 0;
      ++j;
      while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && precision < 100)
        precision = precision * 10 + (fmt[j++] - '0');
    }
    // e.g. "%-12" at the very end of fmt is appended verbatim.
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    const char verb = fmt[j];
    i = j;
    if (next >= n) {
      out += "<missing>";
      continue;
    }
    const FormatArg& a = args[next++];
    std::string s;
    switch (verb) {
      case 'q':
        // Text is quoted as is; other kinds are quoted in their plain form, e.g. 5 as "5" with its
        // quotes.
        s = Quote(a.kind == FormatArg::Kind::Text ? a.text : plain(a));
        break;
      case 'f': {
        // Bool and Int both read i here, so true prints as 1.000000.
        const double v = a.kind == FormatArg::Kind::Float  ? a.f
                         : a.kind == FormatArg::Kind::Uint ? static_cast<double>(a.u)
                                                           : static_cast<double>(a.i);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, v);
        s = buf;
        break;
      }
      // Every other verb, s, d and v included, prints the plain form whatever the kind.
      default:
        s = plain(a);
    }
    // Example: "%-5s|" with "ab" gives "ab   |".
    pad(out, s, width, left);
  }
  return out;
}

}  // namespace zelmora::ui::util
