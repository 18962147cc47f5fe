#include "ui/debug/targets.h"

#include "ui/util/text.h"

namespace zelmora::ui::debug {
namespace {

// The text after prefix, when target starts with it and something follows.
std::optional<std::string_view> after(std::string_view target, std::string_view prefix) {
  if (target.size() <= prefix.size() || !util::HasPrefix(target, prefix)) return std::nullopt;
  return target.substr(prefix.size());
}

long long digitOf(std::string_view s) {
  return static_cast<unsigned char>(s[0] - '0');
}

// The leading decimal number (with a sign); none when there is none or it
// does not fit.
std::optional<long long> leadingNumber(std::string_view s) {
  size_t n = 0;
  if (n < s.size() && (s[n] == '-' || s[n] == '+')) ++n;
  const size_t digits = n;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == digits) return std::nullopt;
  return util::ParseInt(s.substr(0, n));
}

}  // namespace

ClickTarget ParseClickTarget(std::string_view target) {
  if (auto rest = after(target, "sidebar:")) return {TargetKind::Sidebar, leadingNumber(*rest)};
  if (auto rest = after(target, "ptab:"))
    return {TargetKind::ProjectTab, leadingNumber(*rest).value_or(0)};
  constexpr struct {
    std::string_view prefix;
    TargetKind kind;
  } digitTargets[] = {{"repo:", TargetKind::Repo},
                      {"project:", TargetKind::Project},
                      {"user:", TargetKind::User},
                      {"tab:", TargetKind::Tab}};
  for (const auto& t : digitTargets)
    if (auto rest = after(target, t.prefix)) return {t.kind, digitOf(*rest)};
  return {};
}

}  // namespace zelmora::ui::debug
