// The word tables and the time forms, each with its default for values outside it.
#include <gtest/gtest.h>

#include "ui/api/convert.h"
#include "ui/api/times.h"

namespace zelmora::apitest {
namespace {

namespace api = ::zelmora::ui::api;

// One row per table entry: fn maps value to its word, want is the expected word, and table only
// labels a failing row.
struct WordCase {
  const char* table;
  std::string (*fn)(int);
  int value;
  const char* want;
};

// Wraps api::priorityStr so that it can fill WordCase::fn, which takes an int and returns
// std::string; the other tables go in by address.
std::string priority(int v) {
  return api::priorityStr(v);
}

// Each table is checked at every listed value and at one or more values outside it. Priority falls
// back to medium for 7 and -1, unlike the others, whose defaults are their zero words: on_push,
// unit_tests, GitFlow and unknown.
TEST(Words, EveryTableAndItsDefault) {
  const WordCase cases[] = {
      {"priority", priority, 0, "low"},
      {"priority", priority, 1, "medium"},
      {"priority", priority, 2, "high"},
      {"priority", priority, 3, "critical"},
      {"priority", priority, 7, "medium"},
      {"priority", priority, -1, "medium"},
      {"stage", api::qaStageStr, 0, "on_push"},
      {"stage", api::qaStageStr, 1, "on_pr"},
      {"stage", api::qaStageStr, 2, "pre_merge"},
      {"stage", api::qaStageStr, 3, "pre_release"},
      {"stage", api::qaStageStr, 4, "pre_deploy"},
      {"stage", api::qaStageStr, 9, "on_push"},
      {"check", api::qaCheckStr, 0, "unit_tests"},
      {"check", api::qaCheckStr, 1, "integration_tests"},
      {"check", api::qaCheckStr, 2, "lint"},
      {"check", api::qaCheckStr, 3, "security_scan"},
      {"check", api::qaCheckStr, 4, "ai_review"},
      {"check", api::qaCheckStr, 5, "manual_approval"},
      {"check", api::qaCheckStr, 6, "coverage"},
      {"check", api::qaCheckStr, 7, "custom"},
      {"check", api::qaCheckStr, 8, "unit_tests"},
      {"strategy", api::branchStrategyStr, 0, "GitFlow"},
      {"strategy", api::branchStrategyStr, 1, "GitHub Flow"},
      {"strategy", api::branchStrategyStr, 2, "Trunk-Based"},
      {"strategy", api::branchStrategyStr, 5, "GitFlow"},
      {"role", api::nodeRoleStr, 0, "unknown"},
      {"role", api::nodeRoleStr, 1, "full"},
      {"role", api::nodeRoleStr, 2, "server"},
      {"role", api::nodeRoleStr, 3, "runner"},
      {"role", api::nodeRoleStr, 4, "storage"},
      {"role", api::nodeRoleStr, 7, "unknown"},
      {"status", api::nodeStatusStr, 0, "unknown"},
      {"status", api::nodeStatusStr, 1, "joining"},
      {"status", api::nodeStatusStr, 2, "healthy"},
      {"status", api::nodeStatusStr, 3, "suspected"},
      {"status", api::nodeStatusStr, 4, "dead"},
      {"status", api::nodeStatusStr, 5, "leaving"},
      {"status", api::nodeStatusStr, 6, "draining"},
      {"status", api::nodeStatusStr, 99, "unknown"},
  };
  // All rows share one expectation, so the table name and value are streamed to show which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.value), c.want) << c.table << " " << c.value;
}

// One instant is formatted in every TimeForm, and the edges are checked: the epoch, one second
// before it, and the first second of year 1 and the last of year 9999.
TEST(Times, FiveFormsInUTC) {
  struct Case {
    int64_t secs;
    api::TimeForm form;
    const char* want;
  };
  using F = api::TimeForm;
  const int64_t t = 1709251199;  // 2024-02-29 23:59:59 UTC, a leap day
  const Case cases[] = {
      {t, F::Date, "2024-02-29"},
      {t, F::Minute, "2024-02-29 23:59"},  // seconds dropped, not rounded
      {t, F::Second, "2024-02-29 23:59:59"},
      {t, F::Clock, "23:59:59"},
      {t, F::RFC3339, "2024-02-29T23:59:59Z"},
      {2, F::RFC3339, "1970-01-01T00:00:02Z"},
      {0, F::Second, "1970-01-01 00:00:00"},
      {-1, F::Second, "1969-12-31 23:59:59"},
      {-62135596800, F::Date, "0001-01-01"},
      {253402300799, F::RFC3339, "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(api::FormatUnix(c.secs, c.form), c.want) << c.secs;
}

// Any int64 is accepted: RFC3339 output is never empty, and Clock output stays eight characters,
// hh:mm:ss, at both ends of the range.
TEST(Times, HostileSecondsNeitherCrashNorWrap) {
  // -86401 is one day and one second before the epoch, so it crosses a day boundary going
  // backwards.
  for (int64_t s : {INT64_MIN, INT64_MIN + 1, INT64_MAX, int64_t{-86401}}) {
    EXPECT_FALSE(api::FormatUnix(s, api::TimeForm::RFC3339).empty()) << s;
    EXPECT_EQ(api::FormatUnix(s, api::TimeForm::Clock).size(), 8u) << s;
  }
  // Time values stay within years 1 to 9999.
  EXPECT_EQ(api::FormatTime(api::TimeFromUnix(INT64_MIN, -5), api::TimeForm::Second),
            "0001-01-01 00:00:00");
  // Out-of-range input clamps instead of wrapping: INT64_MAX seconds with a large second argument
  // gives the last second of year 9999.
  EXPECT_EQ(api::FormatTime(api::TimeFromUnix(INT64_MAX, 2000000000), api::TimeForm::Second),
            "9999-12-31 23:59:59");
  // ZeroTime prints the same as the low clamp, the first second of year 1.
  EXPECT_EQ(api::FormatTime(api::ZeroTime, api::TimeForm::Second), "0001-01-01 00:00:00");
}

}  // namespace
}  // namespace zelmora::apitest
