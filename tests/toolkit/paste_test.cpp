/*
 * Checks that JoinLines turns each line break into one space, takes "\r\n" as one break but "\n\r"
 * as two, and leaves every other byte, multibyte UTF-8 included, as it is.
 */
#include <gtest/gtest.h>

#include "ui/toolkit/widgets.h"

namespace zelmora::ui::toolkit {
namespace {

TEST(JoinLines, EachLineBreakBecomesOneBlank) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"line one\nline two", "line one line two"},
      {"line one\r\nline two", "line one line two"},
      {"line one\rline two", "line one line two"},
      {"a\n\nb", "a  b"},
      {"a\r\n\r\nb", "a  b"},
      {"a\n\rb", "a  b"},
      {"\ntrailing\r", " trailing "},
      {"no break", "no break"},
      {"", ""},
      {"caf\xC3\xA9\n\xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinLines(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zelmora::ui::toolkit
