#pragma once
// A job's log kept as lines, and its wrapped rows, so that a log of any
// length is laid out one visible row at a time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/widgets.h"

namespace zelmora::ui::page {

class LogText {
 public:
  // Appends a chunk exactly as received; line breaks split it into lines.
  void Append(std::string_view chunk);
  void Clear();
  void Set(std::string_view text) {
    Clear();
    Append(text);
  }

  // The whole text, as appended.
  std::string Text() const;
  // The whole text's length in bytes.
  size_t Size() const { return size; }
  size_t LineCount() const { return lines.size(); }
  const std::string& Line(size_t i) const { return lines[i]; }
  // Changes with every Clear: rows wrapped before it are void.
  unsigned long Epoch() const { return epoch; }

 private:
  // Never empty; only the last line still grows.
  std::vector<std::string> lines{std::string()};
  size_t size = 0;
  unsigned long epoch = 0;
};

// One wrapped row: bytes [Begin, End) of a line.
struct LogRow {
  uint32_t Line = 0;
  uint32_t Begin = 0, End = 0;
};

class LogRows {
 public:
  // The rows of t wrapped at widthPx in style s. Only lines that changed since
  // the last call are wrapped again, all of them after a new width or style.
  // With shown, that text is kept as the rows, each on a line of its own (a
  // read-only field shows it), changed only where the rows changed.
  const std::vector<LogRow>& Update(const LogText& t, const toolkit::TextStyle& s, float widthPx,
                                    std::string* shown = nullptr);

  // What bytes [begin, end) of the shown text stand for in t: t's own text,
  // with the blanks a wrap dropped and without the breaks it added.
  std::string Original(const LogText& t, size_t begin, size_t end) const;

 private:
  struct At {
    size_t Line = 0, Byte = 0;
  };
  At at(size_t shownOffset) const;

  std::vector<LogRow> rows;
  std::vector<size_t> starts;  // where each row starts in the shown text
  size_t shownLen = 0;         // the shown text's length as last written
  float width = -1, px = -1;
  unsigned long epoch = ~0ul;
  size_t done = 0;  // lines whose rows are final
};

}  // namespace zelmora::ui::page
