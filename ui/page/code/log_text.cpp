/*
 * Keeps a log as separate lines as chunks arrive, and wraps them into rows that map back to the
 * log's own bytes. LogText::Append splits chunks on newlines and extends the last line; Clear
 * bumps an epoch. LogRows::Update rewraps from the last unfinished line on, keeps the shown text
 * and each row's start in it, and starts over when the epoch, width or text size changes. Original
 * maps a byte range of the shown text back to the log through those starts.
 */
#include "ui/page/code/log_text.h"

#include <algorithm>

#include "ui/toolkit/wrap.h"

namespace zelmora::ui::page {
namespace {

size_t bytesOf(const LogRow& r) {
  return r.End - r.Begin;
}

}  // namespace

// A line may span chunks: "ab" then "c\nd" gives lines "abc" and "d"; a trailing newline leaves an
// empty last line to grow.
void LogText::Append(std::string_view chunk) {
  size += chunk.size();
  size_t start = 0;
  while (true) {
    const size_t nl = chunk.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.back().append(chunk.substr(start));
      return;
    }
    lines.back().append(chunk.substr(start, nl - start));
    lines.emplace_back();
    start = nl + 1;
  }
}

void LogText::Clear() {
  // One empty line keeps the never-empty rule of lines.
  lines.assign(1, std::string());
  size = 0;
  // A new epoch makes LogRows drop every row on its next Update.
  ++epoch;
}

std::string LogText::Text() const {
  // One separator fewer than lines, since none follows the last.
  size_t n = lines.size() - 1;
  for (const auto& l : lines) n += l.size();
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

const std::vector<LogRow>& LogRows::Update(const LogText& t, const toolkit::TextStyle& s,
                                           float widthPx, std::string* shown) {
  const float p = toolkit::PixelSize(s);
  if (t.Epoch() != epoch || widthPx != width || p != px) {
    rows.clear();
    done = 0;
    epoch = t.Epoch();
    width = widthPx;
    px = p;
  }
  while (!rows.empty() && rows.back().Line >= done) rows.pop_back();
  // The shown text loses the rows wrapped again, unless it is not what was
  // written last: then it is written anew.
  size_t kept = std::min(rows.size(), starts.size());
  // If the caller changed the shown text since the last write, its length no longer matches and it
  // is rebuilt from the first row.
  if (shown && shown->size() != shownLen) kept = 0;
  starts.resize(kept);
  // The shown text is cut back to the end of the last kept row, dropping the rows about to be
  // rewrapped.
  if (shown) shown->resize(kept ? starts.back() + bytesOf(rows[kept - 1]) : 0);
  // Only lines from done on are wrapped, i.e. the last line of the previous call and any added
  // since.
  for (size_t i = done; i < t.LineCount(); ++i) {
    for (const auto& [b, e] : toolkit::WrapLines(t.Line(i), s, widthPx))
      rows.push_back(
          LogRow{static_cast<uint32_t>(i), static_cast<uint32_t>(b), static_cast<uint32_t>(e)});
  }
  size_t end = kept ? starts.back() + bytesOf(rows[kept - 1]) : 0;
  for (size_t r = kept; r < rows.size(); ++r) {
    // Every row but the first is preceded by one newline in the shown text.
    if (r) ++end;
    starts.push_back(end);
    end += bytesOf(rows[r]);
    if (shown) {
      if (r) *shown += '\n';
      shown->append(t.Line(rows[r].Line), rows[r].Begin, rows[r].End - rows[r].Begin);
    }
  }
  shownLen = end;
  // The last line can still grow, so its rows are dropped and redone on the next call.
  done = t.LineCount() - 1;
  return rows;
}

LogRows::At LogRows::at(size_t offset) const {
  if (starts.empty()) return {};
  // The last row starting at or before offset: with starts {0, 6, 12}, offset 7 lands in row 1.
  const size_t r =
      static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) -
      1;
  const LogRow& row = rows[r];
  // The break after a row stands for the row's end.
  return {row.Line, row.Begin + std::min<size_t>(offset - starts[r], row.End - row.Begin)};
}

std::string LogRows::Original(const LogText& t, size_t begin, size_t end) const {
  if (end <= begin || rows.empty()) return {};
  const At a = at(begin), b = at(end);
  // A range whose line no longer exists yields nothing rather than reading past the lines.
  if (a.Line >= t.LineCount() || b.Line >= t.LineCount()) return {};
  if (a.Line == b.Line) return t.Line(a.Line).substr(a.Byte, b.Byte - a.Byte);
  std::string out = t.Line(a.Line).substr(a.Byte);
  // Lines strictly between the two ends are copied whole, each after a newline.
  for (size_t l = a.Line + 1; l < b.Line; ++l) (out += '\n') += t.Line(l);
  (out += '\n').append(t.Line(b.Line), 0, b.Byte);
  return out;
}

}  // namespace zelmora::ui::page
