/*
 * Checks that ParseQuery turns a query string into a key-value map: it decodes percent escapes and
 * plus signs, keeps the first value of a repeated key, and drops empty segments and any pair that
 * fails to decode or contains a semicolon. A key with no '=' maps to an empty value, and decoding
 * can yield any byte, NUL included.
 */
#include "ui/debug/query.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zelmora::ui::debug {
namespace {

TEST(ParseQueryTest, ReadsWhatCanBeReadAndSkipsTheRest) {
  using Params = std::map<std::string, std::string>;
  struct Case {
    std::string query;
    Params want;
  };
  const Case cases[] = {
      {"", {}},
      {"user=ann&pass=s3cret", {{"user", "ann"}, {"pass", "s3cret"}}},
      {"target=repo%3A1", {{"target", "repo:1"}}},
      {"a=x+y%20z", {{"a", "x y z"}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"a", {{"a", ""}}},
      {"a=&b==", {{"a", ""}, {"b", "="}}},
      {"&&a=1&", {{"a", "1"}}},
      {"a=%zz&b=2", {{"b", "2"}}},
      {"a=%4&b=%", {}},
      {"a=1;b=2&c=3", {{"c", "3"}}},
      {"%41=%42", {{"A", "B"}}},
      {"a=%00%ff", {{"a", std::string("\0\xff", 2)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseQuery(c.query), c.want) << c.query;
}

TEST(ParseQueryTest, HugeQueryIsReadWhole) {
  const std::string big(200000, 'x');
  // The parser itself sets no length limit: a 200000-byte value comes back whole.
  const auto params = ParseQuery("a=" + big + "&b=1");
  EXPECT_EQ(params.at("a").size(), big.size());
  EXPECT_EQ(params.at("b"), "1");
}

}  // namespace
}  // namespace zelmora::ui::debug
