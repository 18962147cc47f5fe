#pragma once
// Errors are values: an operation that can fail returns its value together with
// an error text, empty on success. Nothing is thrown across parts.
#include <string>
#include <utility>

namespace zelmora::ui::util {

template <class T>
struct Result {
  T Value{};
  std::string Err;

  bool Ok() const { return Err.empty(); }

  static Result Success(T v) { return Result{std::move(v), {}}; }
  static Result Failure(std::string err) { return Result{T{}, std::move(err)}; }
};

// The error of an operation without a value; empty on success.
using Error = std::string;

}  // namespace zelmora::ui::util
