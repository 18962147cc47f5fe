#pragma once
// The client the shell's figures are taken of: one with no server to reach,
// so that only its own frames and debug server cost anything.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace zelmora::bench {

inline const std::vector<std::string>& OfflineClientArgs() {
  static const std::vector<std::string> args{"-server", "127.0.0.1:1"};
  return args;
}

// Whether the client came up; says why not when it did not.
inline bool Started(const tests::e2e::UIProcess& ui) {
  if (ui.Ready()) return true;
  std::fprintf(stderr, "client did not start (is DISPLAY set?)\n");
  return false;
}

}  // namespace zelmora::bench
