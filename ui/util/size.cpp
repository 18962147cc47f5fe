/*
 * Formats sizes for display; any negative count becomes the unknown text.
 */
#include "ui/util/size.h"

#include "ui/util/format.h"

namespace zelmora::ui::util {

std::string ByteSize(int64_t n, SizeUnit largest) {
  if (n < 0) return UnknownSize;
  if (n < 1024) return Format("%d B", n);
  // For example, 3,145,728 bytes reads "3.0 MB" with MB allowed and "3072.0 KB" otherwise.
  if (largest == SizeUnit::MB && n >= 1048576)
    return Format("%.1f MB", static_cast<double>(n) / 1048576.0);
  return Format("%.1f KB", static_cast<double>(n) / 1024.0);
}

std::string KBSize(int64_t kb) {
  if (kb < 0) return UnknownSize;
  return Format("%dKB", kb);
}

}  // namespace zelmora::ui::util
