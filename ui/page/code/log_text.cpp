#include "ui/page/code/log_text.h"

#include "ui/toolkit/wrap.h"

namespace zelmora::ui::page {

void LogText::Append(std::string_view chunk) {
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
  lines.assign(1, std::string());
  ++epoch;
}

std::string LogText::Text() const {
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
                                           float widthPx) {
  const float p = toolkit::PixelSize(s);
  if (t.Epoch() != epoch || widthPx != width || p != px) {
    rows.clear();
    done = 0;
    epoch = t.Epoch();
    width = widthPx;
    px = p;
  }
  while (!rows.empty() && rows.back().Line >= done) rows.pop_back();
  for (size_t i = done; i < t.LineCount(); ++i) {
    for (const auto& [b, e] : toolkit::WrapLines(t.Line(i), s, widthPx))
      rows.push_back(
          LogRow{static_cast<uint32_t>(i), static_cast<uint32_t>(b), static_cast<uint32_t>(e)});
  }
  done = t.LineCount() - 1;
  return rows;
}

}  // namespace zelmora::ui::page
