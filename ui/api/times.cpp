/*
 * Turns seconds since 1970 into fixed UTC text, and builds time values from seconds and
 * nanoseconds. FormatUnix splits the seconds into whole days and a second of the day, borrowing a
 * day for negative values, then uses civilFromDays for the date. FormatTime floors to whole
 * seconds and calls FormatUnix, while TimeFromUnix clamps its inputs first.
 */
#include "ui/api/times.h"

#include <algorithm>
#include <cstdio>

namespace zelmora::ui::api {

namespace {

struct Civil {
  int64_t year;
  unsigned month, day;
};

// Days since 1970-01-01 to a proleptic Gregorian date, valid for every int64
// day count that a seconds value can produce.
Civil civilFromDays(int64_t z) {
  // Shifting by 719468 makes day 0 fall on 0000-03-01, and counts are split into 400-year eras of
  // 146097 days with years starting in March, so the leap day ends each year. Months 1 and 2 then
  // move into the next year. For z = 0: doe 135080, yoe 369, doy 306, mp 10, giving 1970-01-01.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<uint64_t>(z - era * 146097);
  const uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2), m, d};
}

constexpr int64_t minSeconds = -62135596800;  // 0001-01-01T00:00:00Z
constexpr int64_t maxSeconds = 253402300799;  // 9999-12-31T23:59:59Z

}  // namespace

std::string FormatUnix(int64_t seconds, TimeForm form) {
  int64_t days = seconds / 86400;
  int64_t rem = seconds % 86400;
  // Division truncates toward zero, so negative seconds need this borrow: -1 gives days 0 and rem
  // -1, then days -1 and rem 86399, printed as 1969-12-31 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const Civil c = civilFromDays(days);
  const int h = static_cast<int>(rem / 3600), m = static_cast<int>(rem / 60 % 60),
            s = static_cast<int>(rem % 60);
  const long long y = c.year;
  char buf[64];
  switch (form) {
    case TimeForm::Date:
      std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, c.month, c.day);
      break;
    case TimeForm::Minute:
      std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d", y, c.month, c.day, h, m);
      break;
    case TimeForm::Second:
      std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", y, c.month, c.day, h, m, s);
      break;
    case TimeForm::Clock:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
      break;
    case TimeForm::RFC3339:
      std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ", y, c.month, c.day, h, m,
                    s);
      break;
  }
  return buf;
}

std::string FormatTime(Time t, TimeForm form) {
  const auto secs = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
  return FormatUnix(secs, form);
}

Time TimeFromUnix(int64_t seconds, int32_t nanos) {
  seconds = std::clamp(seconds, minSeconds, maxSeconds);
  // Nanoseconds are kept below one second and then truncated to microseconds: 1999 becomes 1
  // microsecond, and a negative value becomes 0.
  nanos = std::clamp(nanos, int32_t{0}, int32_t{999999999});
  return Time{std::chrono::seconds{seconds}} + std::chrono::microseconds{nanos / 1000};
}

}  // namespace zelmora::ui::api
