/*
 * Reduces Markdown text to a flat list of blocks, line by line, with no nesting. parseMD splits
 * the text on newlines, trims each line with trimSpace and picks a block kind from the first line
 * of each run, while stripMDInline and dropBold remove link syntax and bold markers from the texts
 * that are shown. stripMDInlineReference computes the same result as stripMDInline by a plain
 * repeated search, and the two must agree. repairText and normalizeBoxChars prepare bytes and text
 * before display.
 */
#include "ui/page/common/markdown_parse.h"

#include <cstdint>

#include "ui/util/text.h"

namespace zelmora::ui::page {

namespace {

// The white space that trimSpace strips: tab through carriage return, space, and the Unicode space
// characters listed here, including the run U+2000 to U+200A.
bool isSpaceRune(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

bool starts(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// UTF-8 characters in s; a byte outside a valid sequence counts as one.
size_t charCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    const size_t len = util::DecodeRune(s, i).Len;
    i += len ? len : 1;
  }
  return n;
}

// An ordered item's ". " position when the line continues an ordered list,
// else npos: at least 3 characters, a digit first, the first ". " at
// character 1, 2 or 3.
size_t orderedMark(std::string_view t) {
  if (t.empty() || !isDigit(t[0])) return std::string_view::npos;
  const size_t at = t.find(". ");
  if (at == std::string_view::npos || at == 0) return std::string_view::npos;
  if (charCount(t) < 3) return std::string_view::npos;
  const size_t chars = charCount(t.substr(0, at));
  return chars <= 3 ? at : std::string_view::npos;
}

// Only a single digit opens an ordered list ("1. a"); orderedMark then lets "10. b" and later
// items continue it.
bool startsOrdered(std::string_view t) {
  return t.size() >= 3 && isDigit(t[0]) && t[1] == '.' && t[2] == ' ';
}

bool isRule(std::string_view t) {
  return t == "---" || t == "***" || t == "___";
}

// A list line is not among these, so "- x" right after text joins the paragraph.
bool endsParagraph(std::string_view t) {
  return t.empty() || t[0] == '#' || starts(t, "```") || starts(t, "> ") || t[0] == '|' ||
         t == "---" || t == "***";
}

std::string joined(const std::vector<std::string_view>& parts, std::string_view sep) {
  size_t n = 0;
  for (const auto& p : parts) n += p.size() + sep.size();
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Each "**" is removed, scanning left to right, and a lone "*" stays: "a***b" becomes "a*b".
std::string dropBold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '*') {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

// For example, "ab" followed by a no-break space (C2 A0): e starts at 4, steps back to 2, decodes
// two bytes ending at 4, finds white space and leaves "ab". A byte that fails to decode stops
// either loop, so it stays in the result.
std::string_view trimSpace(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    const util::Rune r = util::DecodeRune(s, b);
    if (!r.Len || !isSpaceRune(r.Value)) break;
    b += r.Len;
  }
  size_t e = s.size();
  while (e > b) {
    // The start of the last character: step back over at most three
    // continuation bytes, then decode forward; only a sequence that ends
    // exactly at e is a character.
    size_t start = e - 1;
    for (int k = 0; k < 3 && start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80;
         ++k)
      --start;
    // Decoding from s.substr(0, e) keeps a truncated sequence from being completed by bytes
    // already trimmed.
    const util::Rune r = util::DecodeRune(s.substr(0, e), start);
    if (!r.Len || start + r.Len != e || !isSpaceRune(r.Value)) break;
    e = start;
  }
  return s.substr(b, e - b);
}

// NULs remain after ValidUTF8, so they are replaced here by the U+FFFD bytes. Text without a NUL
// returns at once.
std::string repairText(std::string_view bytes) {
  std::string out = util::ValidUTF8(bytes);
  if (out.find('\0') == std::string::npos) return out;
  std::string fixed;
  fixed.reserve(out.size() + 16);
  for (char c : out) {
    if (c == '\0')
      fixed += "\xEF\xBF\xBD";
    else
      fixed += c;
  }
  return fixed;
}

// ---- inline reduction ---------------------------------------------------------

std::string stripMDInlineReference(std::string_view in) {
  std::string s(in);
  while (true) {
    const size_t open = s.find('[');
    if (open == std::string::npos) break;
    const size_t mid = s.find("](", open);
    if (mid == std::string::npos) break;
    const size_t close = s.find(')', mid);
    if (close == std::string::npos) break;
    s = s.substr(0, open) + s.substr(open + 1, mid - open - 1) + s.substr(close + 1);
  }
  return dropBold(s);
}

// Each step of the repeated search deletes one "[" and one "](...)" stretch,
// so the text is always the input with characters taken out: kept as a
// linked list over the input's positions. The three searches only move
// forward (the "](" one may step back one character, to a "]" that a
// deletion has just joined to a "("), so the whole reduction is linear.
std::string stripMDInline(std::string_view s) {
  const size_t open0 = s.find('[');
  // Without a "[" followed later by "](", no link can be removed, so only the bold markers go.
  if (open0 == std::string_view::npos || s.find("](", open0) == std::string_view::npos)
    return dropBold(s);
  const auto n = static_cast<int32_t>(s.size());
  // Kept per thread: a long paragraph would otherwise fault in fresh pages
  // for its links on every call.
  thread_local std::vector<int32_t> next, prev;
  next.resize(static_cast<size_t>(n));
  prev.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    next[static_cast<size_t>(i)] = i + 1;
    prev[static_cast<size_t>(i)] = i - 1;
  }
  int32_t head = 0;
  const auto at = [&](int32_t i) { return s[static_cast<size_t>(i)]; };
  const auto nx = [&](int32_t i) { return next[static_cast<size_t>(i)]; };
  const auto findChar = [&](int32_t from, char c) {
    while (from < n && at(from) != c) from = nx(from);
    return from;
  };
  const auto findPair = [&](int32_t from) {
    while (from < n) {
      const int32_t after = nx(from);
      if (at(from) == ']' && after < n && at(after) == '(') return from;
      from = after;
    }
    return n;
  };
  // Unlinks the live stretch from a through b.
  const auto unlink = [&](int32_t a, int32_t b) {
    const int32_t before = prev[static_cast<size_t>(a)];
    const int32_t after = nx(b);
    if (before >= 0)
      next[static_cast<size_t>(before)] = after;
    else
      head = after;
    if (after < n) prev[static_cast<size_t>(after)] = before;
  };
  int32_t open = findChar(head, '[');
  int32_t resume = -1;  // no "](" starts between the "[" and here
  while (open < n) {
    const int32_t mid = findPair(resume > open ? resume : open);
    if (mid >= n) break;
    // The search for ")" starts past "](", so the "(" itself is never taken as part of the target.
    const int32_t close = findChar(nx(nx(mid)), ')');
    if (close >= n) break;
    const int32_t beforeMid = prev[static_cast<size_t>(mid)];
    const bool empty = nx(open) == mid;
    unlink(mid, close);
    unlink(open, open);
    // With empty link text the character before "](" is the unlinked "[" itself, so there is
    // nothing to resume from.
    resume = empty ? -1 : beforeMid;
    // The next "[" is searched for from the first character of the kept text, which the
    // reference's restart from the start also reaches.
    open = findChar(empty ? nx(close) : nx(open), '[');
  }
  std::string out;
  out.reserve(s.size());
  // The result is the live characters in list order, from head through next.
  for (int32_t i = head; i < n; i = nx(i)) out += at(i);
  return dropBold(out);
}

// ---- table rows and box characters ----------------------------------------------

std::vector<std::string> parseTableRow(std::string_view line) {
  size_t b = 0, e = line.size();
  while (b < e && line[b] == '|') ++b;
  while (e > b && line[e - 1] == '|') --e;
  const std::string_view body = line.substr(b, e - b);
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t bar = body.find('|', start);
    const std::string_view cell =
        body.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    cells.push_back(stripMDInline(trimSpace(cell)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return cells;
}

std::string normalizeBoxChars(std::string_view s) {
  // Every mapped character lies in U+2500 to U+25FF, whose UTF-8 encodings all begin with byte E2,
  // so text without that byte has nothing to map.
  if (s.find('\xE2') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const util::Rune r = util::DecodeRune(s, i);
    // A byte that does not start a valid three-byte sequence is copied alone and the scan moves
    // one byte on.
    if (r.Len != 3) {
      out += s[i];
      ++i;
      continue;
    }
    char to = 0;
    switch (r.Value) {
      case 0x250C:
      case 0x2510:
      case 0x2514:
      case 0x2518:
      case 0x251C:
      case 0x2524:
      case 0x252C:
      case 0x2534:
      case 0x253C:
      case 0x2554:
      case 0x2557:
      case 0x255A:
      case 0x255D:
      case 0x2560:
      case 0x2563:
      case 0x2566:
      case 0x2569:
      case 0x256C:
        to = '+';
        break;
      case 0x2500:
        to = '-';
        break;
      case 0x2502:
      case 0x2551:
        to = '|';
        break;
      case 0x2550:
        to = '=';
        break;
      case 0x25B6:
      case 0x25BA:
        to = '>';
        break;
      case 0x25BC:
        to = 'v';
        break;
      case 0x25B2:
        to = '^';
        break;
      case 0x25C0:
      case 0x25C4:
        to = '<';
        break;
      case 0x2506:
      case 0x250A:
        to = ':';
        break;
      default:
        break;
    }
    if (to)
      out += to;
    else
      out.append(s.substr(i, 3));
    i += 3;
  }
  return out;
}

// ---- blocks ---------------------------------------------------------------------

std::vector<mdBlock> parseMD(std::string_view text) {
  // An empty text is one empty line, which yields no blocks. The raw lines are kept beside the
  // trimmed ones because code blocks keep their indentation.
  std::vector<std::string_view> raw;
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      raw.push_back(text.substr(start));
      break;
    }
    raw.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  std::vector<std::string_view> trimmed(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) trimmed[i] = trimSpace(raw[i]);

  std::vector<mdBlock> out;
  const size_t count = raw.size();
  size_t i = 0;
  const auto add = [&](const char* kind) -> mdBlock& {
    out.emplace_back();
    out.back().kind = kind;
    return out.back();
  };
  while (i < count) {
    const std::string_view t = trimmed[i];
    // Anything after the opening fence on its line is ignored. An unclosed fence takes every line
    // to the end of the text.
    if (starts(t, "```")) {
      mdBlock& b = add("code");
      ++i;
      while (i < count && trimmed[i] != "```") b.lines.emplace_back(raw[i++]);
      if (i < count) ++i;
      std::vector<std::string_view> views(b.lines.begin(), b.lines.end());
      b.content = joined(views, "\n");
      continue;
    }
    if (isRule(t)) {
      add("hr");
      ++i;
      continue;
    }
    static constexpr std::pair<const char*, const char*> headings[] = {
        {"#### ", "h4"}, {"### ", "h3"}, {"## ", "h2"}, {"# ", "h1"}};
    bool heading = false;
    for (const auto& [prefix, kind] : headings) {
      if (starts(t, prefix)) {
        add(kind).content = stripMDInline(t.substr(std::string_view(prefix).size()));
        heading = true;
        break;
      }
    }
    if (heading) {
      ++i;
      continue;
    }
    // The quote text keeps its line breaks and is not stripped of links or bold.
    if (starts(t, "> ")) {
      std::vector<std::string_view> parts;
      while (i < count && starts(trimmed[i], "> ")) parts.push_back(trimmed[i++].substr(2));
      add("quote").content = joined(parts, "\n");
      continue;
    }
    // Lines starting with "- " and with "* " may mix within one list.
    if (starts(t, "- ") || starts(t, "* ")) {
      mdBlock& b = add("ul");
      while (i < count && (starts(trimmed[i], "- ") || starts(trimmed[i], "* ")))
        b.lines.push_back(stripMDInline(trimmed[i++].substr(2)));
      continue;
    }
    if (startsOrdered(t)) {
      mdBlock& b = add("ol");
      while (i < count) {
        const size_t mark = orderedMark(trimmed[i]);
        if (mark == std::string_view::npos) break;
        b.lines.push_back(stripMDInline(trimmed[i++].substr(mark + 2)));
      }
      continue;
    }
    if (starts(t, "|")) {
      std::vector<std::vector<std::string>> rows;
      while (i < count && starts(trimmed[i], "|")) {
        // Any line containing "---" is skipped as the separator row, including a row that has that
        // text in a cell. If every line is skipped, no table block is added.
        if (trimmed[i].find("---") == std::string_view::npos)
          rows.push_back(parseTableRow(trimmed[i]));
        ++i;
      }
      if (!rows.empty()) add("table").rows = std::move(rows);
      continue;
    }
    if (!t.empty()) {
      std::vector<std::string_view> parts{t};
      ++i;
      while (i < count && !endsParagraph(trimmed[i])) parts.push_back(trimmed[i++]);
      // The paragraph's lines are joined with spaces before links and bold are removed, so a link
      // broken across lines is still found.
      add("p").content = stripMDInline(joined(parts, " "));
      continue;
    }
    // Blank lines, and any other line that no branch takes, are skipped.
    ++i;
  }
  return out;
}

}  // namespace zelmora::ui::page
