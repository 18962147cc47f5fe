/*
 * Formats modifier sets, hands out each frame's key events once apiece, and keeps the callback
 * that asks the window for a frame.
 */
#include "ui/toolkit/context.h"

#include <memory>
#include <mutex>

namespace zelmora::ui::toolkit {

std::string Modifiers::String() const {
  // With Ctrl and Shift held this gives "Ctrl-Shift"; the order of the names is fixed.
  std::string out;
  const auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!out.empty()) out += "-";
    out += name;
  };
  add(Ctrl, "Ctrl");
  add(Shift, "Shift");
  add(Alt, "Alt");
  add(Super, "Super");
  return out;
}

namespace {
template <class Range>
std::optional<KeyEvent> take(std::vector<KeyEvent>& keys, std::vector<bool>& taken,
                             const Range& filters) {
  // Grows taken to match Keys in case they were set without NewKeys. Events are scanned in order,
  // so the earliest untaken match wins.
  taken.resize(keys.size(), false);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (taken[i]) continue;
    for (const KeyFilter& f : filters) {
      if (keys[i].Name == f.Name && keys[i].Mods == f.Mods) {
        taken[i] = true;
        return keys[i];
      }
    }
  }
  return std::nullopt;
}
}  // namespace

std::optional<KeyEvent> Context::TakeKey(std::initializer_list<KeyFilter> filters) {
  return take(Keys, taken, filters);
}

std::optional<KeyEvent> Context::TakeKey(const std::vector<KeyFilter>& filters) {
  return take(Keys, taken, filters);
}

namespace {
std::mutex requesterMu;
std::shared_ptr<std::function<void()>> requester;
}  // namespace

void SetFrameRequester(std::function<void()> fn) {
  std::lock_guard lock(requesterMu);
  requester = fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
}

void RequestFrame() {
  std::shared_ptr<std::function<void()>> fn;
  {
    std::lock_guard lock(requesterMu);
    fn = requester;
  }
  // The callback is called outside the lock on a copied pointer, so it may replace the requester
  // or request again without deadlock. A requester that was replaced stays alive until its call
  // returns.
  if (fn) (*fn)();
}

}  // namespace zelmora::ui::toolkit
