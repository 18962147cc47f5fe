#pragma once
// The table of every call the client makes, each with fixed arguments, so
// that properties of all calls are checked once for each (the API tests, the
// fuzz target of the replies).
#include <functional>
#include <string>
#include <vector>

#include "ui/api/client.h"

namespace zelmora::apitest {

namespace api = ::zelmora::ui::api;

// One call of the client with fixed arguments; returns its error.
struct CallCase {
  std::string Method;  // the path the call must reach
  std::function<ui::util::Error(api::Client&, api::VaultClient&)> Run;
  bool Documentation = false;  // sent without deadline and token
};

const std::vector<CallCase>& AllCalls();

inline std::string Path(const std::string& service, const std::string& method) {
  return "/zelmora.v1." + service + "/" + method;
}

}  // namespace zelmora::apitest
