#pragma once
// The click targets of the automation "click" command, read apart from what
// they act on.
#include <optional>
#include <string_view>

namespace zelmora::ui::debug {

enum class TargetKind { Unknown, Sidebar, Repo, Project, User, Tab, ProjectTab };

struct ClickTarget {
  TargetKind Kind = TargetKind::Unknown;
  // sidebar: the leading decimal number, none when there is none or it does
  // not fit; repo, project, user, tab: the one character after the colon read
  // as a digit (its code minus '0', modulo 256); ptab: the leading number, 0
  // when there is none.
  std::optional<long long> Index;
};

// A prefix ("sidebar:", "repo:", ...) counts only when something follows it.
ClickTarget ParseClickTarget(std::string_view target);

}  // namespace zelmora::ui::debug
