#pragma once
// What the end-to-end tests of the organisations, agents and messages
// screens share: a signed-in client on one screen, the calls of that screen's
// service, and screenshots at both window sizes.
#include <string>
#include <vector>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {

inline const std::string accent = "#58A6FF", success = "#3FB950", danger = "#F85149",
                         purple = "#BC8CFF", surfaceAlt = "#21262D";

class ServiceE2E : public SignedInTest {
 protected:
  // service: the path prefix of the screen's calls ("/zelmora.v1.OrgService/").
  explicit ServiceE2E(std::string service) : prefix(std::move(service)) {}

  size_t count(const std::string& method) { return Calls(srv, prefix + method).size(); }
  json lastRequest(const std::string& method) {
    const auto c = Calls(srv, prefix + method);
    return c.empty() ? json() : c.back()["request"];
  }
  std::string firstAuthorization(const std::string& method) {
    const auto c = Calls(srv, prefix + method);
    return c.empty() ? "" : c[0].value("authorization", "");
  }
  void shots(const std::string& name) {
    ui.Screenshot(name);
    WindowSize(800, 500);
    ui.Screenshot(name + "-800x500");
    WindowSize(1280, 800);
  }

 private:
  std::string prefix;
};

}  // namespace zelmora::tests::e2e
