#pragma once
// The fixed UTC text forms of server times, 24-hour clock, zero-padded.
#include <cstdint>
#include <string>

#include "ui/api/records.h"

namespace zelmora::ui::api {

enum class TimeForm {
  Date,     // YYYY-MM-DD
  Minute,   // YYYY-MM-DD HH:MM
  Second,   // YYYY-MM-DD HH:MM:SS
  Clock,    // HH:MM:SS
  RFC3339,  // YYYY-MM-DDTHH:MM:SSZ
};

// Seconds since 1970-01-01 00:00:00 UTC in the given form; any value is accepted.
std::string FormatUnix(int64_t seconds, TimeForm form);

// A time value in the given form (seconds dropped, not rounded, in the shorter forms).
std::string FormatTime(Time t, TimeForm form);

// A point in time from seconds and nanoseconds since 1970, kept within the years
// 1 to 9999 so that no value can overflow.
Time TimeFromUnix(int64_t seconds, int32_t nanos);

}  // namespace zelmora::ui::api
