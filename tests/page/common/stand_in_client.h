#pragma once
// What every screen's stand-in client shares: it records and counts every
// call with its arguments, can hold a call until the test lets it go, so that
// a load can be looked at halfway or a late reply staged, and fails a call
// with the error its test gives.
//
// Holds and failures are set by key: the operation ("ListTasks") for every
// call of it, the operation and its first argument ("ListTasks:p2") for the
// calls with that argument, and NextCall(op) ("ListTasks#3") for the next
// call only. A held call waits on each of its keys in turn; the failure it
// answers is read once it is let go, the narrowest key first, so that a test
// can stage a late failure while the call waits.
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

  // Makes the calls of key fail with err from now on, a text or an error
  // with its code ("" answers again). Tests set this while background loads
  // read it, so it is only reached under the lock.
  void SetFail(const std::string& key, util::Error err) {
    std::lock_guard l(mu);
    if (err.empty())
      fails.erase(key);
    else
      fails[key] = std::move(err);
  }
  // Replaces every failure set before.
  void SetFails(std::map<std::string, util::Error> byKey = {}) {
    std::lock_guard l(mu);
    fails = std::move(byKey);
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
  // The arguments of every call of op, in order.
  std::vector<std::vector<std::string>> ArgsOf(const std::string& op) {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : Calls())
      if (c.Op == op) out.push_back(c.Args);
    return out;
  }
  // How many calls of op have begun since the client was made: clearing the
  // record does not restart it, so a NextCall key stays unique.
  int Count(const std::string& op) {
    std::lock_guard l(mu);
    auto it = counts.find(op);
    return it == counts.end() ? 0 : it->second;
  }
  // The key that holds or fails only the next call of op.
  std::string NextCall(const std::string& op) { return op + "#" + std::to_string(Count(op) + 1); }
  void ClearCalls() {
    std::lock_guard l(mu);
    calls.clear();
  }

  // The next calls of key wait, once recorded, until Release(key); Reached
  // tells whether one is waiting now, WaitReached waits a while for one.
  void Hold(const std::string& key) {
    std::lock_guard l(mu);
    held.insert(key);
  }
  void Release(const std::string& key) {
    {
      std::lock_guard l(mu);
      held.erase(key);
    }
    cv.notify_all();
  }
  bool Reached(const std::string& key) {
    std::lock_guard l(mu);
    return waiting.count(key) > 0;
  }
  bool WaitReached(const std::string& key) {
    std::unique_lock l(mu);
    return cv.wait_for(l, std::chrono::seconds(10), [&] { return waiting.count(key) > 0; });
  }

 protected:
  // A call's keys, the widest first.
  using Keys = std::vector<std::string>;

  // Records the call, waits while any of its keys is held, then answers r,
  // or the failure set for the call when there is one.
  template <class T>
  util::Result<T> answer(const std::string& op, std::vector<std::string> args, util::Result<T> r) {
    const Keys keys = enter(op, std::move(args));
    wait(keys);
    if (util::Error err = failure(keys); !err.empty())
      return util::Result<T>::Failure(std::move(err));
    return r;
  }
  template <class T>
  util::Result<T> answer(const std::string& op, std::vector<std::string> args, T value) {
    return answer(op, std::move(args), util::Result<T>::Success(std::move(value)));
  }
  // The entry of a field's map by key, empty when there is none: looked up,
  // never inserted, since several background loads read the maps at once.
  template <class M>
  typename M::mapped_type get(const M& m, const std::string& k) {
    std::lock_guard l(mu);
    auto it = m.find(k);
    return it == m.end() ? typename M::mapped_type{} : it->second;
  }

  // Records and counts the call.
  Keys enter(const std::string& op, std::vector<std::string> args) {
    std::lock_guard l(mu);
    const int n = ++counts[op];
    Keys keys{op};
    if (!args.empty()) keys.push_back(op + ":" + args.front());
    keys.push_back(op + "#" + std::to_string(n));
    calls.push_back({op, std::move(args)});
    return keys;
  }
  // Waits while any of the keys is held, each in turn.
  void wait(const Keys& keys) {
    std::unique_lock l(mu);
    for (const auto& k : keys) {
      if (!held.count(k)) continue;
      waiting.insert(k);
      cv.notify_all();
      cv.wait(l, [&] { return held.count(k) == 0; });
      waiting.erase(k);
    }
  }
  // The failure set for the call, the narrowest key first; empty when none.
  util::Error failure(const Keys& keys) {
    std::lock_guard l(mu);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
      if (auto it = fails.find(*k); it != fails.end()) return it->second;
    return {};
  }

  std::mutex mu;

 private:
  std::condition_variable cv;
  std::vector<Call> calls;
  std::map<std::string, int> counts;  // calls begun, by operation
  std::set<std::string> held, waiting;
  std::map<std::string, util::Error> fails;  // by key
};

}  // namespace zelmora::ui::testing
