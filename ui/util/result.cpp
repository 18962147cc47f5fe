/*
 * Names error codes for display: CodeName indexes a table ordered like the enum's numbers, and
 * PrintTo writes an error's quoted text with that name, or "local" for a Local error.
 */
#include "ui/util/result.h"

#include <array>
#include <ostream>

#include "ui/util/format.h"

namespace zelmora::ui::util {

std::string CodeName(ErrorCode code) {
  static constexpr std::array<const char*, 17> names = {
      "OK",       "Canceled",       "Unknown",          "InvalidArgument",   "DeadlineExceeded",
      "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
      "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
      "DataLoss", "Unauthenticated"};
  const int n = static_cast<int>(code);
  // Local (-1) and unlisted numbers such as 20 fall through to the "Code(20)" form.
  if (n >= 0 && n < static_cast<int>(names.size())) return names[n];
  return Format("Code(%d)", n);
}

void PrintTo(const Error& err, std::ostream* os) {
  *os << Quote(err) << " (" << (err.Code == ErrorCode::Local ? "local" : CodeName(err.Code)) << ")";
}

}  // namespace zelmora::ui::util
