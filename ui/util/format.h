#pragma once
// Printf-style formatting that is type-safe: %s takes any text, %d any integer,
// %v any value in its plain form (true/false for bool), %q a quoted text,
// %.Nf a float; a width such as %-12s pads on the right. A verb without an
// argument prints as "<missing>" rather than reading past the arguments.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelmora::ui::util {

// One argument, erased to what the verbs need.
class FormatArg {
 public:
  enum class Kind { Text, Int, Uint, Float, Bool };
  FormatArg(std::string_view s) : kind(Kind::Text), text(s) {}
  FormatArg(const std::string& s) : kind(Kind::Text), text(s) {}
  FormatArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}
  FormatArg(bool b) : kind(Kind::Bool), i(b) {}
  template <class T,
            std::enable_if_t<
                std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>, int> = 0>
  FormatArg(T v) : kind(Kind::Int), i(static_cast<int64_t>(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          std::is_unsigned_v<T>,
                                      int> = 0>
  FormatArg(T v) : kind(Kind::Uint), u(static_cast<uint64_t>(v)) {}
  FormatArg(double v) : kind(Kind::Float), f(v) {}
  FormatArg(float v) : kind(Kind::Float), f(v) {}

  Kind kind;
  std::string_view text;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
};

std::string FormatArgs(std::string_view fmt, const FormatArg* args, size_t n);

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(fmt, list, sizeof...(Args));
  }
}

// %q: double quotes with backslash escapes.
std::string Quote(std::string_view s);

}  // namespace zelmora::ui::util
