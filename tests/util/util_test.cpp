/*
 * Unit tests for the formatting, text, size and error helpers; each TEST checks one function
 * family against literal expected strings and shares no state with the others. The text tests hold
 * one rule: a multi-byte UTF-8 sequence is kept or dropped whole and never split, and malformed
 * bytes are either replaced or reported as a zero length. Error is checked both by its code and as
 * plain text, since it converts to its text wherever a string is expected.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/util/format.h"
#include "ui/util/result.h"
#include "ui/util/size.h"
#include "ui/util/text.h"

namespace zelmora::ui::util {
namespace {

// The expected strings fix Format's edge cases: the halfway values 2.25 and 2.5 round to the even
// digit, giving 2.2 and 2.
TEST(Format, Verbs) {
  EXPECT_EQ(Format("repo=%s id=%d", std::string("web"), 42), "repo=web id=42");
  EXPECT_EQ(Format("%v %v", true, false), "true false");
  EXPECT_EQ(Format("%-6s|%4d", "ab", 7), "ab    |   7");
  EXPECT_EQ(Format("%.1f %.0f", 2.25, 2.5), "2.2 2");
  EXPECT_EQ(Format("%q", "a\"b\n"), "\"a\\\"b\\n\"");
  EXPECT_EQ(Format("100%% of %d", 3), "100% of 3");
  // The largest size_t must print as its unsigned value, so the argument's unsigned type has to
  // reach the conversion intact.
  EXPECT_EQ(Format("%d", static_cast<size_t>(18446744073709551615ull)), "18446744073709551615");
  // Too few arguments never read past the end; a lone % stays.
  EXPECT_EQ(Format("%s and %s", "one"), "one and <missing>");
  EXPECT_EQ(Format("50%"), "50%");
}

// An error is used as its text everywhere; the code rides along until the
// error is copied into a plain text.
TEST(Text, JoinUpToStopsAtItsBytes) {
  // The limit counts bytes of the joined text before the marker: with limit 6, "ab, cd" fills
  // exactly 6 bytes, so "ef" is dropped and the marker bytes are added. An empty list yields an
  // empty string with no marker.
  const std::vector<std::string> three = {"ab", "cd", "ef"};
  EXPECT_EQ(JoinUpTo(three, ", ", 100), "ab, cd, ef");
  EXPECT_EQ(JoinUpTo(three, ", ", 6), "ab, cd\xE2\x80\xA6");
  EXPECT_EQ(JoinUpTo({}, ", ", 6), "");
  // A part is cut between characters, never inside one.
  EXPECT_EQ(JoinUpTo({"\xE2\x82\xAC\xE2\x82\xAC", "x"}, ",", 4), "\xE2\x82\xAC\xE2\x80\xA6");
}

TEST(Size, NegativeSizesAreUnknown) {
  struct Case {
    int64_t n;
    std::string kb, mb, wholeKB;
  };
  // The KB unit stays in kilobytes however large the value, while the MB unit switches at 1048576;
  // values below 1024 stay in bytes. The int64 maximum is expected as a floating-point rounded
  // quotient, and any negative value reads unknown.
  const Case cases[] = {
      {0, "0 B", "0 B", "0KB"},
      {1023, "1023 B", "1023 B", "1023KB"},
      {1536, "1.5 KB", "1.5 KB", "1536KB"},
      {1048576, "1024.0 KB", "1.0 MB", "1048576KB"},
      {std::numeric_limits<int64_t>::max(), "9007199254740992.0 KB", "8796093022208.0 MB",
       "9223372036854775807KB"},
      {-1, "unknown", "unknown", "unknown"},
      {std::numeric_limits<int64_t>::min(), "unknown", "unknown", "unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteSize(c.n, SizeUnit::KB), c.kb) << c.n;
    EXPECT_EQ(ByteSize(c.n, SizeUnit::MB), c.mb) << c.n;
    // KBSize appends KB to the number unchanged, so 1536 becomes 1536KB, not 1.5.
    EXPECT_EQ(KBSize(c.n), c.wholeKB) << c.n;
  }
}

TEST(Error, CarriesItsTextAndCode) {
  const Error none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.Code, ErrorCode::OK);
  // An empty text means no error, and any non-empty text given without a code is classed as Local.
  EXPECT_EQ(Error("").Code, ErrorCode::OK);
  EXPECT_EQ(Error("disk full").Code, ErrorCode::Local);
  EXPECT_EQ(Error(std::string("disk full")).Code, ErrorCode::Local);

  const Error gone("rpc error: code = NotFound desc = x", ErrorCode::NotFound);
  const Result<int> r = Result<int>::Failure(gone);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Err.Code, ErrorCode::NotFound);
  // Concatenation and Format use only the error's text; the code shows up only in the gtest
  // printer's output below.
  EXPECT_EQ("load: " + r.Err, "load: rpc error: code = NotFound desc = x");
  EXPECT_EQ(Format("[%s]", r.Err), "[rpc error: code = NotFound desc = x]");
  const std::string text = r.Err;
  EXPECT_EQ(text, gone);
  EXPECT_TRUE(Result<int>::Success(1).Ok());
  EXPECT_EQ(Result<int>::Success(1).Err.Code, ErrorCode::OK);

  EXPECT_EQ(::testing::PrintToString(gone), "\"rpc error: code = NotFound desc = x\" (NotFound)");
  EXPECT_EQ(::testing::PrintToString(Error("disk full")), "\"disk full\" (local)");
  EXPECT_EQ(CodeName(ErrorCode::Unauthenticated), "Unauthenticated");
  EXPECT_EQ(CodeName(static_cast<ErrorCode>(17)), "Code(17)");
}

TEST(Text, CutNeverSplitsACharacter) {
  const std::string s =
      "ab\xE2\x86\x92"
      "cd";  // ab→cd
  struct Case {
    size_t max;
    std::string want;
  } cases[] = {{0, ""}, {2, "ab"}, {3, "ab"}, {4, "ab"}, {5, "ab\xE2\x86\x92"}, {99, s}};
  for (const Case& c : cases) EXPECT_EQ(CutUTF8(s, c.max), c.want) << c.max;
}

TEST(Text, InvalidUTF8IsReplaced) {
  EXPECT_EQ(ValidUTF8("ok"), "ok");
  EXPECT_EQ(ValidUTF8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  // Every byte of a rejected sequence gets its own replacement: the cut pair gives two, the
  // overlong pair two and the surrogate three.
  EXPECT_EQ(ValidUTF8("\xE2\x86"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // cut sequence
  EXPECT_EQ(ValidUTF8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
  EXPECT_EQ(ValidUTF8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

TEST(Text, ParseIntRejectsJunkAndOverflow) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_EQ(ParseInt("+3"), 3);
  EXPECT_EQ(ParseInt("9223372036854775807"), std::numeric_limits<long long>::max());
  EXPECT_EQ(ParseInt("-9223372036854775808"), std::numeric_limits<long long>::min());
  // Leading blanks are not skipped, trailing junk is not ignored, and one past the long long
  // maximum is rejected rather than wrapped.
  for (const char* bad : {"", "-", "12a", " 1", "9223372036854775808", "99999999999999999999"})
    EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
}

TEST(Text, TrimSplitJoin) {
  EXPECT_EQ(Trim("  a b \n"), "a b");
  EXPECT_EQ(Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Join({"a", "b"}, "-"), "a-b");
  EXPECT_EQ(ToUpper("ab1"), "AB1");
}

TEST(Text, RunesDecodeEncodeAndUpperCase) {
  struct Case {
    const char* in;
    size_t len;
    const char* upper;  // the first code point, upper-cased and encoded
  };
  for (const Case& c : std::initializer_list<Case>{{"alice", 1, "A"},
                                                   {"\xC3\xA9mile", 2, "\xC3\x89"},  // é -> É
                                                   {"\xD0\xB6", 2, "\xD0\x96"},      // ж -> Ж
                                                   {"7x", 1, "7"},
                                                   {" x", 1, " "},
                                                   {"\xE6\x9D\x8E", 3, "\xE6\x9D\x8E"},
                                                   {"\xF0\x9F\x98\x80", 4, "\xF0\x9F\x98\x80"}}) {
    const Rune r = DecodeRune(c.in, 0);
    EXPECT_EQ(r.Len, c.len) << c.in;
    // Len is the byte count of the first code point; characters without case, such as the digit,
    // the blank and the last two, upper-case to themselves.
    EXPECT_EQ(EncodeRune(UpperRune(r.Value)), c.upper) << c.in;
  }
  // A zero Len marks failure: empty input, a truncated lead byte, a stray continuation byte and an
  // encoded surrogate all give it.
  for (const char* bad : {"", "\xC3",
                          "\x80"
                          "a",
                          "\xED\xA0\x80"})
    EXPECT_EQ(DecodeRune(bad, 0).Len, 0u) << bad;
}

}  // namespace
}  // namespace zelmora::ui::util
