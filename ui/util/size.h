#pragma once
// Sizes as the screens show them. A size comes from the server or the disk as
// a signed count; a negative one is no size at all and reads "unknown".
#include <cstdint>
#include <string>

namespace zelmora::ui::util {

inline constexpr const char* UnknownSize = "unknown";

enum class SizeUnit { KB, MB };

// A byte count: "%d B" below 1024, else "%.1f KB", and with MB as the largest
// unit "%.1f MB" from 1,048,576 on.
std::string ByteSize(int64_t bytes, SizeUnit largest);
// A count of whole kilobytes: "%dKB".
std::string KBSize(int64_t kb);

}  // namespace zelmora::ui::util
