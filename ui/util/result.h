#pragma once
// Errors are values: an operation that can fail returns its value together with
// an error, empty on success. Nothing is thrown across parts.
#include <iosfwd>
#include <string>
#include <utility>

namespace zelmora::ui::util {

// The kind of a failure. The numbers are those of the RPC status codes, so a
// call's status converts by number; Local marks an error the client made
// itself rather than a call's status.
enum class ErrorCode : int {
  Local = -1,
  OK = 0,
  Canceled = 1,
  Unknown = 2,
  InvalidArgument = 3,
  DeadlineExceeded = 4,
  NotFound = 5,
  AlreadyExists = 6,
  PermissionDenied = 7,
  ResourceExhausted = 8,
  FailedPrecondition = 9,
  Aborted = 10,
  OutOfRange = 11,
  Unimplemented = 12,
  Internal = 13,
  Unavailable = 14,
  DataLoss = 15,
  Unauthenticated = 16,
};

// The canonical name of a code ("NotFound"); "Code(N)" outside the table.
std::string CodeName(ErrorCode code);

// The error of an operation: the text that is shown and logged, and the kind
// of failure, which is what code deciding on a failure reads (never the text).
// It is the text itself, so everything that uses an error as text works on it
// directly; copying it into a plain string keeps the text and drops the code.
struct Error : std::string {
  ErrorCode Code = ErrorCode::OK;

  Error() = default;
  // A text of the client's own: Local, or OK when empty.
  Error(std::string text)
      : std::string(std::move(text)), Code(empty() ? ErrorCode::OK : ErrorCode::Local) {}
  Error(const char* text) : Error(std::string(text)) {}
  Error(std::string text, ErrorCode code) : std::string(std::move(text)), Code(code) {}
};

// How a failed test assertion shows an error: its text, then its code.
void PrintTo(const Error& err, std::ostream* os);

template <class T>
struct Result {
  T Value{};
  Error Err;

  bool Ok() const { return Err.empty(); }

  static Result Success(T v) { return Result{std::move(v), {}}; }
  static Result Failure(Error err) { return Result{T{}, std::move(err)}; }
};

}  // namespace zelmora::ui::util
