#pragma once
// What every screen's stand-in client shares: it records every call with its
// arguments, can hold an operation until the test lets it go, so that a load
// can be looked at halfway or a late reply staged, and fails an operation
// with the error its test gives.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ui/api/client.h"

namespace zelmora::ui::testing {

class StandInClient : public api::Client {
 public:
  struct Call {
    std::string Op;
    std::vector<std::string> Args;
    bool operator==(const Call&) const = default;
  };

  // Makes op fail with err from now on, a text or an error with its code
  // ("" answers again). Tests set this while background loads read it, so it
  // is only reached under the lock.
  void SetFail(const std::string& op, util::Error err) {
    std::lock_guard l(mu);
    if (err.empty())
      fails.erase(op);
    else
      fails[op] = std::move(err);
  }
  // Replaces every failure set before.
  void SetFails(std::map<std::string, util::Error> byOp = {}) {
    std::lock_guard l(mu);
    fails = std::move(byOp);
  }
  void ClearFails() { SetFails(); }

  std::vector<Call> Calls() {
    std::lock_guard l(mu);
    return calls;
  }
  std::vector<std::string> Ops() {
    std::vector<std::string> out;
    for (const auto& c : Calls()) out.push_back(c.Op);
    return out;
  }
  void ClearCalls() {
    std::lock_guard l(mu);
    calls.clear();
  }

  // The next calls of op wait, once recorded, until Release(op); Reached
  // tells whether one is waiting now, WaitReached waits a while for one.
  void Hold(const std::string& op) {
    std::lock_guard l(mu);
    held.insert(op);
  }
  void Release(const std::string& op) {
    {
      std::lock_guard l(mu);
      held.erase(op);
    }
    cv.notify_all();
  }
  bool Reached(const std::string& op) {
    std::lock_guard l(mu);
    return waiting.count(op) > 0;
  }
  bool WaitReached(const std::string& op) {
    std::unique_lock l(mu);
    return cv.wait_for(l, std::chrono::seconds(10), [&] { return waiting.count(op) > 0; });
  }

 protected:
  void record(const std::string& op, std::vector<std::string> args) {
    std::lock_guard l(mu);
    calls.push_back({op, std::move(args)});
  }
  // Waits while op is held.
  void wait(const std::string& op) {
    std::unique_lock l(mu);
    if (!held.count(op)) return;
    waiting.insert(op);
    cv.notify_all();
    cv.wait(l, [&] { return held.count(op) == 0; });
    waiting.erase(op);
  }

  // The failure set for op, empty when none.
  util::Error failure(const std::string& op) {
    std::lock_guard l(mu);
    auto it = fails.find(op);
    return it == fails.end() ? util::Error() : it->second;
  }

  // The entry of a field's map by key, empty when there is none: looked up,
  // never inserted, since several background loads read the maps at once.
  template <class M>
  typename M::mapped_type get(const M& m, const std::string& k) {
    std::lock_guard l(mu);
    auto it = m.find(k);
    return it == m.end() ? typename M::mapped_type{} : it->second;
  }

  // Records the call, waits while it is held, then answers r.
  template <class T>
  util::Result<T> gate(const std::string& op, std::vector<std::string> args, util::Result<T> r) {
    record(op, std::move(args));
    wait(op);
    return r;
  }
  // As gate, answering value or the failure set for op.
  template <class T>
  util::Result<T> answer(const std::string& op, std::vector<std::string> args, T value) {
    util::Error err = failure(op);
    if (!err.empty()) return gate(op, std::move(args), util::Result<T>::Failure(std::move(err)));
    return gate(op, std::move(args), util::Result<T>::Success(std::move(value)));
  }

  std::mutex mu;

 private:
  std::condition_variable cv;
  std::vector<Call> calls;
  std::set<std::string> held, waiting;
  std::map<std::string, util::Error> fails;  // by operation
};

}  // namespace zelmora::ui::testing
