#pragma once
// What the end-to-end tests of the sign-in, onboarding, dashboard and cluster
// screens share: the server's recorded calls and the client's events and tree
// as JSON, the window's size, and where the centred cards put their fields.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace zelmora::tests::e2e::home {

using nlohmann::json;

// The recorded calls, of one method when given.
inline std::vector<json> Calls(TestServerProcess& srv, const std::string& method = "") {
  const json j = json::parse(srv.CallsJSON(method), nullptr, false);
  return j.is_array() ? j.get<std::vector<json>>() : std::vector<json>{};
}

// The short method names ("Login") of the recorded calls, in order.
inline std::vector<std::string> Names(TestServerProcess& srv) {
  std::vector<std::string> out;
  for (const auto& m : srv.Methods()) out.push_back(m.substr(m.rfind('/') + 1));
  return out;
}

// The client's events as "source|action|detail".
inline std::vector<std::string> Events(UIProcess& ui) {
  std::vector<std::string> out;
  const json j = json::parse(ui.Get("/events").Body, nullptr, false);
  if (!j.is_array()) return out;
  for (const auto& e : j)
    out.push_back(e.value("src", "") + "|" + e.value("act", "") + "|" + e.value("detail", ""));
  return out;
}

inline json Tree(UIProcess& ui) {
  return json::parse(ui.Get("/tree?format=json").Body, nullptr, false);
}

// The app node's children in the tree.
inline json AppChildren(UIProcess& ui) {
  const json t = Tree(ui);
  if (!t.is_array()) return json::array();
  for (const auto& n : t)
    if (n.value("type", "") == "app") return n.contains("children") ? n["children"] : json::array();
  return json::array();
}

inline void Resize(int w, int h) {
  RunCommand({"/usr/bin/xdotool", "search", "--name", "^Zelmora$", "windowsize", std::to_string(w),
              std::to_string(h)},
             std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

// Clicks and waits a moment for the frame that handles it.
inline void Click(int x, int y) {
  XClick(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The sign-in card is centred in the window; its fields and buttons stand
// at fixed offsets from the centre (the error line moves them).
struct LoginCard {
  int w = 1280, h = 800;
  bool err = false;
  int x() const { return w / 2; }
  int username() const { return h / 2 - (err ? 36 : 24); }
  int password() const { return h / 2 + (err ? 10 : 22); }
  int signIn() const { return h / 2 + (err ? 81 : 69); }
  int createAccount() const { return h / 2 + (err ? 125 : 113); }
};

// The wizard's card is centred in the content area, right of the 220-wide
// sidebar and below the 45-high top bar.
struct WizardCard {
  int w = 1280, h = 800;
  bool err = false;
  int cx() const { return 220 + (w - 220) / 2; }
  int cy() const { return 45 + (h - 45) / 2; }
  int field() const { return cy() + (err ? 24 : 34); }
  int buttons() const { return cy() + (err ? 85 : 75); }
  int skipX() const { return cx() - 190; }
  int nextX() const { return cx() - 131; }
  int goX() const { return cx() - 110; }
};

}  // namespace zelmora::tests::e2e::home
