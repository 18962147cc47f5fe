/*
 * FakeClient implements api::Client by recording each call's name and arguments in a mutex-guarded
 * list and answering from public fields the test sets: FailWith turns the scripted calls into
 * errors, Delay slows the creation calls, HasOrgs and Repos shape the list answers, and Up drives
 * Online. ListMyOrgs can be held on a condition variable between HoldOrgs and ReleaseOrgs, and
 * OrgCallsReached waits on the same variable for calls to begin, so a test can run frames while a
 * request is outstanding. Login and Register store a token built from the user name, as SetToken
 * does.
 */
#pragma once
// A stand-in for the API client that records what the shell asks of it and
// answers as the test scripts.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/api/client.h"

namespace zelmora::ui::testing {

class FakeClient : public api::Client {
 public:
  struct Call {
    std::string Op;
    std::vector<std::string> Args;
  };

  // Returns a copy taken under the lock, so tests can read it while background tasks are still
  // recording.
  std::vector<Call> Calls() {
    std::lock_guard l(mu);
    return calls;
  }

  // Scripted outcomes.
  util::Error FailWith;                // every scripted call fails with this error
  std::chrono::milliseconds Delay{0};  // before a creation call answers
  bool HasOrgs = true;                 // ListMyOrgs answers one organisation
  std::atomic<bool> Up{true};          // what Online answers
  api::User NextUser{"u-1", 1, "alice", "alice@example.com", {"admin"}};
  std::vector<api::Repo> Repos;  // what ListRepos answers; set before any call

  // ListMyOrgs waits from HoldOrgs until ReleaseOrgs, as a slow server does.
  void HoldOrgs() {
    std::lock_guard l(mu);
    orgsHeld = true;
  }
  // The flag is cleared under the lock and the notify comes after it is released; each waiting
  // ListMyOrgs rechecks the flag when woken.
  void ReleaseOrgs() {
    {
      std::lock_guard l(mu);
      orgsHeld = false;
    }
    orgsGate.notify_all();
  }
  // Whether n calls of ListMyOrgs have begun.
  bool OrgCallsReached(size_t n) {
    // Waits up to ten seconds and returns false on timeout; ListMyOrgs notifies this variable
    // after recording, which wakes the wait to recount.
    std::unique_lock l(mu);
    return orgsGate.wait_for(l, std::chrono::seconds(10), [&] {
      size_t k = 0;
      for (const Call& c : calls) k += c.Op == "ListMyOrgs";
      return k >= n;
    });
  }

  void SetToken(const std::string& t) override {
    std::lock_guard l(mu);
    token = t;
  }
  std::string Token() const override {
    std::lock_guard l(mu);
    return token;
  }
  util::Result<api::AuthResult> Login(const std::string& u, const std::string& p) override {
    record("Login", {u, p});
    return auth(u);
  }
  util::Result<api::AuthResult> Register(const std::string& u, const std::string& e,
                                         const std::string& p) override {
    // Args holds name, email and password in that order, so Args[1] is the email.
    record("Register", {u, e, p});
    return auth(u);
  }
  // Only records the token passed in; the stored token is not changed here.
  void Logout(const std::string& t) override { record("Logout", {t}); }
  util::Result<api::Repo> CreateRepo(const std::string& n, const std::string& d,
                                     bool priv) override {
    record("CreateRepo", {n, d, priv ? "true" : "false"});
    return outcome(api::Repo{});
  }
  util::Result<api::ProjectDetail> CreateProject(const std::string& n, const std::string& d,
                                                 bool pub, const std::string& m) override {
    record("CreateProject", {n, d, pub ? "true" : "false", m});
    return outcome(api::ProjectDetail{});
  }
  util::Error CreateTask(const std::string& p, const std::string& t,
                         const std::string& d) override {
    // Answers with FailWith directly, so an empty FailWith means success and no Delay applies.
    record("CreateTask", {p, t, d});
    return FailWith;
  }
  util::Result<api::PipelineDetail> TriggerPipeline(const std::string& r, const std::string& b,
                                                    const std::string& c,
                                                    const std::string& t) override {
    record("TriggerPipeline", {r, b, c, t});
    return outcome(api::PipelineDetail{});
  }
  util::Result<std::vector<api::Org>> ListMyOrgs() override {
    // Records and notifies before blocking, so OrgCallsReached can count a call that is still
    // held; when not held the wait returns at once.
    record("ListMyOrgs", {});
    orgsGate.notify_all();
    {
      std::unique_lock l(mu);
      orgsGate.wait(l, [&] { return !orgsHeld; });
    }
    if (!FailWith.empty()) return {{}, FailWith};
    std::vector<api::Org> orgs;
    if (HasOrgs) orgs.push_back(api::Org{});
    return {orgs, {}};
  }
  util::Result<std::vector<api::Repo>> ListRepos() override {
    record("ListRepos", {});
    if (!FailWith.empty()) return {{}, FailWith};
    return {Repos, {}};
  }
  void Close() override { record("Close", {}); }
  void ResetConnectionBackoff() override { record("ResetConnectionBackoff", {}); }
  bool Online() const override { return Up; }

 private:
  void record(std::string op, std::vector<std::string> args) {
    std::lock_guard l(mu);
    calls.push_back({std::move(op), std::move(args)});
  }
  util::Result<api::AuthResult> auth(const std::string& name) {
    if (!FailWith.empty()) return {{}, FailWith};
    // The token is "tok-" plus the name, so Login("bob", ...) stores tok-bob, and the user is
    // NextUser with its username replaced by that name.
    api::AuthResult r{"tok-" + name, NextUser};
    r.User.Username = name;
    SetToken(r.Token);
    return {r, {}};
  }
  template <class T>
  util::Result<T> outcome(T v) {
    // Sleeps for Delay before checking FailWith, so a failing call is slowed as well; a Delay of 0
    // returns at once.
    std::this_thread::sleep_for(Delay);
    if (!FailWith.empty()) return {T{}, FailWith};
    return {std::move(v), {}};
  }

  // mutable so the const Token can lock it; it guards calls, token and orgsHeld, and orgsGate
  // waits on it.
  mutable std::mutex mu;
  std::condition_variable orgsGate;
  bool orgsHeld = false;
  std::vector<Call> calls;
  std::string token;
};

}  // namespace zelmora::ui::testing
